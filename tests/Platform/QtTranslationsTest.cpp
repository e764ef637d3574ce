#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include "Platform/QtTranslations.h"

namespace {
// A text field's context menu as the user reads it: no mnemonic marks, no shortcut column.
QStringList contextMenuTexts() {
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        texts << a->text().section(u'\t', 0, 0).remove(u'&');
    }
    return texts;
}

QString cancelButtonText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
}
}  // namespace

TEST(QtTranslations, QtsOwnTextsSpeakItalianAndStayEnglishWithoutTheCatalogue) {
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    ASSERT_TRUE(QFile::exists(system + "/qtbase_it.qm")) << "qt6-translations-l10n is missing (scripts/setup)";
    struct Case {
        const char* name;
        QStringList files;  // copied from Qt's folder; empty: Qt's folder itself
        bool italian;
    };
    const Case cases[] = {
        {"Qt's own folder", {}, true},
        {"qtbase alone", {"qtbase_it.qm"}, true},
        // The gathering catalogue without one of its parts fails as a whole: qtbase's still serves.
        {"gathering catalogue missing a part", {"qt_it.qm", "qtbase_it.qm"}, true},
        {"no catalogue", {"qt_it.qm"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString& f : c.files) ASSERT_TRUE(QFile::copy(system + u'/' + f, dir.path() + u'/' + f));
        QTranslator* t = QtTranslations::installItalian(*qApp, c.files.isEmpty() ? system : dir.path());
        EXPECT_EQ(t != nullptr, c.italian);
        const QStringList menu = contextMenuTexts();
        if (c.italian) {
            for (const char* text : {"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Elimina", "Seleziona tutto"})
                EXPECT_TRUE(menu.contains(QString::fromUtf8(text))) << text << " not in " << menu.join(", ").toStdString();
            EXPECT_EQ(cancelButtonText(), QStringLiteral("Annulla"));
        } else {
            EXPECT_TRUE(menu.contains(QStringLiteral("Paste"))) << menu.join(", ").toStdString();
            EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
        }
        if (t) QCoreApplication::removeTranslator(t);
        delete t;
    }
}
