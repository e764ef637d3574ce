#pragma once

#include <QObject>
#include <QPoint>

class QMenu;
class QSystemTrayIcon;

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

signals:
    void clicked();
    // A right click: the program's menu.
    void contextClicked();

private:
    QSystemTrayIcon* icon_;
};
