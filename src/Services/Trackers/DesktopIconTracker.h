#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

#include "Geometry/Rect.h"

class Clock;
class DesktopSource;

// The icons on the desktop, read in the background at most every 3 s. Without a way to read them
// (no file manager exposing its desktop) the list stays empty.
class DesktopIconTracker : public QObject {
    Q_OBJECT
public:
    DesktopIconTracker(std::shared_ptr<DesktopSource> source, const Clock& clock, QObject* parent = nullptr);

    void refreshIfNeeded(const Rect& screenFrame, const std::vector<Rect>& windowRects);

    const std::vector<Rect>& iconRects() const { return iconRects_; }
    bool hasAccessibility() const { return hasAccessibility_; }
    // Asks the desktop again whether its icons can be read, keeps and returns the answer.
    bool recheckAccessibility();
    bool isQuerying() const { return isQuerying_; }
    // Whether the desktop shows icons the pet cannot read: a file manager draws the desktop, files
    // lie in the Desktop folder, and not one of its icons can be read (the file manager does not
    // expose them, or the desktop's accessibility is off). Looks in the background, since the bus
    // may be slow; `answer` runs on the main thread, and only while the tracker lives.
    void checkUnreadableIcons(double screenHeight, std::function<void(bool)> answer);

    static constexpr double queryInterval = 3;

    // Drops icons whose centre lies inside a window and icons that repeat an earlier one (same
    // place to within 4 points and the same width); the first one wins and the order stays.
    static std::vector<Rect> visibleIcons(const std::vector<Rect>& raw, const std::vector<Rect>& windowRects);

signals:
    void measured();

private:
    std::shared_ptr<DesktopSource> source_;
    const Clock& clock_;
    std::vector<Rect> iconRects_;
    bool hasAccessibility_ = false;
    double lastQuery_ = -1000;
    bool isQuerying_ = false;
};
