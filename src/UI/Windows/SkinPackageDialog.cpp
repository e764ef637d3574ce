#include "UI/Windows/SkinPackageDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "UI/Windows/DialogStacking.h"

namespace {

bool isSkinFolder(const QString& path) {
    const QFileInfo f(path);
    return f.isDir() && (QFileInfo(path + QStringLiteral("/actions")).isDir() || QFileInfo(path + QStringLiteral("/cameo")).isDir());
}

// A file dialog that chooses files and folders alike. The dialog's own accept button turns into
// "Apri" on a highlighted folder and goes into it, so a folder could never be chosen: it gives way
// to a button that keeps the prompt and takes what is highlighted, file or folder. A double click
// still goes into a folder; with nothing highlighted, the skin folder the dialog stands in is taken.
class PackageFileDialog final : public QFileDialog {
public:
    PackageFileDialog(const QString& caption, const QString& prompt) : QFileDialog(nullptr, caption) {
        setOption(QFileDialog::DontUseNativeDialog, true);
        setFileMode(QFileDialog::ExistingFile);
        auto* box = findChild<QDialogButtonBox*>();
        if (!box) return;
        if (QPushButton* open = box->button(QDialogButtonBox::Open)) {
            box->removeButton(open);
            open->deleteLater();
        }
        choose_ = box->addButton(prompt, QDialogButtonBox::AcceptRole);
        choose_->setDefault(true);
        // Queued: the dialog updates what is selected after it tells of the change.
        connect(this, &QFileDialog::currentChanged, this, &PackageFileDialog::updateChoose, Qt::QueuedConnection);
        connect(this, &QFileDialog::directoryEntered, this, &PackageFileDialog::updateChoose, Qt::QueuedConnection);
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            connect(name, &QLineEdit::textChanged, this, &PackageFileDialog::updateChoose, Qt::QueuedConnection);
        updateChoose();
    }
    QString chosen;

protected:
    void accept() override {
        const QStringList files = selectedFiles();
        const QString picked = files.size() == 1 ? files.first() : QString();
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // ".." typed in the name field goes up, as in any file dialog.
        const bool up = name && name->text() == QLatin1String("..");
        if (!up && !picked.isEmpty() && QFileInfo(picked).isDir()) {
            // Any folder: the import says so when it is no skin.
            chosen = picked;
            QDialog::accept();
            return;
        }
        if (picked.isEmpty() && isSkinFolder(directory().absolutePath())) {
            chosen = directory().absolutePath();
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
        if (result() == QDialog::Accepted && !picked.isEmpty() && QFileInfo(picked).isFile()) chosen = picked;
    }

private:
    void updateChoose() {
        if (choose_) choose_->setEnabled(!selectedFiles().isEmpty() || isSkinFolder(directory().absolutePath()));
    }

    QPushButton* choose_ = nullptr;
};

}  // namespace

namespace SkinPackageDialog {

std::optional<QString> choosePackage(const QString& title, const QString& message, const QString& prompt) {
    PackageFileDialog dialog(title + QStringLiteral(" — ") + message, prompt);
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
