#include <gtest/gtest.h>

#include <QRegularExpression>

#include "Brain/ZeroBrain/CannedPool.h"

using namespace CannedPool;

// The pet lives on a Linux desktop: its lines speak of the panel and the taskbar, never of a menu
// bar or a Dock it has not got (a spontaneous wish for "a kennel in the menu bar" even becomes a
// dream in the diary).
TEST(CannedPool, NoLineSpeaksOfAMenuBarOrADock) {
    static const QRegularExpression foreign(QStringLiteral("\\bdock\\b|barra dei men[uù]|menu bar"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QStringList>> pools;
    for (const PoolInfo& p : allPools()) pools.append({p.id, p.lines});
    pools.append({QStringLiteral("desires"), desires});
    pools.append({QStringLiteral("observations"), observations});
    pools.append({QStringLiteral("reflections"), reflections});
    pools.append({QStringLiteral("genericFallback"), genericFallback});
    for (const auto& [id, lines] : pools)
        for (const QString& line : lines)
            EXPECT_FALSE(foreign.match(line).hasMatch()) << id.toStdString() << ": " << line.toStdString();
}
