#include "UI/Windows/Settings/SettingsRowKit.h"
#include "Core/Wrapped/TarbikWrapped.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QEvent>
#include <QFontMetrics>

#include <cmath>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QAbstractSlider>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCoreApplication>

#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/Windows/Settings/SettingsAction.h"

namespace SettingsRowKitDetail {

DesignKit::Colors colors() { return DesignKit::Colors::make(DesignKit::currentPalette()); }

QString css(const QColor& c) { return c.name(QColor::HexArgb); }

// Sizes are given in screen points, as the window's own dimensions are.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal) {
    QFont f;
    f.setPixelSize(int(std::lround(points)));
    f.setWeight(weight);
    return f;
}

// A switch's or choice's title; dimmed while the control cannot be used.
QString titleCss() {
    const auto c = colors();
    return QStringLiteral("QLabel { color: %1; } QLabel:disabled { color: %2; }").arg(css(c.text), css(c.tertiaryText));
}

std::set<QByteArray>& seen() {
    static std::set<QByteArray> names;
    return names;
}

// How a row sits in its card: as wide as the card, at most as wide, or its own width.
enum class RowWidth { natural, full, atMost };

// The controls a wheel turn would change: pop-ups, spin boxes and sliders.
bool takesWheel(const QWidget* w) {
    // A scroll bar is the page's own: its wheel scrolls the page.
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w);
}

const char* const kGuardedProperty = "tarbikWheelScrollsPage";

bool insideGuarded(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->property(kGuardedProperty).toBool()) return true;
    return false;
}

// A wheel turn over a value control of a guarded window scrolls the page around it and never
// changes the control, focused or not: after a pick the control keeps the keyboard (and gets it
// back after every rebuild), so the pointer resting on it would otherwise pick item after item,
// each a model switch. An open list is a window of its own and scrolls its items as usual; the
// value changes only by a click or a key there. Watches the whole application, so controls built
// later (every rebuild makes new ones) are covered without being registered one by one.
class WheelGuard final : public QObject {
public:
    static void installOnce() {
        static WheelGuard* guard = [] {
            auto* g = new WheelGuard();  // lives as long as the process
            qApp->installEventFilter(g);
            return g;
        }();
        (void)guard;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
        auto* control = static_cast<QWidget*>(watched);
        if (!takesWheel(control) || !insideGuarded(control)) return false;
        QAbstractScrollArea* area = nullptr;
        for (QWidget* p = control->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QAbstractScrollArea*>(p);
        if (area) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            QWidget* viewport = area->viewport();
            QWheelEvent turn(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                             wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                             wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(viewport, &turn);
        }
        // Taken: the window system's delivery stops here instead of reaching the page a second time.
        event->accept();
        return true;
    }
};

void guardOne(QWidget* w) {
    // A wheel turn must not give the keyboard to the control either: clicks and Tab still do.
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// Lays its items out left to right on lines as wide as itself, each centred on its line; an item
// wider than a line gets the line's width.
class FlowRowLayout final : public QLayout {
public:
    explicit FlowRowLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(8);
    }
    ~FlowRowLayout() override {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        int w = 0;
        int h = 0;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            if (w > 0) w += spacing();
            w += item->sizeHint().width();
            h = std::max(h, item->sizeHint().height());
        }
        return QSize(w, h);
    }
    QSize minimumSize() const override {
        QSize s;
        for (QLayoutItem* item : items_)
            if (!item->isEmpty()) s = s.expandedTo(item->minimumSize());
        return s;
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    int place(const QRect& rect, bool apply) const {
        const int right = rect.x() + rect.width();
        int y = rect.y();
        std::vector<std::pair<QLayoutItem*, QSize>> line;
        const auto flush = [&] {
            int height = 0;
            for (const auto& [item, size] : line) height = std::max(height, size.height());
            if (apply) {
                int x = rect.x();
                for (const auto& [item, size] : line) {
                    item->setGeometry(QRect(QPoint(x, y + (height - size.height()) / 2), size));
                    x += size.width() + spacing();
                }
            }
            if (!line.empty()) y += height + spacing();
            line.clear();
        };
        int x = rect.x();
        for (QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            const int width = std::min(item->sizeHint().width(), std::max(rect.width(), 1));
            if (!line.empty() && x + width > right) {
                flush();
                x = rect.x();
            }
            const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
            line.emplace_back(item, QSize(width, height));
            x += width + spacing();
        }
        flush();
        return std::max(0, y - rect.y() - spacing());
    }
    QList<QLayoutItem*> items_;
};

RowWidth widthOf(QWidget* w) {
    if (qobject_cast<HintLabel*>(w) || qobject_cast<ControlRow*>(w) || qobject_cast<WrappingCheckbox*>(w) || qobject_cast<RadioGroupStack*>(w) ||
        qobject_cast<SkinImportDropView*>(w))
        return RowWidth::full;
    if (qobject_cast<PopUpRow*>(w)) return RowWidth::atMost;
    return RowWidth::natural;
}

}  // namespace SettingsRowKitDetail


