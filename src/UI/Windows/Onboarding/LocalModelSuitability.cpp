#include "UI/Windows/Onboarding/LocalModelSuitability.h"

#include <QThread>

#include "Services/System/MachineFacts.h"

namespace LocalModelSuitability {

bool suits(std::optional<quint64> memoryBytes, int cpus) {
    return memoryBytes && *memoryBytes >= minMemoryBytes && cpus >= minCpus;
}

bool thisMachineSuits(const QString& root) {
    return suits(MachineFacts::memoryBytes(root), QThread::idealThreadCount());
}

}  // namespace LocalModelSuitability
