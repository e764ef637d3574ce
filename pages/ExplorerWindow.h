#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class PageView;
class PagesConnection;
class QLabel;
class QTabWidget;
class QTableWidget;
class QPlainTextEdit;

// The brain explorer: two tables with their details and six pages, all filled from what the pet
// sends. Only the galaxy and timeline pages talk back.
class ExplorerWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExplorerWindow(PagesConnection* link);

    // {"intents": [...], "canned": [...], "summary": "...", "pages": {"map": html, ...}}
    void fill(const QJsonObject& data);
    // Shows the window as it is and brings it to the front.
    void bringForward();
    PageView* view(const QString& name) const { return views_.value(name); }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QWidget* tableTab(QTableWidget*& table, QPlainTextEdit*& detail, const QStringList& headers, const QList<int>& widths,
                      const QString& hint, double share);
    void sendVisible(bool visible);

    PagesConnection* link_;
    QTabWidget* tabs_ = nullptr;
    QTableWidget *intentTable_ = nullptr, *cannedTable_ = nullptr;
    QPlainTextEdit *intentDetail_ = nullptr, *cannedDetail_ = nullptr;
    QLabel* summary_ = nullptr;
    QHash<QString, PageView*> views_;
    QJsonArray intents_, canned_;
};