WrappingButtonRow::WrappingButtonRow(QAbstractButton* button, const QString& title, QWidget* parent)
    : QWidget(parent), button_(button), label_(new QLabel(title)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button_->setParent(this);
    button_->setAccessibleName(title);
    if (DesignKit::isDarkAppearance()) {
        // The style draws the box's outline from the window colour: keep it visible on dark cards.
        QPalette pal = button_->palette();
        pal.setColor(QPalette::Window, QColor(150, 150, 150));
        pal.setColor(QPalette::Base, QColor(48, 48, 48));
        button_->setPalette(pal);
    }
    label_->setWordWrap(true);
    label_->setMinimumWidth(80);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label_->installEventFilter(this);
    layout->addWidget(button_, 0, Qt::AlignTop);
    layout->addWidget(label_, 1);
    setFocusProxy(button_);
}

bool WrappingButtonRow::eventFilter(QObject* watched, QEvent* event) {
    using namespace SettingsRowKitDetail;
    if (watched == label_ && event->type() == QEvent::MouseButtonRelease && button_->isEnabled()) {
        button_->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

WrappingCheckbox::WrappingCheckbox(const QString& title, QWidget* parent) : WrappingButtonRow(new QCheckBox(), title, parent) {}

void PopUpRow::setOptions(const SettingsOptions& options, const QString& current) {
    const QVariant shown = currentData();
    const bool currentWasListed = findData(current) >= 0;
    int i = 0;
    for (const auto& [title, id] : options) {
        if (i < count()) {
            if (itemText(i) != title) setItemText(i, title);
            if (itemData(i).toString() != id) setItemData(i, id);
        } else {
            addItem(title, id);
        }
        ++i;
    }
    while (count() > int(options.size())) removeItem(count() - 1);
    int want = findData(shown);
    if (!currentWasListed && !view()->isVisible())
        if (const int c = findData(current); c >= 0) want = c;
    if (want != currentIndex()) setCurrentIndex(want >= 0 ? want : 0);
    // Every title shows whole, as when the pop-up was built.
    const int needed = QComboBox::sizeHint().width() + 6;
    if (needed > preferredWidth) {
        preferredWidth = needed;
        setMaximumWidth(preferredWidth);
        updateGeometry();
    }
}

QSize PopUpRow::sizeHint() const { return QSize(preferredWidth, QComboBox::sizeHint().height()); }
QSize PopUpRow::minimumSizeHint() const { return QSize(std::min(preferredWidth, 120), QComboBox::minimumSizeHint().height()); }

QString RadioGroupStack::checkedIdentifier() const {
    using namespace SettingsRowKitDetail;
    for (auto* b : findChildren<QRadioButton*>())
        if (b->isChecked()) return b->objectName();
    return {};
}

SkinImportDropView::SkinImportDropView(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

void SkinImportDropView::dragEnterEvent(QDragEnterEvent* e) {
    using namespace SettingsRowKitDetail;
    if (!e->mimeData()->hasUrls()) return;  // no operation offered: the colour stays
    hovering_ = true;
    e->setDropAction(Qt::CopyAction);
    e->accept();
    update();
}

void SkinImportDropView::dragLeaveEvent(QDragLeaveEvent*) {
    using namespace SettingsRowKitDetail;
    hovering_ = false;
    update();
}

void SkinImportDropView::dropEvent(QDropEvent* e) {
    using namespace SettingsRowKitDetail;
    hovering_ = false;
    update();
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        e->ignore();
        return;
    }
    if (onDrop) onDrop(urls.first().toLocalFile());
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void SkinImportDropView::paintEvent(QPaintEvent*) {
    using namespace SettingsRowKitDetail;
    const auto c = colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = hovering_ ? c.accent : c.border;
    if (!hovering_) border.setAlphaF(border.alphaF() * 0.7);
    p.setPen(QPen(border, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
}

QLabel* SettingsRowKit::plain(const QString& text) const {
    using namespace SettingsRowKitDetail;
    auto* l = new QLabel(text);
    l->setFont(systemFont(13));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().text)));
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

HintLabel* SettingsRowKit::sectionHint(const QString& text) const {
    using namespace SettingsRowKitDetail;
    auto* l = new HintLabel(text);
    l->setWordWrap(true);
    l->setFont(systemFont(11));
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().secondaryText)));
    l->setMaximumWidth(10000);
    return l;
}

