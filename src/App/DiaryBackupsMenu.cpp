#include "App/DiaryBackupsMenu.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>

namespace DiaryBackupsMenu {

QString title(const QString& backupPath) {
    static const QRegularExpression stamped(QStringLiteral(R"(^tarbik\.md\.(\d{1,12})\.bak$)"));
    const QString name = QFileInfo(backupPath).fileName();
    const auto m = stamped.match(name);
    if (!m.hasMatch()) return name;
    const QDateTime when = QDateTime::fromSecsSinceEpoch(m.captured(1).toLongLong()).toLocalTime();
    return QStringLiteral("📔 ") + when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

void fill(QMenu& menu, const QStringList& backups, std::function<void(const QString&)> restore) {
    menu.clear();
    if (backups.isEmpty()) {
        menu.addAction(QStringLiteral("nessun backup del diario"))->setEnabled(false);
        return;
    }
    for (const QString& path : backups) {
        QAction* item = menu.addAction(title(path));
        item->setData(path);
        QObject::connect(item, &QAction::triggered, &menu, [restore, path] { restore(path); });
    }
}

}  // namespace DiaryBackupsMenu
