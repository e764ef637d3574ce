// tarbik-pages: the pet's web pages in a program of their own. The pet starts it when a page is
// needed and it ends when its last window closes or the pet goes away.

#include <QApplication>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWebEnginePage>

#include "ExplorerWindow.h"
#include "PageScheme.h"
#include "PageView.h"
#include "PageWindow.h"
#include "Placement.h"
#include "PagesConnection.h"
#include "Platform/QtTranslations.h"

namespace {
PageView* pagesFindView(QPointer<ExplorerWindow> explorer, const QHash<QString, QPointer<PageWindow>>& pages,
                        const QString& window, const QString& view) {
    if (window == u"explorer") return explorer ? explorer->view(view) : nullptr;
    const QPointer<PageWindow> w = pages.value(window);
    return w ? w->view() : nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PageScheme::registerScheme();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tarbik-pages"));
    // The pages' dialogs (a script's alert or question, a file chooser) speak Italian like the pet.
    QtTranslations::installItalian(app);
    const QStringList args = app.arguments();
    const int at = int(args.indexOf(QStringLiteral("--socket")));
    if (at < 0 || at + 1 >= args.size()) {
        fprintf(stderr, "tarbik-pages: started by the pet only (--socket missing)\n");
        return 2;
    }
    PageScheme::shared();
    PagesConnection link;
    if (!link.open(args[at + 1], qEnvironmentVariable("TARBIK_PAGES_TOKEN"))) {
        fprintf(stderr, "tarbik-pages: the pet is not listening\n");
        return 1;
    }
    // The windows are the program's reason to live; without the pet there is nothing to show.
    QObject::connect(&link, &PagesConnection::lost, &app, &QApplication::quit);

    QPointer<ExplorerWindow> explorer;
    QHash<QString, QPointer<PageWindow>> pages;
    QObject::connect(&link, &PagesConnection::received, &app, [&](const QJsonObject& m) {
        const QString type = m.value(QStringLiteral("type")).toString();
        const QString window = m.value(QStringLiteral("window")).toString();
        if (type == u"quit") {
            app.quit();
        } else if (type == u"explorer") {
            // Only the pet's "open" shows the window. A refresh fills the window there is: one the
            // user closed (a refresh may cross the close) is neither made again nor shown.
            const bool open = m.value(QStringLiteral("show")).toBool();
            if (!open && !explorer) return;
            if (!explorer) explorer = new ExplorerWindow(&link);
            explorer->fill(m);
            if (open) explorer->bringForward();
        } else if (type == u"raise") {
            // The pet asks for the window it showed, as the user left it. Closed meanwhile, it is
            // not there: the pet hears so and shows it afresh.
            if (window != u"explorer") return;
            if (!explorer) {
                link.send({{QStringLiteral("type"), QStringLiteral("missing")}, {QStringLiteral("window"), window}});
                return;
            }
            explorer->bringForward();
        } else if (type == u"page") {
            QPointer<PageWindow> w = pages.value(window);
            if (!w) {
                w = new PageWindow(window, &link);
                pages.insert(window, w);
                const QJsonArray size = m.value(QStringLiteral("size")).toArray();
                if (size.size() == 2) w->resize(size[0].toInt(900), size[1].toInt(700));
                Placement::centreOnScreen(w);
            }
            w->setWindowTitle(m.value(QStringLiteral("title")).toString());
            w->view()->showHtml(m.value(QStringLiteral("html")).toString());
            w->show();
            w->raise();
            w->activateWindow();
        } else if (type == u"load") {
            if (PageView* v = pagesFindView(explorer, pages, window, m.value(QStringLiteral("view")).toString()))
                v->showHtml(m.value(QStringLiteral("html")).toString());
        } else if (type == u"eval") {
            if (PageView* v = pagesFindView(explorer, pages, window, m.value(QStringLiteral("view")).toString()))
                v->page()->runJavaScript(m.value(QStringLiteral("js")).toString());
        } else if (type == u"probe") {
            // A question about a page (tests, diagnostics): the answer comes back as text.
            const QString id = m.value(QStringLiteral("id")).toString();
            PageView* v = pagesFindView(explorer, pages, window, m.value(QStringLiteral("view")).toString());
            if (!v) {
                link.send({{QStringLiteral("type"), QStringLiteral("probed")}, {QStringLiteral("id"), id}});
                return;
            }
            v->page()->runJavaScript(m.value(QStringLiteral("js")).toString(), [&link, id](const QVariant& result) {
                link.send({{QStringLiteral("type"), QStringLiteral("probed")}, {QStringLiteral("id"), id},
                           {QStringLiteral("result"), result.toString()}});
            });
        }
    });
    return app.exec();
}
