#include "Core/Skins/SpriteManifest.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Thrown when a present value has the wrong type: the whole manifest is unreadable.
struct Unreadable {};

const Json* field(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<int> asInt(const Json& v) {
    if (v.is_number_integer()) {
        const long long n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
        return int(n);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) <= 2147483647.0) return int(d);
    }
    return std::nullopt;
}

void readInt(const Json& obj, const char* key, std::optional<int>& out) {
    if (const Json* v = field(obj, key)) {
        out = asInt(*v);
        if (!out) throw Unreadable{};
    }
}

void readNumber(const Json& obj, const char* key, std::optional<double>& out) {
    if (const Json* v = field(obj, key)) {
        if (!v->is_number()) throw Unreadable{};
        out = v->get<double>();
    }
}

void readBool(const Json& obj, const char* key, std::optional<bool>& out) {
    if (const Json* v = field(obj, key)) {
        if (!v->is_boolean()) throw Unreadable{};
        out = v->get<bool>();
    }
}

void readString(const Json& obj, const char* key, std::optional<QString>& out) {
    if (const Json* v = field(obj, key)) {
        if (!v->is_string()) throw Unreadable{};
        out = QString::fromStdString(v->get<std::string>());
    }
}

std::optional<QStringList> stringList(const Json& v) {
    if (!v.is_array()) return std::nullopt;
    QStringList out;
    for (const auto& e : v) {
        if (!e.is_string()) return std::nullopt;
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

void readStringList(const Json& obj, const char* key, std::optional<QStringList>& out) {
    if (const Json* v = field(obj, key)) {
        out = stringList(*v);
        if (!out) throw Unreadable{};
    }
}

void readIntList(const Json& obj, const char* key, std::optional<std::vector<int>>& out) {
    if (const Json* v = field(obj, key)) {
        if (!v->is_array()) throw Unreadable{};
        std::vector<int> list;
        for (const auto& e : *v) {
            const auto n = asInt(e);
            if (!n) throw Unreadable{};
            list.push_back(*n);
        }
        out = std::move(list);
    }
}

const Json& requireObject(const Json& v) {
    if (!v.is_object()) throw Unreadable{};
    return v;
}

SpriteManifest::Canvas canvasOf(const Json& v) {
    const Json& o = requireObject(v);
    SpriteManifest::Canvas c;
    readInt(o, "w", c.w);
    readInt(o, "h", c.h);
    readInt(o, "baseline_y", c.baseline_y);
    readInt(o, "char_top", c.char_top);
    readInt(o, "char_w", c.char_w);
    return c;
}

// An object whose every value is a list of numbers; anything else counts as absent.
std::optional<SpriteFrameTable> frameTable(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    SpriteFrameTable table;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_array()) return std::nullopt;
        std::vector<double> numbers;
        for (const auto& e : it.value()) {
            if (!e.is_number()) return std::nullopt;
            numbers.push_back(e.get<double>());
        }
        table.emplace_back(QString::fromStdString(it.key()), std::move(numbers));
    }
    return table;
}

std::optional<SpriteAnchorTable> anchorTable(const Json& v) {
    if (!v.is_object()) return std::nullopt;
    SpriteAnchorTable table;
    for (auto it = v.begin(); it != v.end(); ++it) {
        auto frames = frameTable(it.value());
        if (!frames) return std::nullopt;
        table.emplace_back(QString::fromStdString(it.key()), std::move(*frames));
    }
    return table;
}

void readMotion(const Json& obj, SpriteManifest::Action& a) {
    const Json* v = field(obj, "motion");
    if (!v) return;
    if (v->is_array()) {
        std::vector<SpriteMotion> segments;
        bool allObjects = true;
        for (const auto& e : *v) {
            auto m = SpriteMotion::fromJson(e);
            if (!m) {
                allObjects = false;
                break;
            }
            segments.push_back(*m);
        }
        if (allObjects) {
            a.motionSegments = std::move(segments);
            a.motionIsList = true;
            return;
        }
    }
    if (auto m = SpriteMotion::fromJson(*v)) a.motionSegments = std::vector<SpriteMotion>{*m};
}

