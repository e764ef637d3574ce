#include "PageView.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "PageScheme.h"

namespace {
// Gives the page window.webkit.messageHandlers.<name>.postMessage(...): the messages wait until
// the channel is ready, then go out in order as JSON text.
QString pageShim(const QStringList& handlers) {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString js = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    js += QStringLiteral(
        "\n(function(){var queue=[],bridge=null,handlers={};"
        "function mk(n){return {postMessage:function(m){var s=JSON.stringify(m);if(bridge)bridge.post(n,s);else queue.push([n,s]);}};}");
    for (const QString& h : handlers) js += QStringLiteral("handlers['%1']=mk('%1');").arg(h);
    js += QStringLiteral(
        "window.webkit={messageHandlers:handlers};"
        "new QWebChannel(qt.webChannelTransport,function(ch){bridge=ch.objects.bridge;"
        "queue.forEach(function(q){bridge.post(q[0],q[1]);});queue=[];});})();");
    return js;
}

// The web inspector of one page, in a window of its own. Closed, it lets the page go, and the
// engine's helper processes of the inspector end with it.
class PageInspectorWindow : public QWidget {
public:
    PageInspectorWindow(QWebEnginePage* inspected, const QString& title, QWidget* owner)
        : QWidget(owner, Qt::Window), inspected_(inspected) {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(title);
        resize(900, 600);
        auto* tools = new QWebEngineView(this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tools);
        inspected->setDevToolsPage(tools->page());
    }
    ~PageInspectorWindow() override {
        if (inspected_) inspected_->setDevToolsPage(nullptr);
    }

private:
    QPointer<QWebEnginePage> inspected_;
};
}  // namespace

PageView::PageView(QString window, QString view, QStringList handlers, QWidget* parent)
    : QWebEngineView(parent), window_(std::move(window)), view_(std::move(view)) {
    QWebEngineSettings* s = page()->settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    connect(this, &QWebEngineView::loadFinished, this, &PageView::loadedPage);
    if (handlers.isEmpty()) return;
    auto* channel = new QWebChannel(page());
    channel->registerObject(QStringLiteral("bridge"), new PageBridge(handlers, this));
    page()->setWebChannel(channel);
    QWebEngineScript script;
    script.setName(QStringLiteral("tarbik-shim"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(pageShim(handlers));
    page()->scripts().insert(script);
}

PageView::~PageView() {
    // The inspector goes first, while the page it looks at is still there.
    delete inspector_.data();
}

void PageView::allowInspector() {
    if (inspectable_) return;
    inspectable_ = true;
    // Once the inspector has a page, the engine's own menu entry inspects the element under the
    // pointer into it: its window comes forward, also after the user closed it.
    connect(page()->action(QWebEnginePage::InspectElement), &QAction::triggered, this, [this] {
        if (inspector_) {
            inspector_->show();
            inspector_->raise();
            inspector_->activateWindow();
        }
    });
}

void PageView::contextMenuEvent(QContextMenuEvent* e) {
    if (!inspectable_) {
        QWebEngineView::contextMenuEvent(e);
        return;
    }
    QMenu* menu = createStandardContextMenu();
    QAction* engineInspect = page()->action(QWebEnginePage::InspectElement);
    // Without an inspector the engine leaves its entry out: ours opens one under the same name.
    if (!menu->actions().contains(engineInspect)) {
        menu->addSeparator();
        menu->addAction(engineInspect->text(), this, &PageView::openInspector);
    }
    menu->popup(e->globalPos());
}

void PageView::openInspector() {
    // Owned by the view, so it closes with the page it inspects.
    if (!inspector_) inspector_ = new PageInspectorWindow(page(), QStringLiteral("🔍 Ispeziona: ") + view_, this);
    inspector_->show();
    inspector_->raise();
    inspector_->activateWindow();
    if (lastContextMenuRequest()) page()->triggerAction(QWebEnginePage::InspectElement);
}

void PageView::showHtml(const QString& html) { load(PageScheme::shared().put(window_ + u'/' + view_, html)); }

PageBridge::PageBridge(QStringList handlers, PageView* view) : QObject(view), handlers_(std::move(handlers)), view_(view) {}

void PageBridge::post(const QString& handler, const QString& json) {
    // Only the names this view was given, only objects, and nothing huge.
    if (!handlers_.contains(handler) || json.size() > 64 * 1024) return;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject()) return;
    emit view_->posted(handler, doc.object());
}
