#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QPushButton;

// The copilot's idea card beside the pet: the one-line teaser and three answers ("Esplora
// l'idea", "Procedi", close). It floats above other windows without taking the focus from the
// program the user works in; it only lays itself out and reports the button pressed. Showing,
// placing and hiding belong to its owner. Main thread only.
class AmbientPanel : public QWidget {
    Q_OBJECT
public:
    AmbientPanel();

    std::function<void()> onProceed;
    std::function<void()> onExplore;
    std::function<void()> onDismiss;

    // Sets the label to "🐰 " + teaser and sizes the card: 320 wide, the text's height + 66 high.
    void configure(const QString& teaser);

    QLabel* label() const { return label_; }
    QPushButton* proceedButton() const { return proceedBtn_; }
    QPushButton* exploreButton() const { return exploreBtn_; }
    QPushButton* closeButton() const { return closeBtn_; }

    void proceedClicked();
    void exploreClicked();
    void closeClicked();

    static constexpr int panelWidth = 320;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label_;
    QPushButton* proceedBtn_;
    QPushButton* exploreBtn_;
    QPushButton* closeBtn_;
};
