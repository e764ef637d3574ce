#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class RoundedPanelView;
class StatBarView;
class World;

// A read-only dashboard of the pet: name, era and age, dominant realm, needs, the 17 DNA weights,
// live hardware figures, counters, evolution bookkeeping, ascension and the music it hears. Every
// value is read from the world again every 2 s while the window is shown.
class PetStatusWindow : public QWidget {
    Q_OBJECT
public:
    // One window: an open one is brought to the front.
    static PetStatusWindow* show(World* world);
    static PetStatusWindow* current();

    explicit PetStatusWindow(World* world);
    ~PetStatusWindow() override;

    void refresh();
    void paletteChanged();

    // "estraneo — non ti conosce ancora" … "complice (non lo ammetterà)", with a note when the bond was
    // closer once.
    static QString relationshipPhrase(int tier, int peak);
    static QString eraName(int era);
    // "mai", "42s fa", "3min fa", "5h fa", "2g fa".
    static QString formatRel(const std::optional<QDateTime>& when, const QDateTime& now);

    // The values as shown, for tests and for the status panel's hints.
    QLabel *nameLabel = nullptr, *subLabel = nullptr, *dominantLabel = nullptr;
    QLabel *hungerVal = nullptr, *happyVal = nullptr, *energyVal = nullptr;
    StatBarView *hungerBar = nullptr, *happyBar = nullptr, *energyBar = nullptr;
    std::vector<StatBarView*> dnaBars;
    std::vector<QLabel*> dnaVals;
    StatBarView *cpuBar = nullptr, *ramBar = nullptr, *battBar = nullptr;
    QLabel *cpuVal = nullptr, *ramVal = nullptr, *battVal = nullptr;
    QLabel *xpVal = nullptr, *stageVal = nullptr, *carrotsVal = nullptr, *filesVal = nullptr, *logsVal = nullptr,
           *bornVal = nullptr, *rapportoVal = nullptr;
    QLabel *evolvedVal = nullptr, *noopVal = nullptr, *mdVal = nullptr, *syncsVal = nullptr, *lastEvolveVal = nullptr,
           *lastSyncVal = nullptr;
    RoundedPanelView* ascensionCard = nullptr;
    QLabel* ascensionVal = nullptr;
    RoundedPanelView* musicCard = nullptr;
    QLabel* musicVal = nullptr;
    QTimer* liveTimer() { return &timer_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildLayout();
    void applyColors();
    RoundedPanelView* sectionCard(const QString& title, const std::vector<QWidget*>& rows);
    QWidget* makeBarRow(const QString& caption, StatBarView*& bar, QLabel*& value, int captionWidth);
    QWidget* makeInfoRow(const QString& caption, QLabel*& value);
    RoundedPanelView* makeHeaderCard();

    QPointer<World> world_;
    QTimer timer_;
    std::vector<QWidget*> repaintViews_;
    std::vector<QLabel*> titleLabels_, secondaryLabels_, tertiaryLabels_;
    std::vector<StatBarView*> bars_;
    QStringList regniLabels_;
    int markedDNA_ = -1;
};
