#include "Platform/Desktop/ForeignClipboard.h"

#include <QStringList>

#include "Platform/System/ProcessRunner.h"

namespace ForeignClipboard {

namespace {
constexpr qint64 kMaxBytes = 256 * 1024;
}

const std::optional<QString>& xclip() {
    static const std::optional<QString> path = ProcessRunner::findProgram(QStringLiteral("xclip"));
    return path;
}

Reading read(const QString& xclip, Selection selection, double timeoutSeconds, bool skipSecret) {
    Reading r;
    const QString name = selection == Selection::primary ? QStringLiteral("primary") : QStringLiteral("clipboard");
    // xclip writes the copy only once it holds all of it; `-verbose` has it say on standard error when
    // it has reached the X server, so its own slow start on a loaded machine leaves the owner its
    // whole time to answer.
    const auto ask = [&](const QString& target) {
        return ProcessRunner::run(xclip,
                                  {QStringLiteral("-verbose"), QStringLiteral("-selection"), name, QStringLiteral("-o"),
                                   QStringLiteral("-t"), target},
                                  timeoutSeconds, kMaxBytes, QString(), false, ProcessRunner::Timeout::silence);
    };
    const auto targets = ask(QStringLiteral("TARGETS"));
    if (!targets.ok()) return r;
    const QStringList names = targets.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (names.contains(QStringLiteral("x-kde-passwordManagerHint"))) {
        const auto hint = ask(QStringLiteral("x-kde-passwordManagerHint"));
        r.secret = hint.ok() && hint.out.trimmed() == QLatin1String("secret");
        if (r.secret && skipSecret) return r;
    }
    for (const QString& target : {QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                                  QStringLiteral("STRING"), QStringLiteral("TEXT")}) {
        if (!names.contains(target)) continue;
        const auto text = ask(target);
        if (text.ok()) r.text = text.out;
        break;
    }
    return r;
}

}  // namespace ForeignClipboard
