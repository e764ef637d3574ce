#include "Services/System/VolumeControl.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

#include "Platform/System/ProcessRunner.h"

namespace {

constexpr double kVolumeTimeout = 2.0;
const QString kWpctlSink = QStringLiteral("@DEFAULT_AUDIO_SINK@");
const QString kPactlSink = QStringLiteral("@DEFAULT_SINK@");

std::optional<int> volumeFromWpctl(const QString& wpctl) {
    const auto r = ProcessRunner::run(wpctl, {QStringLiteral("get-volume"), kWpctlSink}, kVolumeTimeout);
    if (!r.ok()) return std::nullopt;
    return VolumeControl::parseWpctl(r.out);
}

std::optional<int> volumeFromPactl(const QString& pactl) {
    const auto v = ProcessRunner::run(pactl, {QStringLiteral("get-sink-volume"), kPactlSink}, kVolumeTimeout);
    if (!v.ok()) return std::nullopt;
    const auto level = VolumeControl::parsePactlVolume(v.out);
    if (!level) return std::nullopt;
    const auto m = ProcessRunner::run(pactl, {QStringLiteral("get-sink-mute"), kPactlSink}, kVolumeTimeout);
    if (m.ok() && VolumeControl::parsePactlMute(m.out).value_or(false)) return 0;
    return level;
}

}  // namespace

namespace VolumeControl {

std::optional<int> parseWpctl(const QString& out) {
    static const QRegularExpression re(QStringLiteral(R"(Volume:\s*([0-9]+(?:\.[0-9]+)?))"));
    const auto m = re.match(out);
    if (!m.hasMatch()) return std::nullopt;
    if (out.contains(QLatin1String("[MUTED]"))) return 0;
    return int(std::lround(std::clamp(m.captured(1).toDouble() * 100.0, 0.0, 150.0)));
}

std::optional<int> parsePactlVolume(const QString& out) {
    static const QRegularExpression re(QStringLiteral(R"(/\s*([0-9]+)%)"));
    const auto m = re.match(out);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

std::optional<bool> parsePactlMute(const QString& out) {
    static const QRegularExpression re(QStringLiteral(R"(Mute:\s*(yes|no))"));
    const auto m = re.match(out);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1) == QLatin1String("yes");
}

std::optional<int> systemVolumePercent() {
    if (const auto wpctl = ProcessRunner::findProgram(QStringLiteral("wpctl")))
        if (const auto v = volumeFromWpctl(*wpctl)) return v;
    if (const auto pactl = ProcessRunner::findProgram(QStringLiteral("pactl")))
        if (const auto v = volumeFromPactl(*pactl)) return v;
    return std::nullopt;
}

std::optional<int> setSystemVolumePercent(int percent) {
    const int p = std::clamp(percent, 0, 100);
    const QString mute = p == 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto wpctl = ProcessRunner::findProgram(QStringLiteral("wpctl"))) {
        const auto set = ProcessRunner::run(
            *wpctl, {QStringLiteral("set-volume"), kWpctlSink, QString::number(p / 100.0, 'f', 2)}, kVolumeTimeout);
        if (set.ok()) {
            ProcessRunner::run(*wpctl, {QStringLiteral("set-mute"), kWpctlSink, mute}, kVolumeTimeout);
            return volumeFromWpctl(*wpctl);
        }
    }
    if (const auto pactl = ProcessRunner::findProgram(QStringLiteral("pactl"))) {
        const auto set = ProcessRunner::run(
            *pactl, {QStringLiteral("set-sink-volume"), kPactlSink, QString::number(p) + QLatin1Char('%')},
            kVolumeTimeout);
        if (set.ok()) {
            ProcessRunner::run(*pactl, {QStringLiteral("set-sink-mute"), kPactlSink, mute}, kVolumeTimeout);
            return volumeFromPactl(*pactl);
        }
    }
    return std::nullopt;
}

QString volumePhraseIT() {
    const auto v = systemVolumePercent();
    if (!v) return QStringLiteral("non riesco a leggere il volume di sistema");
    if (*v == 0) return QStringLiteral("volume al minimo, è muto 🔇");
    if (*v <= 24) return QStringLiteral("volume basso (%1%)").arg(*v);
    if (*v <= 80) return QStringLiteral("volume al %1%").arg(*v);
    return QStringLiteral("volume alto! (%1%) 🔊").arg(*v);
}

}  // namespace VolumeControl
