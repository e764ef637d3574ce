#include "Core/Skins/SpriteMotion.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace {

double number(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::optional<int> integer(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto u = it->get<unsigned long long>();
        return u < 1000000000ULL ? std::optional<int>(int(u)) : std::nullopt;
    }
    if (it->is_number_integer()) {
        const long long v = it->get<long long>();
        return std::abs(v) < 1000000000LL ? std::optional<int>(int(v)) : std::nullopt;
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9) return int(d);
    }
    return std::nullopt;
}

}  // namespace

std::optional<SpriteMotion> SpriteMotion::fromJson(const nlohmann::ordered_json& j) {
    if (!j.is_object()) return std::nullopt;
    SpriteMotion m;
    if (auto it = j.find("kind"); it != j.end() && it->is_string()) {
        std::string k = it->get<std::string>();
        for (auto& c : k) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (k == "displace") m.kind = Kind::displace;
        else if (k == "arc") m.kind = Kind::arc;
    }
    if (auto it = j.find("easing"); it != j.end() && it->is_string()) {
        const std::string e = it->get<std::string>();
        if (e == "linear") m.easing = Easing::linear;
        else if (e == "easeInOutCubic") m.easing = Easing::easeInOutCubic;
    }
    m.dx = number(j, "dx");
    m.dy = number(j, "dy");
    m.height = number(j, "height");
    m.reach = number(j, "reach");
    m.apexFrame = integer(j, "apexFrame");
    if (auto it = j.find("duration"); it != j.end() && it->is_number()) {
        const double d = it->get<double>();
        if (d > 0) m.duration.seconds = d;
    }
    m.fromFrame = integer(j, "fromFrame");
    m.toFrame = integer(j, "toFrame");
    return m;
}
