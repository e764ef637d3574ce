#pragma once

#include <optional>

#include <QObject>
#include <QPoint>

class QMenu;
class QSystemTrayIcon;
class StatusPanelController;

// The program's permanent handle in the panel's notification area: an icon of the pet that asks
// for the status panel on a left or right click. Without a notification area it logs once and
// stays hidden.
class StatusTray : public QObject {
    Q_OBJECT
public:
    explicit StatusTray(QObject* parent = nullptr);
    ~StatusTray() override;

    void show();
    bool isVisible() const;
    // Pops `menu` up next to the icon (or at the pointer when the area gives no place).
    void popUp(QMenu* menu);
    // Where a panel opened from the icon hangs: under the icon, or at the pointer when the area
    // gives no place.
    QPoint anchor() const;
    // Whether a global point lies on the icon: its place in the area, or, where the area draws the
    // icon itself and gives no place, an icon's size around where it was last clicked.
    bool covers(QPoint global) const;
    // The open panel holds the pointer, so a right click on the icon reaches the panel and only
    // closes it: from now on such a click also asks for the program's menu, once the panel is gone.
    void takeRightClicksFrom(StatusPanelController* panel);

signals:
    void clicked();
    // A right click: the program's menu.
    void contextClicked();

private:
    QSystemTrayIcon* icon_;
    // Where the pointer was at the icon's last click (global).
    std::optional<QPoint> lastClick_;
};
