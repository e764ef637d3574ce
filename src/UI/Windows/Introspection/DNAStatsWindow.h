#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class DNABarsView;
class World;

// The pet's 17 realm weights as live bars, refreshed every second while the window is shown.
class DNAStatsWindow : public QWidget {
    Q_OBJECT
public:
    static DNAStatsWindow* show(World* world);
    static DNAStatsWindow* current();

    explicit DNAStatsWindow(World* world);

    DNABarsView* chart() const { return chart_; }
    QTimer* liveTimer() { return &timer_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    DNABarsView* chart_ = nullptr;
    QTimer timer_;
};
