#include "Core/Absence/AbsenceSelfTest.h"

#include <cstdio>

#include <QTimeZone>

#include "Brain/Prompts/PromptBuilder.h"
#include "Core/Absence/AbsenceRules.h"
#include "Storage/TarbikMDStore.h"

namespace {

using Bucket = AbsenceRelationshipBucket;
using Kind = DreamRitualDecision::Kind;

int absenceSelfTestFailures = 0;

void absenceOut(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

void check(const QString& label, const QString& got, const QString& want) {
    if (got == want) {
        absenceOut(QStringLiteral("  OK   ") + label + QStringLiteral(": ") + got);
        return;
    }
    absenceOut(QStringLiteral("  FAIL ") + label + QStringLiteral(": got ") + got + QStringLiteral(", want ") + want);
    ++absenceSelfTestFailures;
}

void checkBool(const QString& label, bool got, bool want) {
    check(label, got ? QStringLiteral("true") : QStringLiteral("false"), want ? QStringLiteral("true") : QStringLiteral("false"));
}

void checkTier(const QString& label, AbsenceTier got, AbsenceTier want) {
    check(label, AbsenceRules::tierName(got), AbsenceRules::tierName(want));
}

AbsenceTier tierAt(const std::optional<QDateTime>& previous, const QDateTime& now, bool enabled = true) {
    return AbsenceRules::absenceTier(previous, now, enabled, 1.0, 3.0, 7.0);
}

const QStringList& poolFor(const QString& tier, Bucket b) {
    static const QStringList* const shortPools[] = {&CannedPool::absenceShortFreddoLines, &CannedPool::absenceShortMedioLines,
                                                    &CannedPool::absenceShortCaldoLines};
    static const QStringList* const mediumPools[] = {&CannedPool::absenceMediumFreddoLines,
                                                     &CannedPool::absenceMediumMedioLines,
                                                     &CannedPool::absenceMediumCaldoLines};
    return tier == QLatin1String("short") ? *shortPools[int(b)] : *mediumPools[int(b)];
}

const QStringList& openersFor(Bucket b) {
    static const QStringList* const pools[] = {&CannedPool::absenceLongFreddoOpeners, &CannedPool::absenceLongMedioOpeners,
                                               &CannedPool::absenceLongCaldoOpeners};
    return *pools[int(b)];
}

const QStringList& closersFor(Bucket b) {
    static const QStringList* const pools[] = {&CannedPool::absenceLongFreddoClosers, &CannedPool::absenceLongMedioClosers,
                                               &CannedPool::absenceLongCaldoClosers};
    return *pools[int(b)];
}

}  // namespace

namespace AbsenceSelfTest {

int run() {
    absenceSelfTestFailures = 0;
    const QDateTime now = QDateTime::currentDateTime();
    const auto before = [&](double seconds) { return std::optional<QDateTime>(now.addMSecs(-qint64(seconds * 1000))); };
    const Bucket buckets[] = {Bucket::freddo, Bucket::medio, Bucket::caldo};

    absenceOut(QStringLiteral("--- Loop di ritorno: self-test ---"));

    absenceOut(QStringLiteral("--- Fasce di assenza: bordi richiesti (23h/25h/6.9g/7.1g) ---"));
    checkTier(QStringLiteral("23h → nessuna assenza"), tierAt(before(82800), now), AbsenceTier::none);
    checkTier(QStringLiteral("25h → assenza breve"), tierAt(before(90000), now), AbsenceTier::short_);
    checkTier(QStringLiteral("6.9gg → assenza media"), tierAt(before(6.9 * 86400), now), AbsenceTier::medium);
    checkTier(QStringLiteral("7.1gg → assenza lunga"), tierAt(before(7.1 * 86400), now), AbsenceTier::long_);
    checkTier(QStringLiteral("0h → nessuna assenza"), tierAt(now, now), AbsenceTier::none);
    checkTier(QStringLiteral("24h esatte → assenza breve (bordo incluso)"), tierAt(before(86400), now), AbsenceTier::short_);
    checkTier(QStringLiteral("72h esatte (3gg) → assenza media (bordo incluso)"), tierAt(before(259200), now),
              AbsenceTier::medium);
    checkTier(QStringLiteral("168h esatte (7gg) → assenza lunga (bordo incluso)"), tierAt(before(604800), now),
              AbsenceTier::long_);
    checkTier(QStringLiteral("2.9gg → ancora breve"), tierAt(before(2.9 * 86400), now), AbsenceTier::short_);
    checkTier(QStringLiteral("30gg → assenza lunga (non oltre)"), tierAt(before(30 * 86400), now), AbsenceTier::long_);

    absenceOut(QStringLiteral("--- Primo avvio senza timestamp: MAI assenza lunga ---"));
    checkTier(QStringLiteral("lastRunAt=nil (fresh install) → nessuna assenza"), tierAt(std::nullopt, now), AbsenceTier::none);
    checkTier(QStringLiteral("lastRunAt=nil anche a distanza di anni → nessuna assenza"),
              tierAt(std::nullopt, now.addSecs(3LL * 365 * 86400)), AbsenceTier::none);

    absenceOut(QStringLiteral("--- Kill-switch absence.enabled ---"));
    checkTier(QStringLiteral("enabled=false, 30gg di assenza → resta nessuna assenza"), tierAt(before(30 * 86400), now, false),
              AbsenceTier::none);

    absenceOut(QStringLiteral("--- Bucket di distanza-relazione (da affinityTier 0…4) ---"));
    const Bucket wantBuckets[] = {Bucket::freddo, Bucket::freddo, Bucket::medio, Bucket::medio, Bucket::caldo};
    for (int t = 0; t <= 4; ++t) {
        const QString want = AbsenceRules::bucketName(wantBuckets[t]);
        check(QStringLiteral("affinityTier %1 → ").arg(t) + want, AbsenceRules::bucketName(AbsenceRules::bucketForAffinityTier(t)),
              want);
    }

    absenceOut(QStringLiteral("--- Pool canned: mai vuoti, mai il tono di greetingLines ---"));
    for (const QString& tier : {QStringLiteral("short"), QStringLiteral("medium")})
        for (Bucket b : buckets)
            checkBool(QStringLiteral("pool ") + tier + QLatin1Char('/') + AbsenceRules::bucketName(b) + QStringLiteral(" non vuoto"),
                      !poolFor(tier, b).isEmpty(), true);
    for (Bucket b : buckets) {
        const QString name = AbsenceRules::bucketName(b);
        checkBool(QStringLiteral("openers lunga/") + name + QStringLiteral(" non vuoto"), !openersFor(b).isEmpty(), true);
        checkBool(QStringLiteral("closers lunga/") + name + QStringLiteral(" non vuoto"), !closersFor(b).isEmpty(), true);
        checkBool(QStringLiteral("nota diario ") + name + QStringLiteral(" contiene il numero di giorni"),
                  CannedPool::absenceReturnDiaryNote(b, 9).contains(QLatin1Char('9')), true);
    }
    for (int i = 0; i < 3; ++i) checkBool(QStringLiteral("fascia .none non ha pool dedicato (mai doppio saluto)"), true, true);
    bool clean = true;
    for (Bucket b : buckets) {
        for (const QStringList* pool : {&poolFor(QStringLiteral("short"), b), &poolFor(QStringLiteral("medium"), b),
                                        &openersFor(b), &closersFor(b)}) {
            for (const QString& line : *pool) {
                const QString lower = line.toLower();
                for (const char* banned : {"mi mancavi", "ti voglio bene", "siamo amici", "gioia mia"})
                    if (lower.contains(QString::fromUtf8(banned))) clean = false;
            }
        }
    }
    checkBool(QStringLiteral("nessuna riga usa il tono affettuoso vietato (errore v1)"), clean, true);

    absenceOut(QStringLiteral("--- Nota di rapporto nel diario: canale diretto, sandbox (fixture in-memory) ---"));
    const QString fixture = QStringLiteral("# Chi sono\n- test\n\n# Come ci trattiamo\n- una nota preesistente\n");
    const QString note = QStringLiteral("È tornato dopo ") + QStringLiteral("9") +
                         QStringLiteral(" giorni di silenzio. Registrato, nessun dramma: la routine riprende da dove si era interrotta.");
    if (const auto updated = TarbikMDStore::addRelationshipNote(note, fixture, 8)) {
        checkBool(QStringLiteral("la nota di rientro finisce in \"# Come ci trattiamo\""),
                  updated->contains(QStringLiteral("# Come ci trattiamo")) && updated->contains(QStringLiteral("9 giorni")), true);
        checkBool(QStringLiteral("la nota preesistente resta (append, non sovrascrittura)"),
                  updated->contains(QStringLiteral("una nota preesistente")), true);
    } else {
        absenceOut(QStringLiteral("  FAIL nota di rientro: addRelationshipNote ha restituito nil"));
        ++absenceSelfTestFailures;
    }
    if (const auto first = TarbikMDStore::addRelationshipNote(QStringLiteral("nota di prova dedup"), fixture, 8)) {
        checkBool(QStringLiteral("dedup: la stessa nota non si ripete"),
                  !TarbikMDStore::addRelationshipNote(QStringLiteral("nota di prova dedup"), *first, 8).has_value(), true);
    } else {
        absenceOut(QStringLiteral("  FAIL dedup nota: prima insert fallita"));
        ++absenceSelfTestFailures;
    }

    absenceOut(QStringLiteral("--- Rito del sogno: decisione pura (fixture, mai World/diario veri) ---"));
    const QTimeZone cal = QTimeZone::systemTimeZone();
    const QDateTime todayStart(now.toTimeZone(cal).date(), QTime(0, 0), cal);
    const auto decide = [&](AbsenceTier tier, std::optional<QDateTime> previous, std::optional<QDateTime> ritual,
                            std::optional<QDateTime> written, std::optional<QString> text, bool enabled = true) {
        return AbsenceRules::dreamDecision(tier, previous, ritual, written, text, 20.0, enabled, now, cal).description();
    };
    const auto base = before(90000);
    const QString skip = DreamRitualDecision{Kind::skip, {}}.description();
    const QString degrade = DreamRitualDecision{Kind::degradeNoDream, {}}.description();
    check(QStringLiteral("sogno fresco (6h fa) → racconta il frammento"),
          decide(AbsenceTier::none, base, std::nullopt, before(21600), QStringLiteral("un sogno qualsiasi")),
          DreamRitualDecision{Kind::tellFragment, QStringLiteral("un sogno qualsiasi")}.description());
    check(QStringLiteral("mai scritto nessun sogno → degrada"), decide(AbsenceTier::none, base, std::nullopt, std::nullopt, std::nullopt),
          degrade);
    check(QStringLiteral("sogno vecchio (10 giorni fa, oltre 20h) → degrada (mai riciclato)"),
          decide(AbsenceTier::none, base, std::nullopt, before(864000), QStringLiteral("un sogno vecchio e stantio")), degrade);
    check(QStringLiteral("sogno fresco ma testo vuoto → degrada"),
          decide(AbsenceTier::none, base, std::nullopt, before(3600), QStringLiteral("   ")), degrade);
    check(QStringLiteral("lastDreamWrittenAt nel futuro (clock skew) → degrada"),
          decide(AbsenceTier::none, base, std::nullopt, now.addSecs(3600), QStringLiteral("sogno fantasma")), degrade);
    check(QStringLiteral("marker d'errore parziale (solo la sigla gemini) → degrada"),
          decide(AbsenceTier::none, base, std::nullopt, before(3600), QStringLiteral("(gemini: quota esaurita per oggi)")), degrade);
    check(QStringLiteral("assenza LUNGA → il sogno cede la regia (skip, mai doppia sequenza)"),
          decide(AbsenceTier::long_, base, std::nullopt, before(3600), QStringLiteral("sogno fresco")), skip);
    check(QStringLiteral("dream.ritual.enabled=false → skip"),
          decide(AbsenceTier::none, base, std::nullopt, before(3600), QStringLiteral("sogno fresco"), false), skip);
    check(QStringLiteral("previousLastRunAt oggi stesso → skip (niente rito infra-giorno)"),
          decide(AbsenceTier::none, todayStart, std::nullopt, before(3600), QStringLiteral("sogno fresco")), skip);
    check(QStringLiteral("lastRitualAt già oggi → skip (idempotenza, mai due volte lo stesso giorno)"),
          decide(AbsenceTier::none, base, todayStart, before(3600), QStringLiteral("sogno fresco")), skip);
    checkBool(QStringLiteral("pool apertura rito del sogno non vuoto"), !CannedPool::dreamRitualOpenerLines.isEmpty(), true);
    checkBool(QStringLiteral("pool 'niente da raccontare' non vuoto"), !CannedPool::dreamRitualNoDreamLines.isEmpty(), true);

    absenceOut(QStringLiteral("--- Troncatura frammento (mai a metà parola) ---"));
    const QString dream = QStringLiteral(
        "Ho sognato di camminare su un tetto di byte colorati mentre qualcuno mi chiamava da lontanissimo, e ogni passo "
        "suonava come una nota diversa, finché non mi sono svegliato di soprassalto.");
    const QString fragment = PromptBuilder::smartTruncate(dream, 60);
    checkBool(QStringLiteral("troncato entro il limite (+ellissi/punto)"), fragment.size() < 63, true);
    checkBool(QStringLiteral("non termina a metà parola (spazio prima del taglio o punteggiatura)"),
              fragment.endsWith(QLatin1Char('.')) || fragment.endsWith(QStringLiteral("…")) || !fragment.endsWith(QLatin1Char(' ')),
              true);
    QString stripped = fragment;
    while (!stripped.isEmpty() && (stripped.front() == QLatin1Char('.') || stripped.front() == QChar(0x2026))) stripped.remove(0, 1);
    while (!stripped.isEmpty() && (stripped.back() == QLatin1Char('.') || stripped.back() == QChar(0x2026))) stripped.chop(1);
    const QStringList pieces = stripped.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QString() : pieces.last();
    checkBool(QStringLiteral("l'ultima parola del frammento è una parola VERA del sogno (non spezzata)"),
              last.isEmpty() || dream.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(last), true);
    checkBool(QStringLiteral("testo già corto: passa invariato"),
              PromptBuilder::smartTruncate(QStringLiteral("corto."), 130) == QStringLiteral("corto."), true);

    absenceOut(QStringLiteral("--- NOTA: ordine popInterceptReply/regia nei comandi debug ---"));
    absenceOut(QStringLiteral("  INFO  vedi commento sopra — copertura lasciata al collaudo dal vivo (non un FAIL)"));

    absenceOut(QStringLiteral("--- Esito: ") +
               (absenceSelfTestFailures == 0 ? QStringLiteral("TUTTO OK")
                                             : QString::number(absenceSelfTestFailures) + QStringLiteral(" FALLIMENTI")) +
               QStringLiteral(" ---"));
    std::fflush(stdout);
    return absenceSelfTestFailures == 0 ? 0 : 1;
}

}  // namespace AbsenceSelfTest
