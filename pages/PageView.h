#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWebEngineView>

class PageBridge;

// One web view showing a page of the pet. Views that talk back get a channel whose small shim gives
// the page the message handlers it posts to, so the pages keep their own text.
class PageView : public QWebEngineView {
    Q_OBJECT
public:
    // `handlers`: the names the page may post to (empty: the page cannot talk back).
    PageView(QString window, QString view, QStringList handlers, QWidget* parent = nullptr);

    ~PageView() override;

    void showHtml(const QString& html);
    QString window() const { return window_; }
    QString view() const { return view_; }
    // The page's context menu also offers the web inspector, in a window of its own.
    void allowInspector();

signals:
    void posted(const QString& handler, const QJsonObject& body);
    void loadedPage(bool ok);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void openInspector();

    QString window_, view_;
    bool inspectable_ = false;
    QPointer<QWidget> inspector_;
};

// What a page's script reaches through the channel.
class PageBridge : public QObject {
    Q_OBJECT
public:
    PageBridge(QStringList handlers, PageView* view);
    Q_INVOKABLE void post(const QString& handler, const QString& json);

private:
    QStringList handlers_;
    PageView* view_;
};