SpriteManifest::Action actionOf(const Json& v) {
    const Json& o = requireObject(v);
    SpriteManifest::Action a;
    readBool(o, "loop", a.loop);
    readNumber(o, "fps", a.fps);
    readInt(o, "n_frames", a.n_frames);
    readInt(o, "loop_from", a.loop_from);
    if (const Json* c = field(o, "canvas")) a.canvas = canvasOf(*c);
    readInt(o, "flightFrame", a.flightFrame);
    readStringList(o, "flightFrames", a.flightFrames);
    readString(o, "frames_from", a.frames_from);
    readString(o, "proc", a.proc);
    readInt(o, "holdFrame", a.holdFrame);
    readIntList(o, "swingThrowFrames", a.swingThrowFrames);
    readIntList(o, "swingLoopFrames", a.swingLoopFrames);
    readMotion(o, a);
    if (const Json* f = field(o, "frameOffsets")) a.frameOffsets = frameTable(*f);
    if (const Json* f = field(o, "anchors")) a.anchors = anchorTable(*f);
    return a;
}

SpriteManifest::Signature signatureOf(const Json& v) {
    const Json& o = requireObject(v);
    SpriteManifest::Signature s;
    const Json* action = field(o, "action");
    if (!action) throw Unreadable{};
    if (auto list = stringList(*action); list && !list->isEmpty()) s.actions = *list;
    else if (action->is_string()) s.actions = QStringList{QString::fromStdString(action->get<std::string>())};
    else throw Unreadable{};
    std::optional<QString> label;
    readString(o, "label", label);
    if (!label) throw Unreadable{};
    s.label = *label;
    readString(o, "ball", s.ball);
    readInt(o, "fireFrame", s.fireFrame);
    return s;
}

SpriteManifest::Tuning tuningOf(const Json& v) {
    const Json& o = requireObject(v);
    SpriteManifest::Tuning t;
    readNumber(o, "scale", t.scale);
    readNumber(o, "fpsScale", t.fpsScale);
    readNumber(o, "moveScale", t.moveScale);
    return t;
}

}  // namespace

std::optional<SpriteManifest> SpriteManifest::decode(const QByteArray& bytes) {
    Json root = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    try {
        SpriteManifest m;
        if (const Json* c = field(root, "canvas")) m.canvas = canvasOf(*c);
        readString(root, "facing_default", m.facing_default);
        readString(root, "jumpFacing", m.jumpFacing);
        readString(root, "swingStyle", m.swingStyle);
        readString(root, "ropeTheme", m.ropeTheme);
        readString(root, "locomotionStyle", m.locomotionStyle);
        readString(root, "landingStyle", m.landingStyle);
        readString(root, "carriedStyle", m.carriedStyle);
        readString(root, "jumpStyle", m.jumpStyle);
        if (const Json* s = field(root, "signature")) m.signature = signatureOf(*s);
        readBool(root, "chases_mouse", m.chases_mouse);
        readBool(root, "beta", m.beta);
        if (const Json* acts = field(root, "actions")) {
            const Json& o = requireObject(*acts);
            std::vector<std::pair<QString, Action>> list;
            for (auto it = o.begin(); it != o.end(); ++it)
                list.emplace_back(QString::fromStdString(it.key()), actionOf(it.value()));
            m.actions = std::move(list);
        }
        if (const Json* t = field(root, "tuning")) m.tuning = tuningOf(*t);
        return m;
    } catch (const Unreadable&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

const SpriteManifest::Action* SpriteManifest::action(const QString& name) const {
    if (!actions) return nullptr;
    for (const auto& [key, a] : *actions)
        if (key == name) return &a;
    return nullptr;
}
