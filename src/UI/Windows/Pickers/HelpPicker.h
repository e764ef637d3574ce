#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QWidget>

class KeyLoan;
class World;

struct HelpItem {
    QString label;
    QString prompt;
};

struct HelpCategory {
    QString icon;
    QString title;
    std::vector<HelpItem> items;
    bool expanded = false;
};

struct HelpRow {
    enum class Kind { categoryHeader, item };
    Kind kind = Kind::categoryHeader;
    int catIndex = 0;
    int itemIndex = 0;
    bool operator==(const HelpRow&) const = default;
};

// The card of example requests beside the pet, folded by category. Geometry is y-up inside the
// view; keys, the wheel and clicks move the selection, and choosing an example sends it as a
// chat message.
class HelpPickerView : public QWidget {
    Q_OBJECT
public:
    explicit HelpPickerView(QWidget* parent = nullptr);

    QPointer<World> world;
    // Hides the owning panel.
    std::function<void()> onClose;
    // Where the user was typing when the card opened (the chat's input), if anywhere: the card then
    // borrows its own keys from there (see PickerPanel) and gives way to the first other key.
    QPointer<QWidget> typingTarget;
    // Sets where the user was typing; the card, their chat's answer, closes with that chat's window.
    void setTypingTarget(QWidget* target);

    std::vector<HelpCategory> helpCategories;
    std::vector<HelpRow> rows;
    int selected = 0;
    double scrollOffset = 0;
    std::vector<QRectF> rowFrames;

    static std::vector<HelpCategory> buildCategories();
    // Fresh catalogue, every category shut, first row selected and the list at the top.
    void reset();
    void rebuildRows();
    void toggleCategory(int index);
    void expandSelectedIfHeader();
    void collapseSelectedOrJumpToParent();
    void activateSelected();
    void ensureSelectedVisible();

    double contentHeight() const;
    double maxScrollOffset() const;
    void clampScroll();
    // The text a row shows.
    QString rowLabel(const HelpRow& row) const;

    // Draws into a painter whose coordinates are y-up view points; also records the frames.
    void drawCard(QPainter& p);
    void pointerPressed(QPointF yUp, int clickCount);
    void scrolled(double deltaY);
    // The list's own keys; any other does nothing here.
    void keyPressed(int qtKey);
    static bool isCardKey(int qtKey);
    // Beside the user's typing the card answers to its own keys borrowed from their input, and the
    // first other key means they are typing their next line: the card gives way (it closes).
    void answerBorrowedKeys(KeyLoan& keys);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void moveSelection(int to);
    QPointer<QWidget> openerWindow_;
};
