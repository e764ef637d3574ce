#include "Core/Skins/CameoDescription.h"

#include <algorithm>

#include <nlohmann/json.hpp>

// Kept inside the namespace: the skin manifest reader has helpers of the same names.
namespace CameoDescription {
namespace {

using Json = nlohmann::json;
struct Unreadable {};

const Json* field(const Json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

void readNumber(const Json& o, const char* key, std::optional<double>& out) {
    if (const Json* v = field(o, key)) {
        if (!v->is_number()) throw Unreadable{};
        out = v->get<double>();
    }
}

void readString(const Json& o, const char* key, std::optional<QString>& out) {
    if (const Json* v = field(o, key)) {
        if (!v->is_string()) throw Unreadable{};
        out = QString::fromStdString(v->get<std::string>());
    }
}

std::optional<Json> parse(const QByteArray& bytes) {
    Json j = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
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
    const auto j = parse(bytes);
    if (!j || !j->is_array()) return std::nullopt;
    try {
        std::vector<Event> events;
        for (const auto& e : *j) {
            if (!e.is_object()) return std::nullopt;
            Event ev;
            readString(e, "mode", ev.mode);
            readString(e, "name", ev.name);
            readNumber(e, "fps", ev.fps);
            readString(e, "folder", ev.folder);
            readNumber(e, "anchorX", ev.anchorX);
            readNumber(e, "charH", ev.charH);
            readNumber(e, "scaleTweak", ev.scaleTweak);
            readNumber(e, "dy", ev.dy);
            readNumber(e, "holdFirst", ev.holdFirst);
            events.push_back(std::move(ev));
        }
        return events;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

std::optional<Meta> decodeMeta(const QByteArray& bytes) {
    const auto j = parse(bytes);
    if (!j || !j->is_object()) return std::nullopt;
    try {
        Meta m;
        readNumber(*j, "fps", m.fps);
        readString(*j, "name", m.name);
        return m;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

}  // namespace CameoDescription
