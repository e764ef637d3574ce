#pragma once

#include <optional>

#include <QString>
#include <QtGlobal>

// Whether this computer can host the recommended local model (about 9.6 GB) at a usable pace: at
// least 15 GiB of memory (a "16 GB" machine reports a little less) and at least 8 logical CPUs.
namespace LocalModelSuitability {

inline constexpr quint64 minMemoryBytes = 15ull * 1024 * 1024 * 1024;
inline constexpr int minCpus = 8;

bool suits(std::optional<quint64> memoryBytes, int cpus);
// The logical CPUs the machine has, whatever this process is allowed to run on: the model server
// is a program of its own and gets the whole machine. Read from the kernel's list of present CPUs
// under `root` ("0-7,9"), else the C library's count of configured ones.
int machineCpus(const QString& root = QStringLiteral("/"));
// This machine, read from /proc/meminfo and the machine's CPU count (`root` for tests).
bool thisMachineSuits(const QString& root = QStringLiteral("/"));

}  // namespace LocalModelSuitability
