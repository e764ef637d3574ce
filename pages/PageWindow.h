#pragma once

#include <QWidget>

class PageView;
class PagesConnection;

// A window with one page: the life story (reloaded with Ctrl+R) or a saved snapshot.
class PageWindow : public QWidget {
    Q_OBJECT
public:
    PageWindow(const QString& id, PagesConnection* link);
    PageView* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QString id_;
    PagesConnection* link_;
    PageView* view_;
};
