/*
 * Builds the snapshot's context line by collecting fragments in a fixed order and joining them
 * with commas.
 */
#include "Model/HardwareSnapshot.h"

#include <QStringList>

namespace {

// The cast cuts toward zero rather than rounding: 79.9 gives 79.
QString hardwareSnapshotWhole(double v) { return QString::number(qint64(v)); }

}  // namespace

QString HardwareSnapshot::contextLine() const {
    QStringList items;
    items << QStringLiteral("CPU ") + hardwareSnapshotWhole(cpuPercent) + QLatin1Char('%');
    items << QStringLiteral("RAM ") + hardwareSnapshotWhole(ramPercent) + QLatin1Char('%');
    // Without a battery reading the charging and plugged flags are not mentioned either.
    if (batteryPercent) {
        QString battery = QStringLiteral("batteria ") + hardwareSnapshotWhole(*batteryPercent) + QLatin1Char('%');
        // Charging wins when both flags are set.
        if (isCharging)
            battery += QStringLiteral(" (in carica)");
        else if (isPlugged)
            battery += QStringLiteral(" (a corrente)");
        items << battery;
    }
    // Strictly above 3, so 3.0 adds nothing while 3.4 reads "3s".
    if (sustainedHighCPUSec > 3.0)
        items << QStringLiteral("CPU al 95%+ da ") + hardwareSnapshotWhole(sustainedHighCPUSec) + QLatin1Char('s');
    if (recentlyCollapsed) items << QStringLiteral("collasso recente per CPU");
    if (recentlyDrank) items << QStringLiteral("ho appena bevuto perché surriscaldato");
    return items.join(QStringLiteral(", "));
}
