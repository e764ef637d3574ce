#include "Core/World/State/AmbientState.h"

#include <QCoreApplication>

#include "Services/Copilot/AXReader.h"

std::set<QString> AmbientState::defaultBlocklist() {
    QString own = QCoreApplication::organizationDomain();
    if (own.isEmpty()) own = QStringLiteral("tarbik");
    // The reader's own list names this desktop's terminals, settings programs and file managers.
    std::set<QString> list{own};
    for (const QString& name : AXReader::neverRead()) list.insert(name);
    return list;
}
