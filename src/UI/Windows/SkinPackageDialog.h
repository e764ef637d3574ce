#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The dialogs of the skin commands: choosing a package (a skin folder, a .zip or .tarbikskin file)
// and choosing an imported skin from a pop-up list. Modal, main thread.
namespace SkinPackageDialog {

// The chosen file or skin folder; nothing when cancelled.
std::optional<QString> choosePackage(const QString& title, const QString& message, const QString& prompt);
// The row chosen with the first button; nothing for the second or a closed dialog.
std::optional<int> chooseFromList(const QString& message, const QString& informative, const QStringList& buttons,
                                  const QStringList& titles);

}  // namespace SkinPackageDialog
