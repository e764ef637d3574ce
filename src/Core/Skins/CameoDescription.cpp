#include "Core/Skins/CameoDescription.h"

#include <algorithm>

#include <nlohmann/json.hpp>

// Kept inside the namespace: the skin manifest reader has helpers of the same names.
namespace CameoDescription {
namespace {

using CameoJson = nlohmann::json;
struct CameoUnreadable {};

const CameoJson* cameoField(const CameoJson& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

void cameoReadNumber(const CameoJson& o, const char* key, std::optional<double>& out) {
    if (const CameoJson* v = cameoField(o, key)) {
        if (!v->is_number()) throw CameoUnreadable{};
        out = v->get<double>();
    }
}

void cameoReadString(const CameoJson& o, const char* key, std::optional<QString>& out) {
    if (const CameoJson* v = cameoField(o, key)) {
        if (!v->is_string()) throw CameoUnreadable{};
        out = QString::fromStdString(v->get<std::string>());
    }
}

std::optional<CameoJson> cameoParse(const QByteArray& bytes) {
    CameoJson j = CameoJson::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace

QString Event::playMode() const {
    const QString m = mode.value_or(QString()).toLower();
    if (m == QLatin1String("popup") || m == QLatin1String("replace")) return m;
    return QStringLiteral("cross");
}

double Event::effectiveFps() const { return std::max(fps.value_or(6.0), 1.0); }

double Event::effectiveHoldFirst() const {
    if (holdFirst) return *holdFirst;
    return playMode() == QLatin1String("popup") ? 1.0 : 0.0;
}

std::optional<std::vector<Event>> decodeEvents(const QByteArray& bytes) {
    const auto j = cameoParse(bytes);
    if (!j || !j->is_array()) return std::nullopt;
    try {
        std::vector<Event> events;
        for (const auto& e : *j) {
            if (!e.is_object()) return std::nullopt;
            Event ev;
            cameoReadString(e, "mode", ev.mode);
            cameoReadString(e, "name", ev.name);
            cameoReadNumber(e, "fps", ev.fps);
            cameoReadString(e, "folder", ev.folder);
            cameoReadNumber(e, "anchorX", ev.anchorX);
            cameoReadNumber(e, "charH", ev.charH);
            cameoReadNumber(e, "scaleTweak", ev.scaleTweak);
            cameoReadNumber(e, "dy", ev.dy);
            cameoReadNumber(e, "holdFirst", ev.holdFirst);
            events.push_back(std::move(ev));
        }
        return events;
    } catch (const CameoUnreadable&) {
        return std::nullopt;
    }
}

std::optional<Meta> decodeMeta(const QByteArray& bytes) {
    const auto j = cameoParse(bytes);
    if (!j || !j->is_object()) return std::nullopt;
    try {
        Meta m;
        cameoReadNumber(*j, "fps", m.fps);
        cameoReadString(*j, "name", m.name);
        return m;
    } catch (const CameoUnreadable&) {
        return std::nullopt;
    }
}

}  // namespace CameoDescription