void SettingsRowKit::wire(QAbstractButton* b, const QByteArray& action, std::function<QVariant()> value) const {
    using namespace SettingsRowKitDetail;
    seen().insert(action);
    QPointer<QObject> target = target_;
    QObject::connect(b, &QAbstractButton::clicked, b, [target, action, value] {
        if (target) SettingsAction::send(target, action, value ? value() : QVariant());
    });
}

WrappingCheckbox* SettingsRowKit::checkbox(const QString& title, bool state, const QByteArray& action) const {
    using namespace SettingsRowKitDetail;
    auto* c = new WrappingCheckbox(title);
    c->titleLabel()->setFont(systemFont(13));
    c->titleLabel()->setStyleSheet(titleCss());
    c->setChecked(state);
    QPointer<WrappingCheckbox> self(c);
    wire(c->button(), action, [self] { return QVariant(self && self->isChecked()); });
    return c;
}

QPushButton* SettingsRowKit::button(const QString& title, const QByteArray& action) const {
    using namespace SettingsRowKitDetail;
    auto* b = new QPushButton(title);
    b->setFont(systemFont(13));
    b->setAutoDefault(false);
    wire(b, action, {});
    return b;
}

QPushButton* SettingsRowKit::destructiveButton(const QString& title, const QByteArray& action) const {
    using namespace SettingsRowKitDetail;
    QPushButton* b = button(title, action);
    b->setStyleSheet(QStringLiteral("color: #ff3b30;"));
    return b;
}

RadioGroupStack* SettingsRowKit::radioGroup(const SettingsOptions& options, const QString& current,
                                            const QByteArray& action, const std::set<QString>& disabled) const {
    using namespace SettingsRowKitDetail;
    auto* stack = new RadioGroupStack();
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QString textCss = titleCss();
    // One exclusive group: each button sits in its own row.
    auto* group = new QButtonGroup(stack);
    group->setExclusive(true);
    for (const auto& [title, id] : options) {
        auto* r = new QRadioButton();
        r->setObjectName(id);
        auto* row = new WrappingButtonRow(r, title, stack);
        row->titleLabel()->setFont(systemFont(13));
        row->titleLabel()->setStyleSheet(textCss);
        row->setEnabled(!disabled.count(id));
        group->addButton(r);
        r->setChecked(id == current);
        const QString ident = id;
        wire(r, action, [ident] { return QVariant(ident); });
        layout->addWidget(row);
    }
    return stack;
}

PopUpRow* SettingsRowKit::popUp(const SettingsOptions& options, const std::optional<QString>& current,
                                const QByteArray& action, int width) const {
    using namespace SettingsRowKitDetail;
    auto* p = new PopUpRow();
    p->setFont(systemFont(13));
    for (const auto& [title, id] : options) p->addItem(title, id);
    if (current) {
        const int i = p->findData(*current);
        p->setCurrentIndex(i >= 0 ? i : 0);
    }
    // As wide as asked, or as its longest title needs so that every title shows whole; only a card
    // narrower than that shrinks it.
    p->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A few points to spare: styles measure a title a point or two short of what they paint.
    p->preferredWidth = std::max(width, p->QComboBox::sizeHint().width() + 6);
    p->setMaximumWidth(p->preferredWidth);
    seen().insert(action);
    QPointer<QObject> target = target_;
    QPointer<PopUpRow> self(p);
    // Only a choice the user made counts, not the one set while building.
    QObject::connect(p, QOverload<int>::of(&QComboBox::activated), p, [target, action, self](int index) {
        if (target && self) SettingsAction::send(target, action, self->itemData(index));
    });
    return p;
}

ControlRow::ControlRow(QWidget* parent) : QWidget(parent) {
    new SettingsRowKitDetail::FlowRowLayout(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QWidget* SettingsRowKit::row(std::initializer_list<QWidget*> views) const {
    using namespace SettingsRowKitDetail;
    auto* w = new ControlRow();
    for (QWidget* v : views) w->layout()->addWidget(v);
    return w;
}

SkinImportDropView* SettingsRowKit::makeSkinImportDropZone(std::function<void(const QString&)> importPath) const {
    using namespace SettingsRowKitDetail;
    auto* zone = new SkinImportDropView();
    zone->setFixedHeight(46);
    zone->onDrop = std::move(importPath);
    auto* layout = new QHBoxLayout(zone);
    auto* label = new QLabel(QStringLiteral("…oppure trascina qui una cartella-skin, .zip o .tarbikskin"), zone);
    label->setFont(systemFont(11));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().tertiaryText)));
    layout->addWidget(label);
    return zone;
}

