#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QMenu;

// The menu of the diary's backups, newest first, each named by when it was made; choosing one
// hands its path to `restore`. Without backups the menu says so in a disabled item.
namespace DiaryBackupsMenu {

// The item's title for a backup file: the local date and time of its name's Unix seconds, or the
// file name for an entry that carries none.
QString title(const QString& backupPath);
void fill(QMenu& menu, const QStringList& backups, std::function<void(const QString&)> restore);

}  // namespace DiaryBackupsMenu
