#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;
class QTranslator;

// Qt's own texts (a text field's context menu, the standard buttons and dialogs) in Italian, like the
// rest of the program, from the translations installed with Qt. Without them they stay in English.
namespace QtTranslations {

// Installs Qt's Italian catalogue on `app`; the translator it installed (owned by `app`), or null
// when `folder` holds none.
QTranslator* installItalian(QCoreApplication& app,
                            const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace QtTranslations
