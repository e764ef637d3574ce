#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QPointF>
#include <QUrl>
#include <QWidget>

#include "Geometry/Point.h"
#include "Geometry/Rect.h"

class OverlayWindow;
class QMenu;
class World;

// The touchable part of the overlay: a transparent widget that sits over the pet's body and takes
// the mouse and file drops landing on it, while the rest of the overlay lets every click through.
// A press and drag carries the pet, a double click asks for the pie menu, an Alt-release pins the
// dropped pet, and local files dropped into its open mouth open the dropped-files menu. The world
// does the real work; this view only translates gestures. Main thread only.
class InteractionView : public QWidget {
    Q_OBJECT
public:
    // What the dropped-files dialogs ask for: the instruction text, nothing when cancelled.
    struct TextRequest {
        QString message;
        QString informative;
        QString confirm;
    };
    using TextAsker = std::function<std::optional<QString>(const TextRequest&)>;

    explicit InteractionView(QWidget* parent = nullptr);

    // The body with a 6 pt margin for a pet at `pet` (the feet on a floor, the hands on a
    // ceiling) of body radius `r`, in world coordinates.
    static Rect interactionRect(Point pet, double r, bool onCeiling);
    // The first 57 characters and "…" when the names joined make more than 60.
    static QString droppedFilesHeader(const QList<QUrl>& urls);
    // Local files only, in order; nothing when any URL is not a local file (or there is none).
    static std::optional<QList<QUrl>> acceptableDrop(const QList<QUrl>& urls);

    QPointer<World> world;
    // The window whose input area follows the pet; this view is its child.
    QPointer<OverlayWindow> ownerWindow;
    // Opens the pie menu.
    std::function<void()> doubleClickHandler;
    // Whether dropped audio can be transcribed; the two transcription items show only then.
    std::function<bool()> transcribeEnabled;
    // The modal text dialog; replaceable in tests.
    TextAsker askText;
    // Imports a skin package (a folder, a .zip or .tarbikskin file); offered for one such item.
    std::function<void(const QString& path)> importSkin;
    // One dropped folder, .zip or .tarbikskin: what a skin package comes as.
    static std::optional<QString> skinPackageCandidate(const QList<QUrl>& urls);
    // The overlay's full frame in world coordinates and the primary screen's height, which map
    // the world onto the widget and the pointer onto the world.
    void setScreenFrame(const Rect& frame, double primaryHeight);

    bool isDragging = false;
    Point dragOffset;
    bool pendingFirstClick = false;

    // Puts this view and the overlay's input area over the pet's body.
    void repositionForPet();
    // The menu of the six actions for these files; the caller owns it.
    QMenu* buildDroppedFilesMenu(const QList<QUrl>& urls);
    void showDroppedFilesMenu(const QList<QUrl>& urls);

    void handleDroppedEat(const QList<QUrl>& urls);
    void handleDroppedSummarize(const QList<QUrl>& urls);
    void handleDroppedCustomPrompt(const QList<QUrl>& urls);
    void handleDroppedWork(const QList<QUrl>& urls);
    void handleDroppedTranscribe(const QList<QUrl>& urls);
    void handleDroppedTranscribeELAN(const QList<QUrl>& urls);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The pet's state lets the press go on; says so when it is busy on a rope.
    bool pressAllowed();
    Point pointerInWorld(const QPointF& globalQt) const;
    void closeMouth();
    void tellNotAvailable();

    Rect screenFrame_;
    double primaryHeight_ = 0;
    // The local files of the drag now over the pet, as they were when it came in.
    std::optional<QList<QUrl>> enteredUrls_;
};
