// Process entry: a diagnostic switch anywhere in the arguments runs its mode and exits; otherwise
// the pet starts.
#include <QApplication>
#include <QCoreApplication>

#include "App/SwitchDispatcher.h"

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    if (const auto code = SwitchDispatcher::runIfSwitch(argc, argv, args)) return *code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarbik"));
    QApplication::setOrganizationName(QStringLiteral("Gorvantile"));
    QApplication::setQuitOnLastWindowClosed(false);
    return SwitchDispatcher::runApplication(app);
}
