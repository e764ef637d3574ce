#include "UI/Windows/SkinPackageDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/Windows/DialogStacking.h"

namespace {

bool isSkinFolder(const QString& path) {
    const QFileInfo f(path);
    return f.isDir() && (QFileInfo(path + QStringLiteral("/actions")).isDir() || QFileInfo(path + QStringLiteral("/cameo")).isDir());
}

// A file dialog that also takes a skin folder: choosing one (or standing inside it) and confirming
// picks the folder instead of opening it.
class PackageFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString chosen;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        const QString picked = files.size() == 1 ? files.first() : QString();
        if (!picked.isEmpty() && isSkinFolder(picked)) {
            chosen = picked;
            QDialog::accept();
            return;
        }
        if ((picked.isEmpty() || QFileInfo(picked).absoluteFilePath() == directory().absolutePath()) &&
            isSkinFolder(directory().absolutePath())) {
            chosen = directory().absolutePath();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !picked.isEmpty() && QFileInfo(picked).isFile()) chosen = picked;
    }
};

}  // namespace

namespace SkinPackageDialog {

std::optional<QString> choosePackage(const QString& title, const QString& message, const QString& prompt) {
    PackageFileDialog dialog(nullptr, title + QStringLiteral(" — ") + message);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, prompt);
    dialog.setDirectory(QDir::homePath());
    DialogStacking::prepare(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    if (!dialog.chosen.isEmpty()) return dialog.chosen;
    const QStringList files = dialog.selectedFiles();
    if (files.size() != 1) return std::nullopt;
    return files.first();
}

std::optional<int> chooseFromList(const QString& message, const QString& informative, const QStringList& buttons,
                                  const QStringList& titles) {
    QDialog dialog;
    dialog.setWindowTitle(message);
    auto* layout = new QVBoxLayout(&dialog);
    auto* head = new QLabel(QStringLiteral("<b>%1</b>").arg(message.toHtmlEscaped()));
    layout->addWidget(head);
    layout->addWidget(new QLabel(informative));
    auto* combo = new QComboBox;
    combo->addItems(titles);
    combo->setFixedSize(280, 24);
    layout->addWidget(combo);
    auto* box = new QDialogButtonBox;
    QPushButton* yes = box->addButton(buttons.value(0, QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    box->addButton(buttons.value(1, QStringLiteral("Annulla")), QDialogButtonBox::RejectRole);
    yes->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    DialogStacking::prepare(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return combo->currentIndex();
}

}  // namespace SkinPackageDialog
