#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One clipboard text the program remembered: trimmed, with when it was last put in front of the
// history. Equal when both text and date are.
struct ClipboardEntry {
    QString text;
    QDateTime copiedAt;

    bool operator==(const ClipboardEntry&) const = default;
};

void to_json(nlohmann::json& j, const ClipboardEntry& e);
void from_json(const nlohmann::json& j, ClipboardEntry& e);
