/*
 * Judges whether the machine has the memory and processors a local model needs. Both facts are
 * read under a given root, so another directory tree can stand in for the real one; unknown memory
 * counts as unsuitable.
 */
#include "UI/Windows/Onboarding/LocalModelSuitability.h"

#include <unistd.h>

#include <QFile>
#include <QStringList>

#include "Services/System/MachineFacts.h"

namespace {

// "0-3,5,7-8" counts 7; nothing when the text is not such a list.
std::optional<int> countCpuList(const QString& text) {
    const QString list = text.trimmed();
    if (list.isEmpty()) return std::nullopt;
    int count = 0;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = ends.value(0).toInt(&okFirst);
        const int last = ends.size() == 2 ? ends[1].toInt(&okLast) : first;
        // A lone "5" is a range of one and adds 5 - 5 + 1 = 1; "4-2", "1-2-3" or an empty part
        // rejects the whole list.
        if (ends.size() == 1) okLast = okFirst;
        if (ends.size() > 2 || !okFirst || !okLast || first < 0 || last < first) return std::nullopt;
        count += last - first + 1;
    }
    return count;
}

}  // namespace

namespace LocalModelSuitability {

bool suits(std::optional<quint64> memoryBytes, int cpus) {
    return memoryBytes && *memoryBytes >= minMemoryBytes && cpus >= minCpus;
}

int machineCpus(const QString& root) {
    QString base = root;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    QFile present(base + QStringLiteral("sys/devices/system/cpu/present"));
    if (present.open(QIODevice::ReadOnly))
        if (const auto n = countCpuList(QString::fromLatin1(present.read(4096)))) return *n;
    // Reached when the list can't be opened or parsed. This asks the running system whatever the
    // root, and a failed answer counts as one processor.
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    return configured > 0 ? int(configured) : 1;
}

bool thisMachineSuits(const QString& root) { return suits(MachineFacts::memoryBytes(root), machineCpus(root)); }

}  // namespace LocalModelSuitability
