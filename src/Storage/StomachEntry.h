#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One item the user threw into the Trash, as the pet's belly remembers it.
struct StomachEntry {
    QString filename;      // the item's name in the Trash, extension included
    QString ext;           // its extension in lower case; empty when it has none
    QDateTime observedAt;  // when a refresh first saw it there

    bool operator==(const StomachEntry&) const = default;
};

void to_json(nlohmann::json& j, const StomachEntry& e);
// All three keys are required.
void from_json(const nlohmann::json& j, StomachEntry& e);
