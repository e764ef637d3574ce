#include "Services/Trackers/DesktopIconTracker.h"

#include <cmath>
#include <set>

#include <QCoreApplication>
#include <QDirIterator>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include "Platform/Clock.h"
#include "Platform/DesktopSource.h"

DesktopIconTracker::DesktopIconTracker(std::shared_ptr<DesktopSource> source, const Clock& clock, QObject* parent)
    : QObject(parent), source_(std::move(source)), clock_(clock), hasAccessibility_(source_->desktopIconsReadable()) {}

bool DesktopIconTracker::recheckAccessibility() {
    hasAccessibility_ = source_->desktopIconsReadable();
    return hasAccessibility_;
}

namespace {

// What a file manager shows on the desktop: the entries of the Desktop folder, hidden ones aside.
bool desktopFolderHasFiles() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty()) return false;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return it.hasNext();
}

}  // namespace

void DesktopIconTracker::checkUnreadableIcons(double screenHeight, std::function<void(bool)> answer) {
    QPointer<DesktopIconTracker> weak(this);
    std::shared_ptr<DesktopSource> source = source_;
    (void)QtConcurrent::run([weak, source, screenHeight, answer = std::move(answer)] {
        // Without a desktop window no file manager draws the desktop: no icons, nothing to ask for.
        const bool unreadable = source->desktopWindowShown() && desktopFolderHasFiles() &&
                                source->queryDesktopIcons(screenHeight).empty();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, answer, unreadable] {
                if (weak) answer(unreadable);
            },
            Qt::QueuedConnection);
    });
}

void DesktopIconTracker::refreshIfNeeded(const Rect& screenFrame, const std::vector<Rect>& windowRects) {
    const double now = clock_.now();
    if (now - lastQuery_ < queryInterval || isQuerying_) return;
    lastQuery_ = now;
    if (!hasAccessibility_) {
        hasAccessibility_ = source_->desktopIconsReadable();
        if (!hasAccessibility_) {
            iconRects_.clear();
            return;
        }
    }
    isQuerying_ = true;
    QPointer<DesktopIconTracker> weak(this);
    std::shared_ptr<DesktopSource> source = source_;
    const double height = screenFrame.height();
    (void)QtConcurrent::run([weak, source, height, windowRects] {
        std::vector<Rect> rects = visibleIcons(source->queryDesktopIcons(height), windowRects);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, rects = std::move(rects)] {
                if (!weak) return;
                weak->iconRects_ = rects;
                weak->isQuerying_ = false;
                emit weak->measured();
            },
            Qt::QueuedConnection);
    });
}

std::vector<Rect> DesktopIconTracker::visibleIcons(const std::vector<Rect>& raw, const std::vector<Rect>& windowRects) {
    std::vector<Rect> out;
    std::set<QString> seen;
    for (const Rect& r : raw) {
        bool covered = false;
        for (const Rect& w : windowRects)
            if (w.contains(r.center())) {
                covered = true;
                break;
            }
        if (covered) continue;
        const QString key = QStringLiteral("%1_%2_%3")
                                .arg(static_cast<long long>(std::trunc(r.minX() * 0.25)))
                                .arg(static_cast<long long>(std::trunc(r.minY() * 0.25)))
                                .arg(static_cast<long long>(std::trunc(r.width())));
        if (!seen.insert(key).second) continue;
        out.push_back(r);
    }
    return out;
}
