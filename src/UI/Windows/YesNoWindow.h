#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QFont>
#include <QWidget>

// One hand-drawn rounded button of the yes/no overlay: white with a coloured border, solid in its
// colour with white text while the pointer is over it. It acts on the press, without waiting for
// the release: the answer counts at once, even while the button is held.
class ButtonCell final : public QWidget {
public:
    ButtonCell(QString label, QColor accent, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }
    bool isHovering() const { return hovering_; }
    // The label's font: the largest size up to 13 pt at which the whole label fits the button.
    QFont labelFont() const;
    // Room kept free between the label and each side of the button.
    static constexpr double kLabelInset = 6;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QString label_;
    mutable std::optional<QFont> labelFont_;
    QColor accent_;
    bool hovering_ = false;
};

// The two buttons the pet offers beside itself for a yes/no question: 186 × 38 points, green
// "yes" on the left, red "no" on the right. It never takes the keyboard.
class YesNoWindow final : public QWidget {
public:
    static constexpr int width = 186;
    static constexpr int height = 38;

    YesNoWindow();

    ButtonCell* yesBtn() const { return yes_; }
    ButtonCell* noBtn() const { return no_; }
    // Sets the labels (redrawing only what changed), moves the window to the y-up origin and shows
    // it without activating it.
    void present(const QString& yes, const QString& no, QPointF yUpOrigin, double screenHeight);

private:
    ButtonCell* yes_;
    ButtonCell* no_;
};
