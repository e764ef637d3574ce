#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "App/SkinHandlers.h"
#include "UI/Windows/SkinPackageDialog.h"
#include "support/ScriptedPrompts.h"
#include "support/WorldFakes.h"

namespace {

// The package dialog's button that confirms, found by its role.
QPushButton* confirmButton(QFileDialog& d) {
    auto* box = d.findChild<QDialogButtonBox*>();
    if (!box) return nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// Where the entry `name` of `folder` shows in the dialog's list, once the dialog has read the whole
// folder (both entries) and the list stands still.
QPoint entryAt(QFileDialog& d, const QString& folder, const QString& name) {
    d.setDirectory(folder);
    auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    if (!model) return {};
    QRect last;
    int same = 0;
    const bool listed = QTest::qWaitFor(
        [&] {
            if (model->rowCount(model->index(folder)) < 2) return false;
            const QRect r = view->visualRect(model->index(folder + QLatin1Char('/') + name));
            same = (r.isValid() && r == last) ? same + 1 : 0;
            last = r;
            return same >= 3;
        },
        10000);
    return listed ? last.center() : QPoint();
}

// Runs `steps` on the next file dialog to come up, once it is up.
std::unique_ptr<QTimer> onNextDialog(std::function<void(QFileDialog&)> steps) {
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(20);
    QTimer* t = poll.get();
    QObject::connect(t, &QTimer::timeout, [t, steps = std::move(steps)] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        t->stop();
        steps(*d);
    });
    poll->start();
    return poll;
}

// The package dialog as the import command opens it, with `steps` run on it; what it chose.
std::optional<QString> choosePackageWith(std::function<void(QFileDialog&)> steps) {
    const auto armed = onNextDialog(std::move(steps));
    return SkinPackageDialog::choosePackage(QStringLiteral("Importa una skin"),
                                            QStringLiteral("Scegli una cartella-skin, un file .zip o .tarbikskin."),
                                            QStringLiteral("Importa"));
}

struct Packages {
    QTemporaryDir dir;
    Packages() {
        QDir(dir.path()).mkpath(QStringLiteral("vuota/dentro"));
        QFile zip(dir.path() + QStringLiteral("/pacco.zip"));
        zip.open(QIODevice::WriteOnly);
        zip.write("PK");
    }
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

}  // namespace

// The button keeps its prompt and takes the highlighted entry, a file or a folder that is no skin;
// a double click on a folder goes into it, as in any file dialog.
TEST(SkinPackageDialog, TheButtonTakesTheHighlightedEntryAndADoubleClickOpensAFolder) {
    Packages p;
    struct Case {
        QString entry;
        bool doubleClick;
        std::optional<QString> chosen;
    };
    const Case cases[] = {
        {QStringLiteral("vuota"), false, p.at(QStringLiteral("vuota"))},
        {QStringLiteral("pacco.zip"), false, p.at(QStringLiteral("pacco.zip"))},
        {QStringLiteral("vuota"), true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + (c.doubleClick ? " double click" : " button"));
        QString buttonText, openedFolder, highlighted;
        const auto chosen = choosePackageWith([&](QFileDialog& d) {
            auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
            const QPoint at = entryAt(d, p.dir.path(), c.entry);
            if (c.doubleClick) {
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                if (QTest::qWaitFor([&] { return d.directory().absolutePath() == p.at(c.entry); }, 5000))
                    openedFolder = d.directory().absolutePath();
                d.reject();
                return;
            }
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QPushButton* confirm = confirmButton(d);
            if (!confirm || !QTest::qWaitFor([&] { return confirm->isEnabled(); }, 5000)) return d.reject();
            buttonText = confirm->text();
            highlighted = d.selectedFiles().join(QLatin1Char(','));
            QTest::mouseClick(confirm, Qt::LeftButton);
            if (d.isVisible()) d.reject();
        });
        EXPECT_EQ(chosen.value_or("(none)"), c.chosen.value_or("(none)")) << "highlighted: " << highlighted.toStdString();
        if (c.doubleClick) EXPECT_EQ(openedFolder, p.at(c.entry));
        else EXPECT_EQ(buttonText, QStringLiteral("Importa"));
    }
}

// A folder that is no skin, highlighted in the dialog and confirmed, is refused by the import with
// the pet's own alert, as when it is dropped on the pet.
TEST(SkinPackageDialog, AWrongFolderChosenInTheDialogIsRefused) {
    Packages p;
    WorldHarness h;
    auto prompts = std::make_shared<ScriptedPrompts>();
    SkinHandlers::Hooks hooks;
    hooks.choosePackage = [&](const QString& title, const QString& message, const QString& prompt) {
        const auto armed = onNextDialog([&](QFileDialog& d) {
            auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, entryAt(d, p.dir.path(), QStringLiteral("vuota")));
            QPushButton* confirm = confirmButton(d);
            if (confirm && QTest::qWaitFor([&] { return confirm->isEnabled(); }, 5000)) QTest::mouseClick(confirm, Qt::LeftButton);
            if (d.isVisible()) d.reject();
        });
        return SkinPackageDialog::choosePackage(title, message, prompt);
    };
    SkinHandlers handlers(h.world(), prompts, hooks);
    handlers.importSkinDialog();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !handlers.importRunning() && !prompts->asked.empty(); }, 20000));
    EXPECT_EQ(prompts->asked[0].message, "Import annullato");
    EXPECT_EQ(prompts->asked[0].informative,
              "non sembra una skin: manca 'actions/' (e non è nemmeno un pacchetto cameo con 'cameo/') — import annullato.");
}
