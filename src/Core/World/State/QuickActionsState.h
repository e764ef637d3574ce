#pragma once

#include <memory>

class QProcess;

// The keep-awake child (systemd-inhibit holding an idle and sleep lock) while the user wants the
// computer awake. Ends the child's whole process group when dropped.
class KeepAwakeProcess {
public:
    explicit KeepAwakeProcess(std::unique_ptr<QProcess> process);
    ~KeepAwakeProcess();
    KeepAwakeProcess(const KeepAwakeProcess&) = delete;
    KeepAwakeProcess& operator=(const KeepAwakeProcess&) = delete;
    bool isRunning() const;
    void terminate();

private:
    std::unique_ptr<QProcess> process_;
};

struct QuickActionsState {
    std::unique_ptr<KeepAwakeProcess> caffeinateProcess;
};
