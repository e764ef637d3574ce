#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One event of the pet's life, as a short Italian sentence.
struct Milestone {
    QDateTime date;
    QString text;

    bool operator==(const Milestone&) const = default;
};

void to_json(nlohmann::json& j, const Milestone& m);
void from_json(const nlohmann::json& j, Milestone& m);
