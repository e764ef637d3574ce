#include "Core/Chat/WorldIntentContext.h"

#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QSysInfo>

#include "Core/World/Services/EventLog.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"

namespace {

QString worldIntentContextReadLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

}  // namespace

QDateTime WorldIntentContext::now() const { return world_.clock().wallNow(); }

std::optional<QTimeZone> WorldIntentContext::cityTimezoneLookup(const QString&) const { return std::nullopt; }

void WorldIntentContext::popInterceptReplyPublic(const QString& reply, const QString& category,
                                                 const QString& user, bool speak) {
    world_.popInterceptReplyPublic(reply, category, user, speak);
}

void WorldIntentContext::event(const QString& tag, const QString& text) {
    world_.services().eventLog->event(tag, text);
}

void WorldIntentContext::addUserChatTurn(const QString& text) {
    world_.memory.addChat(ChatMessage{world_.clock().wallNow(), true, text, std::nullopt}, PetMemory::chatLimit);
    world_.chatMemoryChanged();
}

void WorldIntentContext::passOn(const QString& userMessage) {
    if (passedOn_) return;
    passedOn_ = true;
    world_.askLLMChat(userMessage, true, false, std::nullopt);
}

void WorldIntentContext::pinFromIntent(const QString& userMessage) { world_.pinFromIntent(userMessage); }
void WorldIntentContext::unpinFromIntent(const QString& userMessage) { world_.unpinFromIntent(userMessage); }
void WorldIntentContext::setZoneFromIntent(const QString& userMessage) { world_.setZoneFromIntent(userMessage); }
void WorldIntentContext::mouseChaseOnFromIntent(const QString& userMessage) {
    world_.mouseChaseOnFromIntent(userMessage);
}
void WorldIntentContext::mouseChaseOffFromIntent(const QString& userMessage) {
    world_.mouseChaseOffFromIntent(userMessage);
}
void WorldIntentContext::laserOnFromIntent(const QString& userMessage) { world_.laserOnFromIntent(userMessage); }
void WorldIntentContext::laserOffFromIntent(const QString& userMessage) { world_.laserOffFromIntent(userMessage); }

QString WorldIntentContext::unreadable() { return QStringLiteral("non riesco a leggerlo su questo computer"); }

QString WorldIntentContext::evolutionTelemetryReply(EvolutionTelemetryKind) {
    return QStringLiteral("non tengo ancora il conto della mia evoluzione");
}

int WorldIntentContext::logFileCount() { return int(World::listLogsByDateAscending().size()); }
qint64 WorldIntentContext::logsEaten() const { return world_.pet.stats.logsEaten; }
qint64 WorldIntentContext::filesEaten() const { return world_.pet.stats.filesEaten; }
qint64 WorldIntentContext::carrots() const { return world_.pet.stats.carrots; }

QString WorldIntentContext::friendlyModelName() {
    const QString name = worldIntentContextReadLine(QStringLiteral("/sys/class/dmi/id/product_name"));
    return name.isEmpty() ? QStringLiteral("computer") : name;
}

std::optional<QString> WorldIntentContext::sysctlString(const QString&) { return std::nullopt; }
std::optional<quint64> WorldIntentContext::sysctlUInt64(const QString&) { return std::nullopt; }

QString WorldIntentContext::cpuBrand() {
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            if (line.startsWith(QLatin1String("model name"))) return line.section(QLatin1Char(':'), 1).trimmed();
        }
    }
    return QSysInfo::currentCpuArchitecture();
}

QString WorldIntentContext::macOSVersion() { return QSysInfo::prettyProductName(); }

QString WorldIntentContext::uptimeFormattedIT() {
    const qint64 seconds = qint64(worldIntentContextReadLine(QStringLiteral("/proc/uptime")).section(' ', 0, 0).toDouble());
    const qint64 days = seconds / 86400, hours = seconds % 86400 / 3600, minutes = seconds % 3600 / 60;
    if (days > 0) return QStringLiteral("%1 giorni e %2 ore").arg(days).arg(hours);
    if (hours > 0) return QStringLiteral("%1 ore e %2 minuti").arg(hours).arg(minutes);
    return QStringLiteral("%1 minuti").arg(minutes);
}

std::optional<IntentContext::StorageBytes> WorldIntentContext::storageBytes() {
    const QStorageInfo root = QStorageInfo::root();
    if (!root.isValid() || root.bytesTotal() <= 0) return std::nullopt;
    return StorageBytes{quint64(root.bytesTotal()), quint64(root.bytesAvailable())};
}

QString WorldIntentContext::currentLanguageIT() {
    return QLocale(QLocale::system().language()).nativeLanguageName();
}

double WorldIntentContext::cpuPercent() const { return world_.services().sysMon->cpuPercent; }
double WorldIntentContext::ramPercent() const { return world_.services().sysMon->ramPercent; }
std::optional<double> WorldIntentContext::batteryPercent() const { return world_.services().sysMon->batteryPercent; }
