#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QScrollArea;
class QTimer;
class RoundedPanelView;
class World;

// The one window where every switch of the pet can be changed: a sidebar of nine sections and the
// selected section's cards, rebuilt from the current settings each time it is shown. Its controls
// call the application's command handlers by name; handlers that change what it shows ask for
// `reloadTabs()`.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    struct Section {
        QString title;
        QString iconAsset;
        QString fallbackEmoji;  // drawn when the program ships no picture
    };
    static const std::vector<Section>& sections();

    // Brings the single window to the front, creating it when there is none.
    static SettingsWindow* show(World* world, QObject* appDelegate);
    static SettingsWindow* current();
    // Rebuilds the open window's current section; nothing when no window is open.
    static void reloadCurrent();

    SettingsWindow(World* world, QObject* appDelegate);
    ~SettingsWindow() override;

    void reloadTabs();
    int selectedSectionIndex() const { return selectedSectionIndex_; }
    void selectSection(int index);
    // The current section's column (tests).
    QScrollArea* currentContent() const { return content_; }

    // A line of the pet's shown above the section for a while, when the pet cannot say it.
    void showAnswer(const QString& text, double seconds);
    // The line shown there now, empty when none (tests).
    QString shownAnswer() const;
    // The answers queued behind the door of a hiding pet go to the open window, where the user
    // is; false (and they wait for the pet) when no window is on screen or the pet is not hiding.
    static bool takeHeldAnswers(World& world);

    // The section's view, built now (any other index gives an empty view).
    QWidget* viewForSection(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the answer line over the top of the section, as tall as its text.
    void placeAnswer();
    void showSection();
    bool brainSectionShown() const;
    // The brain or the worker section: both list the local models and read them again when opened.
    bool localModelsSectionShown() const;
    // A section was brought in front of the user (the window opened, or the sidebar chose it).
    void sectionOpened();
    // The brain and worker sections list what the local model server holds now, not what it held
    // when the pet started: the server is asked again in the background, and a server that does not
    // answer leaves the list as it was (and the worker's local engine not installed).
    QCoro::Task<void> relistLocalModels();
    void applyPalette();
    void buildSidebar();

    QPointer<World> world_;
    QPointer<QObject> appDel_;
    QListWidget* sidebar_ = nullptr;
    QWidget* contentContainer_ = nullptr;
    RoundedPanelView* contentBG_ = nullptr;
    QScrollArea* content_ = nullptr;
    QLabel* answerLine_ = nullptr;
    QTimer* answerTimer_ = nullptr;
    int selectedSectionIndex_ = 0;
    bool relistingLocalModels_ = false;
    bool relistAgain_ = false;
};
