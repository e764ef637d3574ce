#include "App/DebugWindowCommands.h"

#include <fcntl.h>
#include <unistd.h>

#include <limits>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>

#include "App/AppDelegate.h"
#include "Core/World/World.h"
#include "Platform/FreedMemory.h"
#include "Platform/Log.h"
#include "UI/Windows/InteractionView.h"
#include "UI/Windows/Settings/SettingsWindow.h"
#include "UI/Windows/StatusPanel/StatusPanelController.h"

TARBIK_DEFINE_LOG(lcDebugWindows, "DebugWindowCommands")

void DebugWindowCommands::startIfAsked(AppDelegate* delegate) {
    const QString path = qEnvironmentVariable("TARBIK_DEBUG_WINDOWS");
    if (path.isEmpty() || !delegate) return;
    // Read and write, so the pipe never reads as closed between two writers.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcDebugWindows).noquote() << "DebugWindowCommands: cannot open" << path;
        return;
    }
    new DebugWindowCommands(delegate, fd);
}

DebugWindowCommands::DebugWindowCommands(AppDelegate* delegate, int fd)
    : QObject(delegate), delegate_(delegate), fd_(fd), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &DebugWindowCommands::readLines);
    qCInfo(lcDebugWindows).noquote() << "DebugWindowCommands: listening";
}

void DebugWindowCommands::readLines() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        pending_.append(buffer, n);
    }
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty()) run(line);
    }
}

void DebugWindowCommands::run(const QString& line) {
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    qCInfo(lcDebugWindows).noquote() << "DebugWindowCommands:" << line;
    if (verb == QLatin1String("open")) {
        open(rest.section(QLatin1Char(' '), 0, 0), rest.section(QLatin1Char(' '), 1));
    } else if (verb == QLatin1String("close")) {
        closeOpened();
    } else if (verb == QLatin1String("say")) {
        if (World* w = delegate_->world()) w->sendUserChat(rest);
    } else if (verb == QLatin1String("release")) {
        FreedMemory::release();
    } else if (verb == QLatin1String("calendar-check")) {
        // Whatever the frame time adds, the minute is up: the next frame runs the check as usual.
        if (World* w = delegate_->world()) w->calendar.calendarCheckAccum = std::numeric_limits<double>::infinity();
    }
}

void DebugWindowCommands::open(const QString& name, const QString& arg) {
    shownBefore_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shownBefore_.append(w);
    AppDelegate& d = *delegate_;
    if (name == QLatin1String("chat")) d.openChatHistory();
    else if (name == QLatin1String("settings")) {
        d.openSettingsWindow();
        if (SettingsWindow* s = SettingsWindow::current(); s && !arg.isEmpty()) s->selectSection(arg.toInt());
    } else if (name == QLatin1String("petstatus")) d.openPetStatusWindow();
    else if (name == QLatin1String("dna")) d.openDNAStats();
    else if (name == QLatin1String("diary")) d.openDiario();
    else if (name == QLatin1String("memory")) d.openMemoryPicker();
    else if (name == QLatin1String("brain")) d.openBrainExplorer();
    else if (name == QLatin1String("wrapped")) d.openTarbikWrapped();
    else if (name == QLatin1String("help")) d.openHelpPicker();
    else if (name == QLatin1String("clipboard")) d.openClipboardPicker();
    else if (name == QLatin1String("panel")) d.toggleStatusPanel("debug command");
    else if (name == QLatin1String("ring")) d.showPetActionMenu();
    else if (name == QLatin1String("appmenu")) d.showAppMenu();
    else if (name == QLatin1String("wizard")) d.restartOnboarding();
    else if (name == QLatin1String("dropmenu")) {
        if (d.interactionView()) d.interactionView()->showDroppedFilesMenu({QUrl::fromLocalFile(arg.isEmpty() ? QDir::homePath() : arg)});
    } else if (name == QLatin1String("ambient")) {
        if (World* w = d.world()) {
            w->ambient.pendingAmbientIdea = AmbientIdea::Idea{QStringLiteral("azione"), 1.0, QStringLiteral("riassumi"),
                                                              QStringLiteral("Quell indice nel while può sforare.")};
            d.showAmbientPanel();
        }
    } else {
        qCWarning(lcDebugWindows).noquote() << "DebugWindowCommands: no window named" << name;
    }
}

void DebugWindowCommands::closeOpened() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        // The status panel closes only when asked by name: a bare close is what going inactive sends.
        if (auto* panel = qobject_cast<StatusPanelController*>(popup)) panel->closePanel("debug command");
        else popup->close();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !shownBefore_.contains(w) && !w->inherits("BubbleWindow") && !w->inherits("OverlayWindow"))
            w->close();
}
