#pragma once

#include <QObject>
#include <QStringList>

class AppDelegate;
class QSocketNotifier;
class QWidget;

// Opens and closes the program's windows on command, for the window memory benchmark
// (bench/window-memory.sh): with TARBIK_DEBUG_WINDOWS set to a named pipe, each line read from it
// is "open NAME [ARG]", "close", "say TEXT", "release" or "calendar-check" (the minute's calendar
// check comes at the next frame rather than up to a minute later, for the desktop tests that time
// it). Nothing happens without the variable.
class DebugWindowCommands : public QObject {
    Q_OBJECT
public:
    static void startIfAsked(AppDelegate* delegate);

private:
    DebugWindowCommands(AppDelegate* delegate, int fd);
    void readLines();
    void run(const QString& line);
    void open(const QString& name, const QString& arg);
    void closeOpened();

    AppDelegate* delegate_;
    int fd_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
    // The top-level windows shown before the last "open": "close" closes the others.
    QList<QWidget*> shownBefore_;
};
