#include "PageWindow.h"

#include <QCloseEvent>
#include <QJsonObject>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include "PageView.h"
#include "PagesConnection.h"

PageWindow::PageWindow(const QString& id, PagesConnection* link) : QWidget(nullptr, Qt::Window), id_(id), link_(link) {
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new PageView(id, QStringLiteral("page"), {}, this);
    // The window's own colour until the page paints. Not a transparent page: the web engine then
    // leaves a freshly opened window blank until it is resized.
    view_->page()->setBackgroundColor(palette().color(QPalette::Window));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
    // Ctrl+R (with or without Alt) asks the pet for a fresh page; Ctrl+Shift+R is not a reload.
    for (const char* keys : {"Ctrl+R", "Ctrl+Alt+R"}) {
        auto* reload = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
        connect(reload, &QShortcut::activated, this, [this] {
            link_->send({{QStringLiteral("type"), QStringLiteral("reload")}, {QStringLiteral("window"), id_}});
        });
    }
    connect(view_, &PageView::loadedPage, this, [this](bool ok) {
        link_->send({{QStringLiteral("type"), QStringLiteral("loaded")}, {QStringLiteral("window"), id_},
                     {QStringLiteral("view"), QStringLiteral("page")}, {QStringLiteral("ok"), ok}});
    });
}

void PageWindow::closeEvent(QCloseEvent* e) {
    link_->send({{QStringLiteral("type"), QStringLiteral("closed")}, {QStringLiteral("window"), id_}});
    QWidget::closeEvent(e);
}
