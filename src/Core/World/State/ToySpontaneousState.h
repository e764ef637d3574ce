#pragma once

#include <map>
#include <optional>

#include <QDateTime>
#include <QString>

// Dice and coins the pet throws on its own, hours apart.
struct ToySpontaneousState {
    double toySpontaneousWait = 0;
    double toySpontaneousGateAccum = 0;
    std::optional<QDateTime> toyLastFireAt;
    std::map<QString, QString> toyLastLine;
};
