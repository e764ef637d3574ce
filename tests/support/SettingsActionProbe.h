#pragma once

#include <functional>

#include <QObject>
#include <QStringList>

// Receives settings controls' actions by name, as the application's handlers would, and notes them.
class SettingsActionProbe : public QObject {
    Q_OBJECT
public:
    QStringList calls;
    // Runs the real handler's work after the calendar request is noted, when set.
    std::function<void()> onCalendarRequest;
    // Runs the real switch's work after it is noted, when set.
    std::function<void()> onSetBackendOllama;
    // Runs the real brain choice after it is noted, when set.
    std::function<void(const QString&)> onPickBackend;
public slots:
    void flip() { calls << QStringLiteral("flip"); }
    void pick(const QString& id) { calls << QStringLiteral("pick ") + id; }
    void setOn(bool on) { calls << (on ? QStringLiteral("on") : QStringLiteral("off")); }
    void pickBackend(const QString& id) {
        calls << QStringLiteral("pickBackend ") + id;
        if (onPickBackend) onPickBackend(id);
    }
    void promptAccessibility() { calls << QStringLiteral("promptAccessibility"); }
    void requestCalendarAccess() {
        calls << QStringLiteral("requestCalendarAccess");
        if (onCalendarRequest) onCalendarRequest();
    }
    void setBackendOllama() {
        calls << QStringLiteral("setBackendOllama");
        if (onSetBackendOllama) onSetBackendOllama();
    }
    void presentOllamaInstallDialog() { calls << QStringLiteral("presentOllamaInstallDialog"); }
    void pickWorkerCLI(const QString& id) { calls << QStringLiteral("pickWorkerCLI ") + id; }
};
