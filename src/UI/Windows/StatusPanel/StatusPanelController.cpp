#include "UI/Windows/StatusPanel/StatusPanelController.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Core/Evolution/AscensionOffer.h"
#include "Core/Evolution/DNAScorer.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "UI/DesignKit/ChipView.h"
#include "UI/DesignKit/ClosureButton.h"
#include "UI/DesignKit/PanelRowView.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/DesignKit/StatBarView.h"
#include "UI/Skins/RealmIcon.h"
#include "UI/Skins/SpriteSkin.h"
#include "UI/Text/EmojiText.h"
#include "UI/Windows/ScreenFit.h"

TARBIK_DEFINE_LOG(lcStatusPanel, "StatusPanel")

namespace {

QLabel* panelLabel(const QString& text, double points, bool semibold, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(int(std::lround(points)));
    if (semibold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

// `over` laid on `under` with opacity `f`, opaque.
QColor mixed(const QColor& under, const QColor& over, double f) {
    return QColor::fromRgbF(under.redF() + (over.redF() - under.redF()) * f,
                            under.greenF() + (over.greenF() - under.greenF()) * f,
                            under.blueF() + (over.blueF() - under.blueF()) * f, 1.0);
}

// A row's switch. The style draws its box from the palette: the fill from Base, the edge a shade
// darker than Window. The application's dark palette puts both within a few greys of a dark panel,
// where the box vanished; on a dark panel the box takes a fill a step lighter than the card and an
// edge about as light as the panel's secondary text.
QCheckBox* panelSwitch(const DesignKit::Colors& colors) {
    auto* sw = new QCheckBox;
    QColor card = colors.cardBG;
    card.setAlphaF(1);
    if (card.lightnessF() < 0.5) {
        QPalette p = sw->palette();
        p.setColor(QPalette::Base, mixed(card, colors.text, 0.18));
        p.setColor(QPalette::Window, mixed(card, colors.text, 0.75));
        p.setColor(QPalette::Text, colors.text);
        sw->setPalette(p);
    }
    return sw;
}

void run(const std::function<void()>& f) {
    if (f) f();
}

// The chips share the row in equal widths (the pixels left over by the division go one each to the
// first chips). When a title does not fit its chip, the chips keep less room around their titles,
// then all titles are set smaller, alike, until the widest fits: a title is never cut.
void fitChipRow(const std::vector<ChipView*>& chips, int rowWidth, int spacing) {
    if (chips.empty()) return;
    const int count = int(chips.size());
    const int room = rowWidth - spacing * (count - 1);
    const int share = room / count;
    QFont font = chips.front()->label()->font();
    const int roomyMargin = chips.front()->layout()->contentsMargins().left();
    int margin = roomyMargin;
    const auto fits = [&] {
        for (const ChipView* chip : chips)
            // A pixel of air on either side of the centred title.
            if (int(std::ceil(EmojiText::lineWidth(font, chip->title()))) + 3 + 2 * margin > share) return false;
        return true;
    };
    for (double points = font.pointSizeF(); points > 6; points -= 0.5) {
        font.setPointSizeF(points);
        margin = roomyMargin;
        if (fits()) break;
        margin = std::min(roomyMargin, 2);
        if (fits()) break;
    }
    for (int i = 0; i < count; ++i) {
        ChipView* chip = chips[i];
        chip->label()->setFont(font);
        QMargins m = chip->layout()->contentsMargins();
        m.setLeft(margin);
        m.setRight(margin);
        chip->layout()->setContentsMargins(m);
        chip->setFixedWidth(share + (i < room % count ? 1 : 0));
    }
}

}  // namespace

StatusPanelController::StatusPanelController(World* world, StatusPanelCommands commands)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), world_(world),
      commands_(std::move(commands)), colors_(DesignKit::Colors::make(DesignKit::currentPalette())) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAccessibleName(QStringLiteral("Tarbik"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    container_ = new RoundedPanelView;
    container_->setCornerRadius(0);
    container_->resolve = [self = QPointer<StatusPanelController>(this)](RoundedPanelView& v) {
        v.backgroundColor = self ? self->colors_.cardBG : QColor(Qt::transparent);
    };
    // The blocks are always exactly as big as they need: they grow with a new one and shrink when one
    // goes (a closed banner leaves no empty strip). The panel is as big as they are, except on a
    // screen too short for them: there it takes the screen's height and they scroll.
    scroll_ = ScreenFit::scrollable(container_, this);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);
    stack_ = new QVBoxLayout(container_);
    // A block that changes its size by itself resizes the panel as a rebuild does.
    container_->installEventFilter(this);
    stack_->setSpacing(6);
    stack_->setContentsMargins(pad, pad, pad, pad);
    stack_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void StatusPanelController::add(QWidget* block) {
    block->setFixedWidth(contentWidth);
    stack_->addWidget(block);
    // Counted by the layout at once, also when the open panel is rebuilt (a block added to a shown
    // panel would otherwise show, and count, only on a later turn of the event loop).
    block->show();
}

void StatusPanelController::refresh() {
    if (!world_) return;
    if (commands_.refreshWorkerCatalogue) commands_.refreshWorkerCatalogue();
    colors_ = DesignKit::Colors::make(DesignKit::currentPalette());
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const PetStats stats = world_->pet.stats;
    add(makeHeader());
    // What keeps the pet from answering, and what waits for it.
    if (const QString why = world_->collapseReason(); !why.isEmpty()) add(makeInfoLine(why));
    if (const int waiting = world_->queuedChatCount(); waiting > 0)
        add(makeInfoLine(waiting == 1 ? QStringLiteral("💬 1 messaggio in attesa di risposta")
                                      : QStringLiteral("💬 %1 messaggi in attesa di risposta").arg(waiting)));
    if (const auto& track = world_->pet.currentTrack) {
        const QString key = track->artist + QStringLiteral(" — ") + track->title;
        if (dismissedTrackKey != key) add(makeNowPlaying(QStringLiteral("🎵 ") + key, key));
    }
    add(makeSeparator());
    add(makeCaption(QStringLiteral("CERVELLO")));
    add(makeBrainChips());
    add(makeSeparator());
    add(makeRow(QStringLiteral("💬"), QStringLiteral("Chat con Tarbik"), QStringLiteral("Ctrl+Shift+P"), commands_.openChat));
    add(makeRow(QStringLiteral("📋"), QStringLiteral("Appunti recenti"), {}, commands_.openClipboard));
    add(makeGameModeRow());
    add(makePinRow());
    if (AscensionOffer::offered(world_->pet))
        add(makeRow(QStringLiteral("✨"), QStringLiteral("Scegli ascensione…"), {}, commands_.chooseAscension));
    else if (stats.ascensionPath && *stats.ascensionPath == u"sage")
        add(makeInfoLine(QStringLiteral("🧙 Sei Saggio (stasi eterna)")));
    else if (stats.ascensionPath)
        add(makeInfoLine(QStringLiteral("🔥 Fenice (rinato gen. %1)").arg(stats.phoenixGenerations)));
    add(makeSeparator());
    add(makeRow(QStringLiteral("🩺"), QStringLiteral("Stato tarbik"), QStringLiteral("Ctrl+I"), commands_.openPetStatus));
    add(makeRow(QStringLiteral("🧬"), QStringLiteral("Stats DNA"), {}, commands_.openDNAStats));
    add(makeRow(QStringLiteral("🧠"), QStringLiteral("Esplora cervello"), {}, commands_.openBrainExplorer));
    add(makeRow(QStringLiteral("📖"), QStringLiteral("Diario di Tarbik"), {}, commands_.openDiary));
    add(makeRow(QStringLiteral("🎁"), QStringLiteral("Tarbik Wrapped"), {}, commands_.openWrapped));
    add(makeRow(QStringLiteral("⚙️"), QStringLiteral("Impostazioni"), QStringLiteral("Ctrl+,"), commands_.openSettings));
    add(makeSeparator());
    add(makeFooter());
    container_->update();
    // Laid out at once, from the inside out, so the size is the new blocks' and not the old ones'.
    stack_->activate();
    fitToScreen();
    layout()->activate();
}

void StatusPanelController::fitToScreen() {
    const QSize content = stack_->totalSizeHint();
    container_->setFixedSize(content);
    // The screen the panel shows on, or will show on once placed.
    const QRect area = isVisible() ? ScreenFit::availableArea(this) : area_;
    const int room = area.isValid() ? ScreenFit::room(area, QMargins(0, 4, 0, 4)).height() : content.height();
    const bool scrolls = content.height() > room;
    const int width = content.width() + (scrolls ? scroll_->verticalScrollBar()->sizeHint().width() : 0);
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setFixedSize(width, std::min(content.height(), room));
}

QWidget* StatusPanelController::makeHeader() {
    auto* header = new QWidget;
    const PetStats& stats = world_->pet.stats;
    const int realm = RealmIcon::visualIndex(stats.dna);
    auto* avatar = new QLabel(header);
    avatar->setFixedSize(36, 36);
    avatar->move(0, 2);
    std::optional<QImage> icon = SpriteSkin::activeIconImage();
    if (!icon) icon = RealmIcon::image(realm);
    if (icon) avatar->setPixmap(QPixmap::fromImage(icon->scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    auto* name = panelLabel(world_->personality.name, 14, true, colors_.text, header);
    name->move(46, 0);
    auto* subtitle = panelLabel(QStringLiteral("Era %1 · %2").arg(stats.currentEra).arg(DNAScorer::regnoName(realm)), 11,
                                false, colors_.secondaryText, header);
    subtitle->move(46, name->sizeHint().height() + 1);
    auto* bars = new QWidget(header);
    auto* barLayout = new QVBoxLayout(bars);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(4);
    barLayout->addWidget(makeStatBar(QStringLiteral("fame"), stats.hunger));
    barLayout->addWidget(makeStatBar(QStringLiteral("felicità"), stats.happiness));
    barLayout->addWidget(makeStatBar(QStringLiteral("energia"), stats.energy));
    bars->setGeometry(0, 48, contentWidth, 3 * 14 + 2 * 4);
    header->setFixedHeight(48 + 3 * 14 + 2 * 4);
    return header;
}

QWidget* StatusPanelController::makeStatBar(const QString& caption, double value) {
    auto* row = new QWidget;
    row->setFixedSize(contentWidth, 14);
    auto* label = panelLabel(caption, 10, false, colors_.tertiaryText, row);
    label->setGeometry(0, 0, 56, 14);
    auto* bar = new StatBarView(row);
    bar->fraction = std::clamp(value / 100.0, 0.0, 1.0);
    bar->trackColor = colors_.trackBG;
    bar->fillColor = colors_.accent;
    bar->setObjectName(caption);
    bar->setGeometry(64, 4, contentWidth - 64, 6);
    return row;
}

QWidget* StatusPanelController::makeNowPlaying(const QString& text, const QString& key) {
    auto* banner = new RoundedPanelView;
    banner->setCornerRadius(8);
    const QColor bg = colors_.bannerBG;
    banner->resolve = [bg](RoundedPanelView& v) { v.backgroundColor = bg; };
    banner->setFixedHeight(28);
    auto* l = new QHBoxLayout(banner);
    l->setContentsMargins(10, 0, 8, 0);
    auto* label = panelLabel(text, 11, false, colors_.secondaryText, banner);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(1);
    l->addWidget(label, 1);
    auto* close = new ClosureButton(QStringLiteral("✕"), banner);
    close->setFixedWidth(18);
    close->setFocusPolicy(Qt::NoFocus);
    close->onClick = [self = QPointer<StatusPanelController>(this), key] {
        if (!self) return;
        self->dismissedTrackKey = key;
        QTimer::singleShot(0, self.data(), [self] {
            if (self) self->refresh();
        });
    };
    l->addWidget(close);
    return banner;
}

QWidget* StatusPanelController::makeSeparator() {
    auto* holder = new QWidget;
    holder->setFixedHeight(7);
    auto* line = new RoundedPanelView(holder);
    line->setCornerRadius(0);
    const QColor border = colors_.border;
    line->resolve = [border](RoundedPanelView& v) { v.backgroundColor = border; };
    line->setGeometry(0, 3, contentWidth, 1);
    return holder;
}

QWidget* StatusPanelController::makeCaption(const QString& text) {
    auto* holder = new QWidget;
    holder->setFixedHeight(16);
    auto* l = panelLabel(text, 10, true, colors_.tertiaryText, holder);
    l->move(2, 1);
    return holder;
}

QWidget* StatusPanelController::makeInfoLine(const QString& text) {
    auto* holder = new QWidget;
    holder->setFixedHeight(28);
    auto* l = panelLabel(text, 13, false, colors_.secondaryText, holder);
    l->move(4, 6);
    return holder;
}

QWidget* StatusPanelController::makeBrainChips() {
    const LLMBackendKind selected = commands_.effectiveBrain ? commands_.effectiveBrain() : LLMBackendKind::auto_;
    struct Chip {
        QString title;
        LLMBackendKind kind;
        bool shown;
    };
    const std::vector<Chip> chips = {
        {QStringLiteral("Auto"), LLMBackendKind::auto_, true},
        {QStringLiteral("☁️ Cloud"), LLMBackendKind::gemini, true},
        {QStringLiteral("🍎 Apple"), LLMBackendKind::apple, commands_.appleAvailable && commands_.appleAvailable()},
        {QStringLiteral("🧠 Claude"), LLMBackendKind::claudeCLI, commands_.claudeAvailable && commands_.claudeAvailable()},
        {QStringLiteral("🏠 Locale"), LLMBackendKind::ollama, true},
        {QStringLiteral("0️⃣ Zero"), LLMBackendKind::zero, true},
    };
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    std::vector<ChipView*> made;
    for (const Chip& c : chips) {
        if (!c.shown) continue;
        auto* chip = new ChipView(c.title, 8, row);
        made.push_back(chip);
        chip->setObjectName(QStringLiteral("chip-") + rawValue(c.kind));
        chip->apply(c.kind == selected, colors_);
        // The chips leave the panel open; the command refreshes it to show the new choice.
        chip->onClickClosure = [self = QPointer<StatusPanelController>(this), kind = c.kind] {
            if (self && self->commands_.chooseBrain) self->commands_.chooseBrain(kind);
        };
        l->addWidget(chip, 1);
    }
    fitChipRow(made, contentWidth, l->spacing());
    return row;
}

QWidget* StatusPanelController::makeGameModeRow() {
    const bool on = world_ && world_->game.gameModeActive;
    auto* sw = panelSwitch(colors_);
    sw->setChecked(on);
    sw->setObjectName(QStringLiteral("gameSwitch"));
    // A click does not give it the keyboard: Space and the arrows stay the panel's (and the game's).
    sw->setFocusPolicy(Qt::NoFocus);
    connect(sw, &QCheckBox::clicked, this, [this] { run(commands_.toggleGameMode); });
    return new PanelRowView(QStringLiteral("🎮"),
                            on ? QStringLiteral("Modalità gioco (ON · Esc esce)") : QStringLiteral("Modalità gioco"), {},
                            sw, colors_, 7);
}

QWidget* StatusPanelController::makePinRow() {
    const bool pinned = world_ && world_->defaults().boolValue(QStringLiteral("space.pinned"), false);
    auto* sw = panelSwitch(colors_);
    sw->setChecked(pinned);
    sw->setObjectName(QStringLiteral("pinSwitch"));
    sw->setFocusPolicy(Qt::NoFocus);
    connect(sw, &QCheckBox::clicked, this, [this] { run(commands_.togglePin); });
    // The row's icon is already the pin: the title does not repeat it.
    const QString title = pinned ? QStringLiteral("Inchiodato a (%1, %2)")
                                       .arg(qint64(std::trunc(world_->pet.x)))
                                       .arg(qint64(std::trunc(world_->pet.y)))
                                 : QStringLiteral("Sta fermo dove lo posi");
    return new PanelRowView(QStringLiteral("📌"), title, {}, sw, colors_, 7);
}

QWidget* StatusPanelController::makeRow(const QString& icon, const QString& title, const QString& keyHint,
                                        const std::function<void()>& action) {
    auto* row = new PanelRowView(icon, title, keyHint, nullptr, colors_, 7);
    row->onClick = [self = QPointer<StatusPanelController>(this), action] {
        if (self) self->closeAndRun(action);
    };
    return row;
}

QWidget* StatusPanelController::makeFooter() {
    auto* row = new QWidget;
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    std::vector<ChipView*> made;
    for (const auto& [title, action] : {std::pair{QStringLiteral("⬆️ In alto"), commands_.resetPet},
                                        std::pair{QStringLiteral("☀️ Sveglia"), commands_.wakePet},
                                        std::pair{QStringLiteral("⏻ Esci"), commands_.quit}}) {
        auto* chip = new ChipView(title, 8, row);
        made.push_back(chip);
        chip->apply(false, colors_);
        const std::function<void()> command = action;
        chip->onClickClosure = [self = QPointer<StatusPanelController>(this), command] {
            if (self) self->closeAndRun(command);
        };
        l->addWidget(chip, 1);
    }
    fitChipRow(made, contentWidth, l->spacing());
    return row;
}

void StatusPanelController::closeAndRun(std::function<void()> action) {
    closePanel("row");
    // The command runs after the panel has gone, on a later turn of the event loop.
    QTimer::singleShot(0, [action] { run(action); });
}

void StatusPanelController::closePanel(const char* cause) {
    closeCause_ = cause;
    hide();
    closeCause_ = nullptr;
}

void StatusPanelController::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    keptOpenLogged_ = false;
    qCInfo(lcStatusPanel).noquote() << QStringLiteral("StatusPanel: shown in 0x%1 at %2,%3")
                                           .arg(winId(), 0, 16).arg(x()).arg(y());
}

void StatusPanelController::closeEvent(QCloseEvent* e) {
    // A program window that lost the focus a moment before the panel opened (the chat, the panel
    // itself closed with Escape) makes the program inactive a little later, and going inactive closes
    // every open popup: on a busy machine that news comes after the panel is up, and the panel the
    // user has just opened vanished. The open panel holds the keyboard and the pointer, so while the
    // program is inactive it closes only the ways the user closes it: Escape, a row, or a click (a
    // click elsewhere closes it here, with its button down).
    if (!closeCause_ && QGuiApplication::applicationState() != Qt::ApplicationActive &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        if (!keptOpenLogged_)
            qCInfo(lcStatusPanel).noquote() << QStringLiteral("StatusPanel: stays open (a close nobody asked for)");
        keptOpenLogged_ = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void StatusPanelController::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);

    qCInfo(lcStatusPanel).noquote() << QStringLiteral("StatusPanel: hidden (%1) in 0x%2")
                                           .arg(QLatin1String(closeCause_ ? closeCause_ : "by the system"))
                                           .arg(winId(), 0, 16);
    emit closed();
}

void StatusPanelController::popUpAt(QPoint anchor) {
    const QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    area_ = area;
    refresh();
    const QSize size = this->size();
    QPoint at(anchor.x() - size.width() / 2, anchor.y());
    if (at.y() + size.height() > area.bottom()) at.setY(anchor.y() - size.height());
    at.setX(std::clamp(at.x(), area.left() + 4, std::max(area.left() + 4, area.right() - size.width() - 4)));
    at.setY(std::clamp(at.y(), area.top() + 4, std::max(area.top() + 4, area.bottom() - size.height() - 4)));
    move(at);
    show();
    raise();
    activateWindow();
}

bool StatusPanelController::eventFilter(QObject* watched, QEvent* e) {
    if (watched == container_ && e->type() == QEvent::LayoutRequest) fitToScreen();
    return QWidget::eventFilter(watched, e);
}

void StatusPanelController::keyPressEvent(QKeyEvent* e) {
    // The open panel holds the keyboard; in game mode the keys are the game's, Escape included
    // (it ends the game, and the panel shows it).
    if (world_ && world_->game.gameModeActive && commands_.gameKey && commands_.gameKey(e)) return;
    if (e->key() == Qt::Key_Escape) {
        closePanel("Escape");
        return;
    }
    QWidget::keyPressEvent(e);
}

void StatusPanelController::keyReleaseEvent(QKeyEvent* e) {
    // An arrow let go ends its move.
    if (world_ && world_->game.gameModeActive && commands_.gameKey && commands_.gameKey(e)) return;
    QWidget::keyReleaseEvent(e);
}

void StatusPanelController::mousePressEvent(QMouseEvent* e) {
    const bool outside = !rect().contains(e->position().toPoint());
    const QPoint at = e->globalPosition().toPoint();
    // A press outside closes the popup.
    QWidget::mousePressEvent(e);
    if (outside && e->button() == Qt::RightButton) emit rightPressOutside(at);
}

QStringList StatusPanelController::blockTexts() const {
    QStringList out;
    for (int i = 0; i < stack_->count(); ++i) {
        QWidget* w = stack_->itemAt(i)->widget();
        if (!w) continue;
        QStringList parts;
        for (const QLabel* l : w->findChildren<QLabel*>())
            if (!l->text().isEmpty()) parts << l->text();
        for (const ChipView* c : w->findChildren<ChipView*>())
            if (c->selected()) parts << QStringLiteral("[x]");
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}
