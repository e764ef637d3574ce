#pragma once

#include <map>
#include <optional>

#include <QDateTime>
#include <QString>

// Remarks on the real world (weather, holidays, the machine's state).
struct RealWorldState {
    double realWorldCheckAccum = 0;
    std::map<QString, QDateTime> realWorldResolvedToday;
    std::map<QString, QString> realWorldLastLine;
    std::optional<QDateTime> realWorldBatteryWarnedDay;
};
