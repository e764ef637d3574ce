#include "Intents/MachineInfoAnswers.h"

#include <functional>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "Intents/IntentHandlers.h"

namespace {

struct MachineInfoFamily {
    std::vector<QRegularExpression> patterns;
    std::function<QString(IntentContext&)> answer;
};

MachineInfoFamily machineInfoFamily(std::initializer_list<const char*> patterns,
                                    std::function<QString(IntentContext&)> answer) {
    MachineInfoFamily f;
    for (const char* p : patterns)
        f.patterns.emplace_back(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption |
                                                          QRegularExpression::UseUnicodePropertiesOption);
    f.answer = std::move(answer);
    return f;
}

std::optional<QString> machineInfoFirst(const std::vector<MachineInfoFamily>& families, const QString& lower,
                                        IntentContext& facts) {
    for (const MachineInfoFamily& family : families)
        for (const QRegularExpression& re : family.patterns)
            if (re.isValid() && re.match(lower).hasMatch()) return family.answer(facts);
    return std::nullopt;
}

constexpr double kMachineInfoGiB = 1024.0 * 1024.0 * 1024.0;

std::optional<double> machineInfoMemoryGB(IntentContext& facts) {
    const auto bytes = facts.sysctlUInt64(QStringLiteral("hw.memsize"));
    if (!bytes || *bytes == 0) return std::nullopt;
    return double(*bytes) / kMachineInfoGiB;
}

struct MachineInfoDisk {
    double used = 0, total = 0, free = 0;
};

std::optional<MachineInfoDisk> machineInfoDisk(IntentContext& facts) {
    const auto bytes = facts.storageBytes();
    if (!bytes || bytes->total == 0) return std::nullopt;
    const double total = double(bytes->total) / kMachineInfoGiB;
    const double free = double(std::min(bytes->free, bytes->total)) / kMachineInfoGiB;
    return MachineInfoDisk{double(bytes->usedBytes()) / kMachineInfoGiB, total, free};
}

QString machineInfoModel(IntentContext& facts) {
    const auto code = facts.sysctlString(QStringLiteral("hw.model"));
    return QStringLiteral("questo è un ") + facts.friendlyModelName() +
           (code && !code->isEmpty() ? QStringLiteral(" (") + *code + QLatin1Char(')')
                                     : QStringLiteral(" (modello sconosciuto)"));
}

QString machineInfoMemory(IntentContext& facts) {
    const auto gb = machineInfoMemoryGB(facts);
    if (!gb) return QStringLiteral("non riesco a leggere quanta RAM ha il computer");
    return QString::asprintf("il computer ha %.0f GB di RAM totale", *gb);
}

QString machineInfoName(IntentContext& facts) {
    const QString name = facts.computerName();
    if (name.isEmpty()) return QStringLiteral("non riesco a leggere il nome del computer");
    return QStringLiteral("il computer si chiama \"") + name + QLatin1Char('"');
}

QString machineInfoHeat(IntentContext& facts) {
    QString text = IntentHandlers::thermalStateLine(facts.thermalState());
    if (const auto battery = facts.batteryDetails(); battery && battery->temperature)
        text += QString::asprintf(" (batteria a %.1f°C)", *battery->temperature);
    return text;
}

QString machineInfoBatteryHealth(IntentContext& facts) {
    const auto battery = facts.batteryDetails();
    if (!battery) return QStringLiteral("non vedo nessuna batteria, sei su un desktop?");
    QStringList parts;
    if (battery->cycleCount) parts << QString::number(*battery->cycleCount) + QStringLiteral(" cicli");
    if (battery->health) parts << QString::asprintf("salute %.0f%%", *battery->health);
    if (battery->maxCapacity && battery->designCapacity)
        parts << QStringLiteral("%1/%2 mAh").arg(*battery->maxCapacity).arg(*battery->designCapacity);
    if (parts.isEmpty()) return QStringLiteral("non riesco a leggere i dettagli batteria");
    return QStringLiteral("batteria: ") + parts.join(QStringLiteral(", "));
}

QString machineInfoDiskAnswer(IntentContext& facts) {
    const auto disk = machineInfoDisk(facts);
    if (!disk) return QStringLiteral("non riesco a leggere il disco");
    return QString::asprintf("disco: %.0f GB usati su %.0f GB totali (%.0f GB liberi)", disk->used, disk->total,
                             disk->free);
}

QString machineInfoSummary(IntentContext& facts) {
    QStringList items;
    items << facts.friendlyModelName() << facts.macOSVersion();
    // An unreadable size drops its item rather than claiming 0 GB.
    if (const auto gb = machineInfoMemoryGB(facts)) items << QString::asprintf("%.0f GB RAM", *gb);
    items << QStringLiteral("CPU: ") + facts.cpuBrand();
    if (const auto disk = machineInfoDisk(facts)) items << QString::asprintf("disco %.0f/%.0f GB usati", disk->used, disk->total);
    if (const auto battery = facts.batteryDetails(); battery && battery->cycleCount)
        items << QString::number(*battery->cycleCount) + QStringLiteral(" cicli batteria");
    items << QStringLiteral("acceso da ") + facts.uptimeFormattedIT();
    return items.join(QStringLiteral(", "));
}

QString machineInfoSerial(IntentContext& facts) {
    const auto serial = facts.serialNumber();
    if (!serial || serial->isEmpty()) return QStringLiteral("non riesco a leggere il serial");
    return QStringLiteral("il numero di serie del computer è ") + *serial + QStringLiteral(" (tienilo per te 🤫)");
}

const MachineInfoFamily& machineInfoBatteryWearFamily() {
    static const MachineInfoFamily family = machineInfoFamily(
        {R"(\bcicli\s+(?:della\s+)?batteri)", R"(\bcycle\s+count\b)", R"(\bsalute\s+(?:della\s+)?batteri)",
         R"(\bcondizione\s+(?:della\s+)?batteri)", R"(\bquanto\s+(?:è|e)\s+nuova\s+(?:la\s+)?batteri)"},
        machineInfoBatteryHealth);
    return family;
}

// The machine is named "mac" in the original phrasings; on Linux people say computer or pc.
#define TARBIK_MACHINE_WORD "(?:mac|computer|pc)"

const MachineInfoFamily& machineInfoHeatFamily() {
    static const MachineInfoFamily family = machineInfoFamily(
        {R"(\btemperatur)", R"(\bche\s+(?:caldo|gradi)\b)", R"(\bsto\s+sudando\b)", R"(\bbollente\b)",
         R"(\bcaldo\s+(?:il\s+)" TARBIK_MACHINE_WORD R"(|qui\s+dentro)\b)", R"(\bstato\s+termic)"},
        machineInfoHeat);
    return family;
}

const std::vector<MachineInfoFamily>& machineInfoStaticFamilies() {
    static const std::vector<MachineInfoFamily> families = {
        // "che mac" is always this machine; "che computer" may be any ("che computer mi consigli?"),
        // so for computer and pc only the question itself counts.
        machineInfoFamily({R"(\bche\s+)" TARBIK_MACHINE_WORD R"(\s+sei\b)", R"(\bche\s+mac\b)", R"(\bquale\s+mac\b)",
                           R"(^\s*(?:che|quale)\s+(?:computer|pc)\s*(?:sei|è|e|ho|hai|uso|usi|è\s+questo)?\s*[?!.]*\s*$)",
                           R"(\b(?:che|quale)\s+(?:computer|pc)\s+è\s+questo\b)",
                           R"(\bmodello\s+)" TARBIK_MACHINE_WORD R"(\b)", R"(\btuo\s+modello\b)", R"(\bsei\s+un\s+macbook\b)",
                           R"(\b)" TARBIK_MACHINE_WORD R"(\s+modello\b)", R"(\bsu\s+che\s+)" TARBIK_MACHINE_WORD R"(\s+gir)"},
                          machineInfoModel),
        machineInfoFamily({R"(\bversione\s+(?:di\s+)?(?:macos|linux)\b)", R"(\bche\s+macos\b)",
                           R"(^\s*(?:che|quale)\s+(?:linux|distro|distribuzione)\s*(?:è|e|hai|ho|uso|usi|gira)?\s*[?!.]*\s*$)",
                           R"(\b(?:che|quale)\s+(?:linux|distro|distribuzione)\s+(?:hai|ho|uso|usi|gira|è\s+questa)\b)",
                           R"(\bsistema\s+operativo\b)", R"(\bos\s+x\b)", R"(\bversione\s+os\b)"},
                          [](IntentContext& f) { return QStringLiteral("stiamo girando su ") + f.macOSVersion(); }),
        machineInfoFamily({R"(\bquanta\s+ram\b)", R"(\bram\s+(?:hai|ha\s+il\s+)" TARBIK_MACHINE_WORD R"(|ha\s+questo\s+)" TARBIK_MACHINE_WORD R"()\b)",
                           R"(\bquanta\s+memoria\b)", R"(\bmemoria\s+totale\b)", R"(\btotale\s+(?:di\s+)?ram\b)"},
                          machineInfoMemory),
        machineInfoFamily({R"(\bnome\s+(?:del\s+)?(?:tuo\s+)?(?:mac|computer|pc)\b)",
                           R"(\bcome\s+(?:si\s+)?chiama\s+(?:il\s+)?(?:tuo\s+)?(?:mac|computer|pc)\b)", R"(\bhostname\b)"},
                          machineInfoName),
        machineInfoFamily({R"(\bda\s+quanto\b.*\bacces[aoi]\b)", R"(\bda\s+quando\b.*\bacces[aoi]\b)", R"(\buptime\b)",
                           R"(\bda\s+quanto\s+gira\b)", R"(\bda\s+quanto\s+tempo\b.*\b(?:funzion|in\s+piedi|sveglio)\b)"},
                          [](IntentContext& f) { return QStringLiteral("il computer è acceso da ") + f.uptimeFormattedIT(); }),
        machineInfoFamily({R"(\bche\s+processore\b)", R"(\bquale\s+processore\b)", R"(\bche\s+(?:cpu|chip)\b)",
                           R"(\bm1\s+o\s+m2\b)", R"(\bintel\s+o\s+(?:apple|amd)\b)"},
                          [](IntentContext& f) { return QStringLiteral("il processore è: ") + f.cpuBrand(); }),
        machineInfoHeatFamily(),
        machineInfoBatteryWearFamily(),
        // "quanto spazio" is the disk's when it stands alone or the disk is named: "quanto spazio ha
        // la luna?" asks about the moon.
        machineInfoFamily({R"(\bquanto\s+(?:ssd|disco|hard\s*disk)\b)",
                           R"(\bquanto\s+spazio\s*(?:libero|disponibile|c['’]è|resta|rimane|(?:mi|ti)\s+resta|ho|hai)?\s*[?!.]*\s*$)",
                           R"(\bquanto\s+spazio\b.*\b(?:disco|ssd|hard\s*disk)" "|" TARBIK_MACHINE_WORD R"()\b)",
                           R"(\bdimensione\s+(?:dell['\s]*)?(?:ssd|disco)\b)",
                           R"(\bspazio\s+(?:libero|disponibile)\b)", R"(\bdisco\s+(?:pieno|libero)\b)",
                           R"(\bquanto\s+spazio\s+(?:ho|ti\s+resta)\b)", R"(\bquanti\s+(?:gb|giga|tera)\s+(?:di\s+disco|hai)\b)"},
                          machineInfoDiskAnswer),
        machineInfoFamily({R"(\bspecs\b)", R"(\bspecifiche\b)", R"(\bdimmi\s+(?:tutto\s+)?del\s+)" TARBIK_MACHINE_WORD R"(\b)",
                           R"(\binformazioni\s+(?:sul\s+)?)" TARBIK_MACHINE_WORD R"(\b)", R"(\briassunto\s+)" TARBIK_MACHINE_WORD R"(\b)"},
                          machineInfoSummary),
    };
    return families;
}

template <QString (IntentContext::*phrase)()>
QString machineInfoPhrase(IntentContext& facts) {
    return (facts.*phrase)();
}

const std::vector<MachineInfoFamily>& machineInfoLiveFamilies() {
    static const std::vector<MachineInfoFamily> families = {
        machineInfoFamily({R"(\bquanta\s+batteri)", R"(\bbatteria\s+(?:mi\s+)?resta\b)", R"(\ba\s+che\s+(?:%|percent))",
                           R"(\bpercentuale\s+batteri)", R"(\blivello\s+batteri)", R"(\bcom['\s]?è\s+(?:la\s+)?batteri)",
                           R"(\bcome\s+sta\s+(?:la\s+)?batteri)", R"(\bcarica\s+batteri)", R"(\bsto\s+per\s+(?:scaricar|finire))"},
                          machineInfoPhrase<&IntentContext::batteryStatusPhraseIT>),
        machineInfoFamily({R"(\bquanto\s+(?:dura|durerà|durera)\s+(?:la\s+)?batteri)", R"(\bquanto\s+manca\s+(?:alla?\s+)?(?:fine|carica|100))",
                           R"(\btempo\s+(?:residuo|rimanente)\s+batteri)", R"(\btempo\s+(?:di\s+)?carica\b)",
                           R"(\bautonomia\s+batteri)", R"(\bquando\s+(?:si|sarà|sara)\s+(?:scaric|caric))",
                           R"(\bquante\s+ore\s+(?:di\s+)?batteri)"},
                          machineInfoPhrase<&IntentContext::batteryTimeRemainingIT>),
        machineInfoFamily({R"(\bwifi\b)", R"(\bwi-fi\b)", R"(\bwi\s+fi\b)", R"(\bnome\s+(?:della\s+)?rete\b)", R"(\bche\s+rete\b)",
                           R"(\bquale\s+rete\b)", R"(\bssid\b)", R"(\ba\s+che\s+rete\s+sono\s+connesso\b)",
                           R"(\bsegnale\s+(?:della\s+)?(?:rete|wifi)\b)"},
                          machineInfoPhrase<&IntentContext::wifiPhraseIT>),
        machineInfoFamily({R"(\bsono\s+online\b)", R"(\bsono\s+(?:connesso|connessa)\b)", R"(\b(?:wifi|cavo)\s+o\s+(?:wifi|cavo)\b)",
                           R"(\bcome\s+(?:sono\s+)?connesso\b)", R"(\bcollegato\s+(?:via|al)\s+(?:wifi|cavo|ethernet)\b)"},
                          machineInfoPhrase<&IntentContext::connectionTypeIT>),
        machineInfoFamily({R"(\bvolume\s+(?:di\s+)?sistema\b)", R"(\bche\s+volume\b)", R"(\bquanto\s+(?:è|e)\s+(?:alto\s+)?il\s+volume\b)",
                           R"(\bsono\s+mut)", R"(\bè\s+mut)"},
                          machineInfoPhrase<&IntentContext::volumePhraseIT>),
        machineInfoFamily({R"(\bquante\s+lingue\b)", R"(\blingue\s+install)", R"(\blingue\s+(?:hai|ha\s+il\s+)" TARBIK_MACHINE_WORD R"()\b)"},
                          machineInfoPhrase<&IntentContext::installedLanguagesPhraseIT>),
        machineInfoFamily({R"(\bin\s+che\s+lingua\b)", R"(\blingua\s+(?:attuale|di\s+sistema|corrente)\b)",
                           R"(\bche\s+lingua\s+parla\s+(?:il\s+)?)" TARBIK_MACHINE_WORD R"(\b)"},
                          [](IntentContext& f) { return QStringLiteral("la lingua attuale di sistema è ") + f.currentLanguageIT(); }),
        machineInfoFamily({R"(\bquanti\s+(?:monitor|schermi|display)\b)", R"(\bmonitor\s+(?:hai|attacc))",
                           R"(\bschermo\s+(?:principale|secondario)\b)", R"(\brisoluzione\s+schermo\b)"},
                          machineInfoPhrase<&IntentContext::screenInfoPhraseIT>),
        machineInfoFamily({R"(\bche\s+fuso\s+orari)", R"(\bfuso\s+orari)", R"(\bin\s+che\s+fuso\b)"},
                          machineInfoPhrase<&IntentContext::timezoneInfoPhraseIT>),
        machineInfoFamily({R"(\bquante?\s+app\b)", R"(\bapp\s+(?:aperte|aperti|attive|in\s+esecuzione|che\s+girano)\b)",
                           R"(\bapp\s+(?:ho|sono)\s+aperte\b)", R"(\bquali\s+app\b)", R"(\belenco\s+app\b)", R"(\blista\s+app\b)",
                           R"(\bprogrammi\s+aperti\b)", R"(\bche\s+app\s+(?:ho|sto|stai|girano))"},
                          machineInfoPhrase<&IntentContext::runningAppsPhraseIT>),
        machineInfoFamily({R"(\bquanti\s+anni\s+(?:ha|ho)\s+(?:il\s+)?)" TARBIK_MACHINE_WORD R"(\b)", R"(\b(?:età|eta)\s+(?:del\s+)?)" TARBIK_MACHINE_WORD R"(\b)",
                           R"(\bda\s+quando\s+(?:hai|ho)\s+(?:il\s+)?)" TARBIK_MACHINE_WORD R"(\b)",
                           R"(\bquanto\s+(?:è|e)\s+vecchio\s+(?:il\s+)?)" TARBIK_MACHINE_WORD R"(\b)"},
                          machineInfoPhrase<&IntentContext::macAgePhraseIT>),
        machineInfoFamily({R"(\bnumero\s+(?:di\s+)?serie\b)", R"(\bserial\s+(?:number|del\s+)" TARBIK_MACHINE_WORD R"()\b)"},
                          machineInfoSerial),
    };
    return families;
}

#undef TARBIK_MACHINE_WORD

}  // namespace

namespace MachineInfoAnswers {

std::optional<QString> detectMacInfoAnswer(const QString& lower, IntentContext& facts) {
    return machineInfoFirst(machineInfoStaticFamilies(), lower, facts);
}

QString modelAnswer(IntentContext& facts) { return machineInfoModel(facts); }

std::optional<QString> detectMacLiveInfoAnswer(const QString& lower, IntentContext& facts) {
    return machineInfoFirst(machineInfoLiveFamilies(), lower, facts);
}

bool asksAboutHeat(const QString& lower) {
    for (const QRegularExpression& re : machineInfoHeatFamily().patterns)
        if (re.isValid() && re.match(lower).hasMatch()) return true;
    return false;
}

std::optional<QString> batteryWearAnswer(const QString& lower, IntentContext& facts) {
    return machineInfoFirst({machineInfoBatteryWearFamily()}, lower, facts);
}

}  // namespace MachineInfoAnswers
