#pragma once

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class QScrollArea;

// One choice of a radio group or a pop-up: the title shown and its identifier.
using SettingsOption = std::pair<QString, QString>;
using SettingsOptions = std::vector<SettingsOption>;

// Marker: starts a new card titled `headerText`; never shown.
class GroupHeaderField : public QWidget {
    Q_OBJECT
public:
    explicit GroupHeaderField(QString text) : headerText(std::move(text)) {}
    QString headerText;
};

// Marker: ends the current card; never shown.
class GroupSeparator : public QWidget {
    Q_OBJECT
};

// A wrapping hint as wide as its card.
class HintLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// A check box or radio button whose title wraps inside its card: the button keeps the keyboard
// and the state, a wrapping label beside it shows the title and clicks the button when clicked.
class WrappingButtonRow : public QWidget {
    Q_OBJECT
public:
    WrappingButtonRow(QAbstractButton* button, const QString& title, QWidget* parent = nullptr);
    QAbstractButton* button() const { return button_; }
    QLabel* titleLabel() const { return label_; }
    bool isChecked() const { return button_->isChecked(); }
    void setChecked(bool on) { button_->setChecked(on); }
    void click() { button_->click(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* button_;
    QLabel* label_;
};

class WrappingCheckbox : public WrappingButtonRow {
    Q_OBJECT
public:
    explicit WrappingCheckbox(const QString& title, QWidget* parent = nullptr);
    QCheckBox* checkBox() const { return static_cast<QCheckBox*>(button()); }
};

// Radio buttons stacked; each carries its identifier as its object name.
class RadioGroupStack : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString checkedIdentifier() const;
};

// Two or three controls side by side, as wide as the card: when they do not fit on one line the
// later ones go on the next, so a narrow window never cuts a button or a pop-up.
class ControlRow : public QWidget {
    Q_OBJECT
public:
    explicit ControlRow(QWidget* parent = nullptr);
};

// A pop-up whose items carry their identifiers as item data; at most as wide as its card.
class PopUpRow : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // The width asked for, widened to its longest title; only a card narrower than that shrinks it.
    int preferredWidth = 280;
    // Brings the items to `options` where they differ, in place: an open list stays open and the
    // items before a change stay where they are. The choice shown stays the one shown, except that
    // `current`, once listed, is shown when it was not listed before and the list is closed (a
    // stored choice whose item has only now come).
    void setOptions(const SettingsOptions& options, const QString& current);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The drop zone that imports a skin: folders and files dropped on it go to `onDrop` (the first one).
class SkinImportDropView : public QWidget {
    Q_OBJECT
public:
    explicit SkinImportDropView(QWidget* parent = nullptr);
    std::function<void(const QString&)> onDrop;
    bool hovering() const { return hovering_; }

protected:
    void dragEnterEvent(class QDragEnterEvent* e) override;
    void dragLeaveEvent(class QDragLeaveEvent* e) override;
    void dropEvent(class QDropEvent* e) override;
    void paintEvent(class QPaintEvent* e) override;

private:
    bool hovering_ = false;
};

// One card's content: its optional title and rows.
struct ContentGroup {
    std::optional<QString> header;
    std::vector<QWidget*> rows;
};

// The controls of the settings tabs and of their cards. Every control sends its action by name to
// the application's command handlers (`target`, absent when they are gone: the control then does
// nothing). Colours come from the palette in force when the row is built.
class SettingsRowKit {
public:
    explicit SettingsRowKit(QObject* target) : target_(target) {}

    QLabel* plain(const QString& text) const;
    HintLabel* sectionHint(const QString& text) const;
    // An action ending in ":" receives the new state; a bare one flips the stored switch itself.
    WrappingCheckbox* checkbox(const QString& title, bool state, const QByteArray& action) const;
    QPushButton* button(const QString& title, const QByteArray& action) const;
    QPushButton* destructiveButton(const QString& title, const QByteArray& action) const;
    RadioGroupStack* radioGroup(const SettingsOptions& options, const QString& current, const QByteArray& action,
                                const std::set<QString>& disabled = {}) const;
    PopUpRow* popUp(const SettingsOptions& options, const std::optional<QString>& current, const QByteArray& action,
                    int width) const;
    // A horizontal row of two or three controls.
    QWidget* row(std::initializer_list<QWidget*> views) const;
    QWidget* header(const QString& text) const { return new GroupHeaderField(text); }
    QWidget* separator() const { return new GroupSeparator(); }
    SkinImportDropView* makeSkinImportDropZone(std::function<void(const QString&)> importPath) const;

    QObject* target() const { return target_; }

    static std::vector<ContentGroup> groupContent(const std::vector<QWidget*>& rows);
    static QWidget* makeCardGroup(const std::optional<QString>& header, const std::vector<QWidget*>& rows);
    // The whole scrolling column of a tab; takes ownership of the rows (markers are deleted).
    static QScrollArea* makeScrollableStack(const std::vector<QWidget*>& rows);
    // Pop-ups, spin boxes and sliders under `root`, now and built later, never change with the
    // wheel: a turn over one scrolls the column around it. Only an open list scrolls its items.
    static void guardWheel(QWidget* root);

    static QString realmDisplayName(int index);
    static QString skinDisplayName(const QString& identifier);

    // Every action name a control was built with since start (the test checks each has a handler).
    static const std::set<QByteArray>& actionsSeen();
    static void noteAction(const QByteArray& action);
    static void forgetActionsSeen();

private:
    void wire(QAbstractButton* b, const QByteArray& action, std::function<QVariant()> value) const;
    QPointer<QObject> target_;
};
