#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One file the pet was offered, eaten or refused.
struct FoodEvent {
    QDateTime date;
    QString filename;
    QString description;
    bool accepted = false;

    bool operator==(const FoodEvent&) const = default;
};

void to_json(nlohmann::json& j, const FoodEvent& e);
void from_json(const nlohmann::json& j, FoodEvent& e);
