// A chatting model may note one line in the pet's diary now and then. The gate keeps the diary a
// diary: a few lines a day, never back to back, short, and only in the sections meant for it.

#include <algorithm>

#include "Core/Chat/DiaryToolGate.h"


#include "Core/World/Services/EventLog.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"

namespace {

const QString diaryToolMaxPerDayKey = QStringLiteral("diary.tool.maxPerDay");
const QString diaryToolMinGapKey = QStringLiteral("diary.tool.minGapMin");
const QString diaryToolDayStampKey = QStringLiteral("diary.tool.dayStamp");
const QString diaryToolCountKey = QStringLiteral("diary.tool.countToday");
const QString diaryToolLastAtKey = QStringLiteral("diary.tool.lastAt");  // seconds since 1970

QVariantMap diaryToolError(const QString& message) { return {{QStringLiteral("error"), message}}; }

QString diaryToolTrim(QString s) {
    static const QString edge = QStringLiteral(" \"'«».!?\n\r");
    qsizetype a = 0, b = s.size();
    while (a < b && edge.contains(s[a])) ++a;
    while (b > a && edge.contains(s[b - 1])) --b;
    return s.mid(a, b - a);
}

// Where each allowed section's line goes; the avoid list is handled apart.
std::optional<QString> diaryToolBulletTitle(const QString& section) {
    if (section == QLatin1String("Cosa ho imparato")) return QStringLiteral("# Cosa ho imparato");
    if (section == QLatin1String("I miei interessi")) return QStringLiteral("# I miei interessi");
    if (section == QLatin1String("Note dettate dal mio umano")) return QStringLiteral("# Note dettate dal mio umano");
    return std::nullopt;
}

}  // namespace

namespace DiaryToolGate {

QVariantMap writeDiaryLineFromTool(World& world, const QString& sezione, const QString& riga) {
    Defaults& d = world.defaults();
    const int maxPerDay = std::max(1, d.intValue(diaryToolMaxPerDayKey, 3));
    const int minGapMin = std::max(0, d.intValue(diaryToolMinGapKey, 10));
    const QDateTime now = world.clock().wallNow();
    const QString today = now.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    const int writtenToday = d.stringValue(diaryToolDayStampKey) == today ? d.intValue(diaryToolCountKey, 0) : 0;

    if (writtenToday >= maxPerDay)
        return diaryToolError(QStringLiteral("per oggi ho già annotato abbastanza nel diario (%1): se questa cosa conta "
                                             "davvero, la ricorderò alla prossima riflessione su me stesso")
                                  .arg(maxPerDay));
    const auto last = d.value(diaryToolLastAtKey);
    if (last.is_number()) {
        const double since = double(now.toMSecsSinceEpoch()) / 1000.0 - last.get<double>();
        if (since < minGapMin * 60.0)
            return diaryToolError(QStringLiteral("ho appena scritto nel diario pochi minuti fa: non è un block-notes, "
                                                 "se è importante lo annoto più tardi o alla prossima riflessione"));
    }
    const QString line = diaryToolTrim(riga);
    if (line.size() < 3) return diaryToolError(QStringLiteral("riga troppo corta"));
    if (line.size() > 220) return diaryToolError(QStringLiteral("riga troppo lunga (max ~200 caratteri): accorciala"));

    std::optional<QString> updated;
    if (sezione == QLatin1String("Da evitare")) {
        updated = TarbikMDStore::addAvoidRule(line, world.tarbikMD);
    } else if (const auto title = diaryToolBulletTitle(sezione)) {
        updated = TarbikMDStore::addBullet(line, *title, world.tarbikMD);
    } else {
        return diaryToolError(QStringLiteral("sezione non permessa: usa una di quelle elencate"));
    }
    if (!updated)
        return {{QStringLiteral("ok"), true}, {QStringLiteral("nota"), QStringLiteral("era già scritto nel diario, non l'ho duplicato")}};

    TarbikMDStore::save(*updated, world.clock());
    // The model is told the truth: a diary that did not reach the disk was not written.
    const auto check = FileUtil::readAtMost(TarbikMDStore::url(), TarbikMDStore::maxFileBytes);
    if (!check.bytes || QString::fromUtf8(*check.bytes) != *updated)
        return diaryToolError(QStringLiteral("non riesco a scrivere nel diario in questo momento"));
    world.tarbikMD = *updated;
    world.pet.stats.tarbikMDUpdates += 1;
    world.statsDirty = true;
    const int count = writtenToday + 1;
    d.setString(diaryToolDayStampKey, today);
    d.setInt(diaryToolCountKey, count);
    d.setDouble(diaryToolLastAtKey, double(now.toMSecsSinceEpoch()) / 1000.0);
    world.services().eventLog->event(QStringLiteral("diary-note"), QStringLiteral("tool → [%1] %2 (oggi: %3/%4)")
                                                                .arg(sezione, line)
                                                                .arg(count)
                                                                .arg(maxPerDay));
    return {{QStringLiteral("ok"), true}, {QStringLiteral("sezione"), sezione}, {QStringLiteral("riga"), line}};
}

}  // namespace DiaryToolGate
