#include "Platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "Platform/Log.h"

TARBIK_DEFINE_LOG(lcQtTranslations, "qttranslations")

QTranslator* QtTranslations::installItalian(QCoreApplication& app, const QString& folder) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    auto* translator = new QTranslator(&app);
    // "qt" gathers every Qt module's catalogue and fails as a whole when one of them is missing;
    // the widgets' texts are all in qtbase's.
    const QString prefix = QStringLiteral("_");
    if (translator->load(italian, QStringLiteral("qt"), prefix, folder) ||
        translator->load(italian, QStringLiteral("qtbase"), prefix, folder)) {
        app.installTranslator(translator);
        return translator;
    }
    delete translator;
    qCInfo(lcQtTranslations).noquote() << "QtTranslations: Qt's Italian texts are not in" << folder
                                        << "(package qt6-translations-l10n): its menus and buttons stay in English";
    return nullptr;
}
