#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "Brain/LLMSettings.h"
#include "UI/DesignKit/DesignKit.h"

class QKeyEvent;
class QMouseEvent;
class QScrollArea;
class QVBoxLayout;
class RoundedPanelView;
class World;

// What the panel's rows, chips and switches ask of the application; an empty closure does nothing.
struct StatusPanelCommands {
    std::function<void(LLMBackendKind)> chooseBrain;
    std::function<void()> toggleGameMode, togglePin;
    std::function<void()> openChat, openClipboard, chooseAscension;
    std::function<void()> openPetStatus, openDNAStats, openBrainExplorer, openDiary, openWrapped, openSettings;
    std::function<void()> resetPet, wakePet, quit;
    // Which brains can be chosen besides auto, cloud, local and zero.
    std::function<bool()> appleAvailable, claudeAvailable;
    // The brain in force (the stored one, read as auto when it cannot run).
    std::function<LLMBackendKind()> effectiveBrain;
    // Looks again, in the background, for the worker's engines and models (on every refresh).
    std::function<void()> refreshWorkerCatalogue;
    // While game mode is on, hands a key press or release to the game; true when the game took it.
    std::function<bool(QKeyEvent*)> gameKey;
};

// The status panel: the pet's state, the brain choice, two switches, the windows and the footer.
// Rebuilt whole on every refresh; it shows in a popup under the tray icon or wherever it is asked.
class StatusPanelController : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 276;
    static constexpr int pad = 12;

    StatusPanelController(World* world, StatusPanelCommands commands);

    void refresh();
    // Shows the panel with its top edge under the given Qt point (clamped into that screen).
    void popUpAt(QPoint anchor);
    // `cause` says in the log what closed it.
    void closePanel(const char* cause = "command");

    // Read by the tests: the texts of the blocks in order, and the chips with their selection.
    QStringList blockTexts() const;
    std::optional<QString> dismissedTrackKey;

signals:
    // The panel went away (a command, Escape, a click elsewhere).
    void closed();
    // A right press outside the open panel, at this global point: it closed the panel, and the
    // panel's hold on the pointer kept it from whatever lies there (the tray icon's menu).
    void rightPressOutside(QPoint global);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* makeHeader();
    QWidget* makeNowPlaying(const QString& text, const QString& key);
    QWidget* makeSeparator();
    QWidget* makeCaption(const QString& text);
    QWidget* makeBrainChips();
    QWidget* makeGameModeRow();
    QWidget* makePinRow();
    QWidget* makeInfoLine(const QString& text);
    QWidget* makeFooter();
    QWidget* makeStatBar(const QString& caption, double value);
    QWidget* makeRow(const QString& icon, const QString& title, const QString& keyHint,
                     const std::function<void()>& action);
    void closeAndRun(std::function<void()> action);
    // As big as the blocks, or as tall as the screen's free area when they are taller (they scroll).
    void fitToScreen();
    void add(QWidget* block);

    QPointer<World> world_;
    StatusPanelCommands commands_;
    RoundedPanelView* container_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    // The free area of the screen the panel last opened on.
    QRect area_;
    QVBoxLayout* stack_ = nullptr;
    DesignKit::Colors colors_;
    // What asked the panel to close, for the log line of its hiding (none: the system closed it).
    const char* closeCause_ = nullptr;
    bool keptOpenLogged_ = false;
};