std::vector<ContentGroup> SettingsRowKit::groupContent(const std::vector<QWidget*>& rows) {
    using namespace SettingsRowKitDetail;
    std::vector<ContentGroup> groups;
    ContentGroup current;
    const auto flush = [&] {
        if (current.header || !current.rows.empty()) groups.push_back(current);
        current = ContentGroup{};
    };
    for (QWidget* w : rows) {
        if (auto* h = qobject_cast<GroupHeaderField*>(w)) {
            flush();
            current.header = h->headerText;
        } else if (qobject_cast<GroupSeparator*>(w)) {
            flush();
        } else {
            current.rows.push_back(w);
        }
    }
    flush();
    return groups;
}

QWidget* SettingsRowKit::makeCardGroup(const std::optional<QString>& header, const std::vector<QWidget*>& rows) {
    using namespace SettingsRowKitDetail;
    auto* outer = new QWidget();
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(7);
    if (header) {
        const QString shown = header->toUpper();
        auto* title = new QLabel(shown);
        title->setFont(systemFont(10, QFont::DemiBold));
        title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(colors().tertiaryText)));
        // The label is as tall as the font's line, and the accent over a capital (PERSONALITÀ) rises
        // above the font's ascent: without room above the line its top edge cut the accent off.
        const QFontMetrics fm(title->font());
        title->setContentsMargins(4, std::max(0, -fm.tightBoundingRect(shown).top() - fm.ascent()), 0, 0);
        outerLayout->addWidget(title);
    }
    RoundedPanelView* card = DesignKit::makeCard(14, true);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->setSpacing(10);
    for (QWidget* row : rows) {
        switch (widthOf(row)) {
        case RowWidth::full: inner->addWidget(row); break;
        case RowWidth::atMost:  // its own width when it fits, the card's when the card is narrower
            row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            inner->addWidget(row, 0, Qt::AlignLeft);
            break;
        case RowWidth::natural: inner->addWidget(row, 0, Qt::AlignLeft); break;
        }
    }
    outerLayout->addWidget(card);
    return outer;
}

QScrollArea* SettingsRowKit::makeScrollableStack(const std::vector<QWidget*>& rows) {
    using namespace SettingsRowKitDetail;
    auto* scroll = new QScrollArea();
    scroll->resize(620, 500);
    scroll->setFrameShape(QFrame::NoFrame);
    // The cards fill the width the window gives them; on a screen too small for their least width
    // (a large scale factor) the rest of them scrolls into view rather than being cut off.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* document = new QWidget();
    document->setObjectName(QStringLiteral("settingsDocument"));
    document->setAttribute(Qt::WA_TranslucentBackground);
    document->setStyleSheet(QStringLiteral("#settingsDocument { background: transparent; }"));
    auto* stack = new QVBoxLayout(document);
    stack->setContentsMargins(24, 22, 24, 28);
    stack->setSpacing(18);
    for (const ContentGroup& g : groupContent(rows)) stack->addWidget(makeCardGroup(g.header, g.rows));
    stack->addStretch(1);
    scroll->setWidget(document);
    scroll->viewport()->setAutoFillBackground(false);
    guardWheel(scroll);
    // The markers only cut the list into cards.
    for (QWidget* w : rows)
        if (qobject_cast<GroupHeaderField*>(w) || qobject_cast<GroupSeparator*>(w)) delete w;
    return scroll;
}

QString SettingsRowKit::realmDisplayName(int index) { return TarbikWrapped::realmDisplayName(index); }

QString SettingsRowKit::skinDisplayName(const QString& identifier) { return TarbikWrapped::skinDisplayName(identifier); }

void SettingsRowKit::guardWheel(QWidget* root) {
    using namespace SettingsRowKitDetail;
    if (!root) return;
    WheelGuard::installOnce();
    root->setProperty(kGuardedProperty, true);
    for (QWidget* w : root->findChildren<QWidget*>())
        if (takesWheel(w)) guardOne(w);
}

const std::set<QByteArray>& SettingsRowKit::actionsSeen() { return SettingsRowKitDetail::seen(); }

void SettingsRowKit::noteAction(const QByteArray& action) { SettingsRowKitDetail::seen().insert(action); }
void SettingsRowKit::forgetActionsSeen() { SettingsRowKitDetail::seen().clear(); }
