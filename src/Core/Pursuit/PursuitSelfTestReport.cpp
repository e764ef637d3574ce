#include "Core/Pursuit/PursuitSelfTestReport.h"

#include "Intents/GeneratedPhrasingsStore.h"
#include "Intents/IntentRegistry.h"
#include "Intents/IntentSeeds.h"

// The built-in table alone: phrasings a model grew on this machine must not change a verdict.
struct PursuitSelfTestReport::Intents {
    GeneratedPhrasingsStore noGrownPhrasings;
    IntentRegistry registry{noGrownPhrasings};
    Intents() { registry.registerIntents(IntentSeeds::allIntents()); }
};

PursuitSelfTestReport::PursuitSelfTestReport() = default;
PursuitSelfTestReport::~PursuitSelfTestReport() { delete intents_; }

QString PursuitSelfTestReport::pointText(Point p) {
    return u'(' + roundedText(p.x) + u',' + roundedText(p.y) + u')';
}

std::optional<QString> PursuitSelfTestReport::matchedId(const QString& text) {
    if (!intents_) intents_ = new Intents;
    const auto r = intents_->registry.match(text);
    if (!r) return std::nullopt;
    return r->intent.id;
}

void PursuitSelfTestReport::checkIntent(const QString& text, const QString& want) {
    const auto got = matchedId(text);
    check(QStringLiteral("intent(\"") + text + QStringLiteral("\")"), got.value_or(QStringLiteral("(nessuno)")), want);
}

void PursuitSelfTestReport::checkNotIntent(const QString& text, const QString& id) {
    const auto got = matchedId(text);
    check(u'"' + text + QStringLiteral("\" NON è ") + id, boolText(got && *got == id), QStringLiteral("false"));
}

int PursuitSelfTestReport::verdict() {
    if (failures() == 0) {
        line(QStringLiteral("--- Esito: TUTTO OK ---"));
        return 0;
    }
    line(QStringLiteral("--- Esito: ") + QString::number(failures()) + QStringLiteral(" FALLIMENTI ---"));
    return 1;
}
