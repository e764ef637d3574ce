#include "Core/World/State/AmbientState.h"

#include <QCoreApplication>

std::set<QString> AmbientState::defaultBlocklist() {
    QString own = QCoreApplication::organizationDomain();
    if (own.isEmpty()) own = QStringLiteral("tarbik");
    return {own, QStringLiteral("com.apple.Terminal"), QStringLiteral("com.googlecode.iterm2"),
            QStringLiteral("com.apple.systempreferences"), QStringLiteral("com.apple.finder")};
}
