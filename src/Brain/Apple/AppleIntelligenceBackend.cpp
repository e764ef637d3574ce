#include "Brain/Apple/AppleIntelligenceBackend.h"

#include <mutex>

#include <QDateTime>
#include <nlohmann/json.hpp>

#include "Brain/Tools/FileTools.h"
#include "Brain/Tools/ToolSchema.h"
#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcAppleBrain, "AppleBrain")

namespace {

struct AppleProbeCache {
    std::mutex lock;
    std::optional<std::pair<QDateTime, AppleBrainAvailability>> last;
};

AppleProbeCache& appleProbeCache() {
    static AppleProbeCache cache;
    return cache;
}

// This build links no on-device model framework: there is nothing to ask the platform.
AppleBrainAvailability appleProbe() {
    return AppleBrainAvailability::unavailable(AppleBrainAvailability::Reason::notInBuild);
}

// Lower case, no diacritics, letters and digits only.
QString appleSectionKey(const QString& text) {
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString key;
    for (const QChar c : decomposed)
        if (c.isLetterOrNumber()) key += c;
    return key;
}

}  // namespace

bool AppleBrainAvailability::isSupportedHardware() const {
    if (!reason_) return true;
    switch (*reason_) {
    case Reason::notInBuild:
    case Reason::needsAppleSilicon:
    case Reason::needsMacOS26: return false;
    default: return true;
    }
}

QString AppleBrainAvailability::userMessage() const {
    if (!reason_) return QStringLiteral("Apple Intelligence è disponibile su questo Mac.");
    switch (*reason_) {
    case Reason::notInBuild: return QStringLiteral("Questa versione di Tarbik non include il cervello Apple Intelligence.");
    case Reason::needsAppleSilicon: return QStringLiteral("Serve un Mac con chip Apple (M1 o successivo).");
    case Reason::needsMacOS26: return QStringLiteral("Serve macOS 26 o successivo.");
    case Reason::deviceNotEligible: return QStringLiteral("Questo Mac non è idoneo per Apple Intelligence.");
    case Reason::appleIntelligenceOff:
        return QStringLiteral(
            "Apple Intelligence è spento: attivalo in Impostazioni di Sistema → Apple Intelligence e Siri.");
    case Reason::modelNotReady:
        return QStringLiteral("Il modello di Apple Intelligence si sta ancora scaricando: riprova tra qualche minuto.");
    case Reason::localeUnsupported:
        return QStringLiteral("Apple Intelligence non è disponibile nella lingua o regione impostata su questo Mac.");
    }
    return {};
}

const std::vector<AppleBrainAvailability::Reason>& AppleBrainAvailability::allReasons() {
    static const std::vector<Reason> all = {Reason::notInBuild,      Reason::needsAppleSilicon,
                                            Reason::needsMacOS26,    Reason::deviceNotEligible,
                                            Reason::appleIntelligenceOff, Reason::modelNotReady,
                                            Reason::localeUnsupported};
    return all;
}

QString AppleBrainAvailability::reasonName(Reason reason) {
    switch (reason) {
    case Reason::notInBuild: return QStringLiteral("notInBuild");
    case Reason::needsAppleSilicon: return QStringLiteral("needsAppleSilicon");
    case Reason::needsMacOS26: return QStringLiteral("needsMacOS26");
    case Reason::deviceNotEligible: return QStringLiteral("deviceNotEligible");
    case Reason::appleIntelligenceOff: return QStringLiteral("appleIntelligenceOff");
    case Reason::modelNotReady: return QStringLiteral("modelNotReady");
    case Reason::localeUnsupported: return QStringLiteral("localeUnsupported");
    }
    return {};
}

AppleBrainAvailability AppleIntelligenceBackend::availability() {
    AppleProbeCache& cache = appleProbeCache();
    std::lock_guard guard(cache.lock);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (cache.last && cache.last->first.msecsTo(now) < 5000 && cache.last->first <= now) return cache.last->second;
    const AppleBrainAvailability value = appleProbe();
    cache.last = std::pair{now, value};
    return value;
}

int AppleIntelligenceBackend::estimateTokens(const QString& text) { return PromptBuilder::appleEstimateTokens(text); }

int AppleIntelligenceBackend::contextWindowTokens() { return PromptBuilder::appleContextWindowTokens(); }

QString AppleIntelligenceBackend::genericInstructions() { return PromptBuilder::appleGenericInstructions(); }

QStringList AppleIntelligenceBackend::diarySections() {
    static const QStringList fallback = {QStringLiteral("Da evitare"), QStringLiteral("Cosa ho imparato"),
                                         QStringLiteral("I miei interessi"), QStringLiteral("Note dettate dal mio umano")};
    const nlohmann::json params = FileTools::scriviNelDiarioSchema().parameters;
    const auto props = params.find("properties");
    if (props == params.end() || !props->is_object()) return fallback;
    const auto sezione = props->find("sezione");
    if (sezione == props->end() || !sezione->is_object()) return fallback;
    const auto list = sezione->find("enum");
    if (list == sezione->end() || !list->is_array() || list->empty()) return fallback;
    QStringList names;
    for (const auto& v : *list) {
        if (!v.is_string()) return fallback;
        names << QString::fromStdString(v.get<std::string>());
    }
    return names;
}

std::optional<QString> AppleIntelligenceBackend::canonicalDiarySection(const QString& name) {
    const QString key = appleSectionKey(name);
    if (key.isEmpty()) return std::nullopt;
    for (const QString& section : diarySections())
        if (appleSectionKey(section) == key) return section;
    return std::nullopt;
}

std::optional<QString> AppleIntelligenceBackend::diaryConfirmationLine(const nlohmann::json& result, const QString& section) {
    if (!result.is_object()) return std::nullopt;
    const auto ok = result.find("ok");
    if (ok == result.end() || !ok->is_boolean() || !ok->get<bool>() || result.contains("nota")) return std::nullopt;
    return QStringLiteral("📔 annotato nel diario (") + section + QLatin1Char(')');
}

QCoro::Task<std::optional<QString>> AppleIntelligenceBackend::respond(QString, std::vector<PromptBuilder::AppleChatTurn>,
                                                                      QString, int, bool, bool,
                                                                      std::shared_ptr<ToolRegistry>,
                                                                      std::function<void(const QString&)>) {
    const AppleBrainAvailability a = availability();
    if (!a.isAvailable()) {
        qCInfo(lcAppleBrain).noquote() << "AppleBrain: non disponibile (" + a.userMessage() + ")";
        co_return std::nullopt;
    }
    // Only reachable in a build that carries the on-device model, which this one does not.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> AppleIntelligenceBackend::generate(QString prompt) {
    co_return co_await respond(genericInstructions(), {}, std::move(prompt), 400, false, false, nullptr, nullptr);
}

QCoro::Task<std::optional<QString>> AppleIntelligenceBackend::generateLong(QString prompt) {
    co_return co_await respond(genericInstructions(), {}, std::move(prompt), 1200, false, false, nullptr, nullptr);
}
