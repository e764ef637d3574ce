#pragma once

#include <QObject>

class QWidget;

// Logs, once, how long after the process started the pet's first frame was painted: the cold-start
// figure the start-up benchmark reads (debug level of tarbik.FirstFrameProbe).
class FirstFrameProbe : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameProbe(QWidget* view);
    // Milliseconds since the process started, from the kernel's record of its start; -1 when the
    // kernel does not say.
    static double millisecondsSinceProcessStart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameShown();

    QWidget* view_;
    bool done_ = false;
};
