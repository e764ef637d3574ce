#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "UI/DesignKit/DesignKit.h"

class QLabel;

// A selectable chip. Its selected state changes only through apply(); a click runs the closure, or
// else calls the receiver's slot while the receiver still exists. A title with a keycap ("0️⃣ Zero")
// or a symbol in emoji style ("☁️ Cloud") shows it as its colour picture.
class ChipView : public QWidget {
    Q_OBJECT
public:
    ChipView(const QString& title, double cornerRadius, QWidget* parent = nullptr);

    void apply(bool selected, const DesignKit::Colors& colors);
    bool selected() const { return selected_; }
    QLabel* label() const { return label_; }
    // The title as given (the label may hold it as rich text).
    const QString& title() const { return title_; }

    std::function<void()> onClickClosure;
    // Target and action: a member slot name called with no argument.
    void setTarget(QObject* target, const char* slot) {
        target_ = target;
        action_ = slot;
    }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString title_;
    QLabel* label_;
    bool selected_ = false;
    std::optional<DesignKit::Colors> colors_;
    QPointer<QObject> target_;
    QByteArray action_;
    double cornerRadius_;
};
