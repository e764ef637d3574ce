/*
 * Shows a folding list of example questions and sends the chosen one to the chat. The categories
 * hold which folds are open; rebuildRows() flattens them into rows, and selection, keys and
 * painting work by row index, so a changed fold needs the rows rebuilt and the selection put back
 * on its row. Painting lays the rows out from the scroll offset and records their frames, which
 * clicks and scrolling to the selection then read. Keys come straight to the widget or through a
 * loan from another input, and both ways end in keyPressed().
 */
#include "UI/Windows/Pickers/HelpPicker.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "Core/World/World.h"
#include "UI/Windows/KeyLoan.h"

namespace {

// Height each row takes in the list, gap included: drawCard() paints headers 22 high and items 20.
// contentHeight() and drawCard() must use the same values, or the scroll limit no longer fits the
// list.
constexpr double kHelpHeaderH = 26, kHelpItemH = 22;

QColor helpRgb(double r, double g, double b, double a = 1) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// Expects the flipped painter of paintEvent(): the scale here turns the glyphs upright again
// around their baseline origin.
void helpText(QPainter& p, QPointF origin, const QString& text, int px, bool bold, const QColor& color) {
    p.save();
    QFont f = p.font();
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(color);
    p.translate(origin);
    p.scale(1, -1);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Does not set bold, so it suits the key hint but not the title, which drawCard() measures with a
// bold font of its own.
double helpTextWidth(const QPainter& p, const QString& text, int px) {
    QFont f = p.font();
    f.setPixelSize(px);
    return QFontMetricsF(f).horizontalAdvance(text);
}

HelpCategory helpCategory(const char* icon, const char* title, std::initializer_list<const char*> labels) {
    HelpCategory c{QString::fromUtf8(icon), QString::fromUtf8(title), {}, false};
    // Label and prompt start out equal: what the row shows is what is sent, unless
    // buildCategories() changes the prompt afterwards.
    for (const char* l : labels) c.items.push_back({QString::fromUtf8(l), QString::fromUtf8(l)});
    return c;
}

}  // namespace

HelpPickerView::HelpPickerView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
}

std::vector<HelpCategory> HelpPickerView::buildCategories() {
    // The order counts: one prompt is replaced below by position, category 10 and item 4, both
    // from zero. Adding or moving entries before it means changing those indexes too.
    std::vector<HelpCategory> c = {
        helpCategory("🖥️", "Il tuo computer",
                     {"che computer sei", "quanta ram", "che cpu", "che sistema è", "uptime", "quanto spazio sul disco",
                      "quanti anni ha il computer", "numero di serie", "quante app aperte", "in che lingua",
                      "quante lingue"}),
        helpCategory("📊", "Stato live",
                     {"come sta il computer", "come va la ram", "cpu carica", "fa caldo?", "che temperatura"}),
        helpCategory("🔋", "Batteria",
                     {"quanta batteria", "tempo residuo", "quanto manca alla carica", "salute della batteria",
                      "cicli della batteria"}),
        helpCategory("📶", "Rete",
                     {"che ip ho", "ip pubblico", "ping", "che wifi", "sono online?", "quanti monitor", "che fuso orario"}),
        helpCategory("🔊", "Audio + Musica",
                     {"che volume c'è", "alza il volume", "abbassa il volume", "volume al 70", "volume al massimo", "muto",
                      "cosa ascolto", "che canzone è"}),
        helpCategory("⏰", "Tempo e date",
                     {"che ore sono", "che ore a Tokyo", "che ore a New York", "che giorno è", "che tempo fa a Roma",
                      "che tempo fa a Palermo"}),
        helpCategory("🗓️", "Calendario", {"eventi oggi", "eventi domani", "agenda della settimana", "prossimo evento"}),
        helpCategory("🥕", "Tarbik (stato)",
                     {"chi sei", "che personalità hai", "raccontami di te", "quante carote", "quanti file hai mangiato",
                      "quanti log", "come stai"}),
        helpCategory("📈", "Evoluzione",
                     {"quante evoluzioni", "come va l'auto-evoluzione", "racconta la tua storia",
                      "quanti aggiornamenti diario"}),
        helpCategory("🎲", "Gioco",
                     {"lancia un dado", "lancia tre dadi", "lancia un dado a 20 facce", "lancia una moneta",
                      "testa o croce", "pensa a un numero"}),
        helpCategory("🧮", "Utility",
                     {"quanto fa 173*24", "quanto fa 2 elevato 10", "genera password", "genera password 20 char",
                      "nota: ricordami X", "quanto c'è nel cestino", "chi mangia ram", "quanti download oggi",
                      "mostrami gli appunti"}),
        helpCategory("🚀", "App + Terminale",
                     {"apri spotify", "lancia firefox", "non dormire", "ok puoi dormire", "term: ls -la", "term: pwd"}),
        helpCategory("✍️", "Stile + Diario", {"non dire più \"carissimo\"", "cosa eviti", "riscrivi il tuo stile"}),
        helpCategory("💀", "Reset", {"lascia andare tarbik"}),
    };
    // The note example shows a placeholder but sends the start of the request, for the user to finish.
    c[10].items[4].prompt = QStringLiteral("nota: ricordami ");
    return c;
}

// Starts over with all folds closed, which gives one row per category. It must run before the
// first showing, as the constructor leaves the list unfilled.
void HelpPickerView::reset() {
    helpCategories = buildCategories();
    rebuildRows();
    selected = 0;
    scrollOffset = 0;
    update();
}

void HelpPickerView::rebuildRows() {
    // Rows hold indexes into helpCategories, not copies. `selected` is left alone, although a fold
    // opened or closed above it shifts its row, so callers set it again.
    rows.clear();
    for (int c = 0; c < int(helpCategories.size()); ++c) {
        rows.push_back({HelpRow::Kind::categoryHeader, c, 0});
        if (helpCategories[size_t(c)].expanded)
            for (int i = 0; i < int(helpCategories[size_t(c)].items.size()); ++i) rows.push_back({HelpRow::Kind::item, c, i});
    }
}

double HelpPickerView::contentHeight() const {
    // Counts open items too: the 14 headers take 364, and opening the first category with its 11
    // items adds 242, for 606.
    double h = 0;
    for (const HelpRow& r : rows) h += r.kind == HelpRow::Kind::categoryHeader ? kHelpHeaderH : kHelpItemH;
    return h;
}

// The list area is height() - 54 high; taking 60 leaves 6 free under the last row at full scroll.
// A view 300 high with 606 of content scrolls up to 366. The floor of zero covers lists that fit
// and keeps the range given to std::clamp in order.
double HelpPickerView::maxScrollOffset() const { return std::max(0.0, contentHeight() - (height() - 60)); }

void HelpPickerView::clampScroll() { scrollOffset = std::clamp(scrollOffset, 0.0, maxScrollOffset()); }

void HelpPickerView::toggleCategory(int index) {
    if (index < 0 || index >= int(helpCategories.size())) return;
    helpCategories[size_t(index)].expanded = !helpCategories[size_t(index)].expanded;
    rebuildRows();
    // The header is searched for again because row numbers depend on the folds above it: category
    // 1 is row 1 with all closed, but row 12 once the 11 items of category 0 are open. The toggled
    // header ends up selected, wherever the selection was.
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].kind == HelpRow::Kind::categoryHeader && rows[size_t(i)].catIndex == index) selected = i;
    update();
}

void HelpPickerView::expandSelectedIfHeader() {
    if (selected < 0 || selected >= int(rows.size())) return;
    const HelpRow r = rows[size_t(selected)];
    // Only ever opens: on an item or an open header the key does nothing, so pressing it again
    // does not fold the list back.
    if (r.kind == HelpRow::Kind::categoryHeader && !helpCategories[size_t(r.catIndex)].expanded) toggleCategory(r.catIndex);
}

void HelpPickerView::collapseSelectedOrJumpToParent() {
    if (selected < 0 || selected >= int(rows.size())) return;
    // A copy, not a reference: rebuildRows() below empties the vector, and r.catIndex is still
    // read after it.
    const HelpRow r = rows[size_t(selected)];
    if (r.kind == HelpRow::Kind::categoryHeader) {
        if (helpCategories[size_t(r.catIndex)].expanded) toggleCategory(r.catIndex);
        return;
    }
    // From an item, its whole category closes and the selection goes up to the header, since the
    // item's own row is gone.
    helpCategories[size_t(r.catIndex)].expanded = false;
    rebuildRows();
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].kind == HelpRow::Kind::categoryHeader && rows[size_t(i)].catIndex == r.catIndex) selected = i;
    update();
}

void HelpPickerView::activateSelected() {
    if (selected < 0 || selected >= int(rows.size())) return;
    const HelpRow r = rows[size_t(selected)];
    if (r.kind == HelpRow::Kind::categoryHeader) {
        toggleCategory(r.catIndex);
        return;
    }
    // Taken out as a copy before onClose runs, so the text to send does not depend on what that
    // callback does to the list.
    const QString prompt = helpCategories[size_t(r.catIndex)].items[size_t(r.itemIndex)].prompt;
    if (onClose) onClose();
    // Asked after the card is told to close; without a world the card just closes.
    if (world) world->askLLMChat(prompt, false, false);
}

void HelpPickerView::ensureSelectedVisible() {
    // Checked against the frames, not the rows: before the first paint there are none, and the
    // offset then stays as it is.
    if (selected < 0 || selected >= int(rowFrames.size())) return;
    const QRectF inner = QRectF(0, 0, width(), height()).adjusted(10, 10, -10, -10);
    // The band lies 6 inside the painted list area at both ends, so a selected row does not stop
    // right at the clip. With the low limit at 20, a row whose low edge is at 12 raises the offset
    // by 8.
    const double bandBottom = inner.top() + 10;  // y-up: top() is the low edge
    const double bandTop = inner.bottom() - 36;
    const QRectF& f = rowFrames[size_t(selected)];
    // The frames were laid out with the current offset: moving content up raises the offset.
    if (f.bottom() > bandTop) scrollOffset -= f.bottom() - bandTop;
    else if (f.top() < bandBottom) scrollOffset += bandBottom - f.top();
    clampScroll();
}

// A closed header adds its number of items, an open one does not: "▶ 🔋 Batteria (5)" becomes "▼ 🔋
// Batteria".
QString HelpPickerView::rowLabel(const HelpRow& row) const {
    const HelpCategory& c = helpCategories[size_t(row.catIndex)];
    if (row.kind == HelpRow::Kind::item)
        return QStringLiteral("      • ") + c.items[size_t(row.itemIndex)].label;
    if (c.expanded) return QStringLiteral("▼ ") + c.icon + QStringLiteral(" ") + c.title;
    return QStringLiteral("▶ ") + c.icon + QStringLiteral(" ") + c.title + QStringLiteral(" (") +
           QString::number(c.items.size()) + QStringLiteral(")");
}

void HelpPickerView::drawCard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // One frame per row, under the same index, including rows scrolled out of sight:
    // ensureSelectedVisible() needs their places to bring them in.
    rowFrames.assign(rows.size(), QRectF());
    const QRectF P = QRectF(0, 0, width(), height()).adjusted(10, 10, -10, -10);
    QPainterPath card;
    card.addRoundedRect(P, 14, 14);
    p.fillPath(card, QColor::fromRgbF(1, 1, 1, 0.97f));
    p.setPen(QPen(helpRgb(0.55, 0.40, 0.20, 0.45), 1.4));
    p.drawPath(card);
    const QString title = QStringLiteral("📚 cosa puoi chiedermi");
    helpText(p, {P.left() + 14, P.bottom() - 19}, title, 13, true, helpRgb(0.35, 0.20, 0.10));
    // The key hint takes the room the title leaves: a smaller font, then a shortened hint, never
    // one written over the other.
    QFont titleFont = p.font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    // What is left after the title's left margin, the title, a gap of 10 and the right margin of
    // 12: a card 380 wide with a title of 160 leaves 184.
    const double hintRoom = P.width() - 14 - QFontMetricsF(titleFont).horizontalAdvance(title) - 10 - 12;
    QString hint = QStringLiteral("↑↓ scorri · → espandi · ← chiudi · ⏎ usa · Esc");
    int hintPx = 10;
    while (hintPx > 8 && helpTextWidth(p, hint, hintPx) > hintRoom) --hintPx;
    // Still too wide at 8 pixels, so the end is cut with an ellipsis; a negative room counts as
    // zero.
    if (helpTextWidth(p, hint, hintPx) > hintRoom) {
        QFont f = p.font();
        f.setPixelSize(hintPx);
        hint = QFontMetricsF(f).elidedText(hint, Qt::ElideRight, std::max(hintRoom, 0.0));
    }
    helpText(p, {P.right() - helpTextWidth(p, hint, hintPx) - 12, P.bottom() - 17}, hint, hintPx, false,
             QColor::fromRgbF(0, 0, 0, 0.5f));

    // The list area ends 30 below the card's upper edge, under the title; the clip keeps scrolled
    // rows from being painted over the title or past the card.
    const QRectF L(P.left() + 4, P.top() + 4, P.width() - 8, P.height() - 34);
    p.save();
    p.setClipRect(L);
    // Starts at the area's upper edge, raised by the offset, and each row first takes off its own
    // height. With that edge at 260 and no scroll, the first header's frame spans 234 to 256 and
    // the next row starts from 234; an offset of 30 pushes the first above the edge.
    double y = L.bottom() + scrollOffset;
    const QColor selection = helpRgb(0.98, 0.85, 0.55, 0.65);
    for (int i = 0; i < int(rows.size()); ++i) {
        const HelpRow& r = rows[size_t(i)];
        const bool header = r.kind == HelpRow::Kind::categoryHeader;
        y -= header ? kHelpHeaderH : kHelpItemH;
        const QRectF F(L.left() + 6, y, L.width() - 12, header ? 22 : 20);
        rowFrames[size_t(i)] = F;
        if (i == selected) {
            QPainterPath sp;
            sp.addRoundedRect(F, 6, 6);
            p.fillPath(sp, selection);
        }
        if (header)
            helpText(p, {F.left() + 4, F.center().y() - 4}, rowLabel(r), 12, true, helpRgb(0.40, 0.25, 0.10));
        else
            helpText(p, {F.left() + 8, F.center().y() - 3}, rowLabel(r), 12, false, Qt::black);
    }
    // Drops the clip set for the rows.
    p.restore();
}

void HelpPickerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Overwrites the old pixels with transparent ones, which normal blending would leave in place
    // around the rounded card.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.translate(0, height());
    p.scale(1, -1);
    drawCard(p);
}

// Callers check the range first; `selected` is set before the scroll because
// ensureSelectedVisible() reads it.
void HelpPickerView::moveSelection(int to) {
    selected = to;
    ensureSelectedVisible();
    update();
}

void HelpPickerView::keyPressed(int key) {
    const int n = int(rows.size());
    const int s = selected;
    switch (key) {
    case Qt::Key_Up:
        if (s > 0) moveSelection(s - 1);
        break;
    case Qt::Key_Down:
        if (s + 1 < n) moveSelection(s + 1);
        break;
    case Qt::Key_PageUp:
        // Page keys move by a full 8 rows or not at all: with 14 rows, Page Down goes from 5 to 13
        // and does nothing from 6.
        if (s >= 8) moveSelection(s - 8);
        break;
    case Qt::Key_PageDown:
        if (s + 8 <= n - 1) moveSelection(s + 8);
        break;
    case Qt::Key_Home:
        if (n > 0) {
            selected = 0;
            scrollOffset = 0;
            update();
        }
        break;
    case Qt::Key_End:
        // Looks for the last question, passing over headers below it; with every category closed
        // there is none, and the key changes nothing.
        for (int i = n - 1; i >= 0; --i)
            if (rows[size_t(i)].kind == HelpRow::Kind::item) {
                selected = i;
                scrollOffset = maxScrollOffset();
                update();
                break;
            }
        break;
    case Qt::Key_Left: collapseSelectedOrJumpToParent(); break;
    case Qt::Key_Right: expandSelectedIfHeader(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: activateSelected(); break;
    case Qt::Key_Escape:
        if (onClose) onClose();
        break;
    default: break;
    }
}

// Must list the same keys as the switch in keyPressed(): both the widget's own key event and the
// loan ask here first, so a key missing from this list never gets there.
bool HelpPickerView::isCardKey(int key) {
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

void HelpPickerView::answerBorrowedKeys(KeyLoan& keys) {
    // Modifiers are not looked at, so Shift+Up is borrowed like Up. These callbacks replace those
    // the panel set for Escape alone, and they hold a bare `this`, so the view must live as long
    // as the loan may call them.
    keys.wants = [](const QKeyEvent& e) { return isCardKey(e.key()); };
    keys.take = [this](const QKeyEvent& e) { keyPressed(e.key()); };
    keys.onTypingResumed = [this] {
        // Read when called, so onClose may be set after this method has run.
        if (onClose) onClose();
    };
}

void HelpPickerView::setTypingTarget(QWidget* target) {
    // The filter leaves the former window before the new one is taken, so a single opener is
    // watched at a time. A null target ends the watching.
    if (openerWindow_) openerWindow_->removeEventFilter(this);
    typingTarget = target;
    openerWindow_ = target ? target->window() : nullptr;
    if (openerWindow_) openerWindow_->installEventFilter(this);
}

// Only observes: each event goes on to the base class, and the opener's hide is not held back.
bool HelpPickerView::eventFilter(QObject* watched, QEvent* e) {
    // The card answered a line of that chat and goes with it: left behind, it would stand alone on
    // the desktop until the user clicked it and pressed Esc. Minimising the chat (a hide the window
    // system makes) leaves it be.
    if (watched == openerWindow_ && e->type() == QEvent::Hide && !e->spontaneous() && onClose) onClose();
    return QWidget::eventFilter(watched, e);
}

void HelpPickerView::keyPressEvent(QKeyEvent* e) {
    // Accepted even when the key means nothing here, so it does not travel on to the parent
    // widget, which may have its own use for Escape.
    e->accept();
    if (isCardKey(e->key())) keyPressed(e->key());
}

void HelpPickerView::scrolled(double deltaY) {
    // A positive delta moves back towards the first row: 30 takes an offset of 50 to 20, and
    // another 30 stops at 0.
    scrollOffset -= deltaY;
    clampScroll();
    update();
}

// Devices that report pixels are followed exactly; otherwise a usual wheel notch of 120 becomes
// 30, a little more than one header.
void HelpPickerView::wheelEvent(QWheelEvent* e) {
    // Wheel up (positive angle) moves toward the first rows, as the list's offset falls.
    const double delta = e->pixelDelta().isNull() ? e->angleDelta().y() / 4.0 : e->pixelDelta().y();
    scrolled(delta);
    e->accept();
}

void HelpPickerView::pointerPressed(QPointF pt, int clickCount) {
    for (int i = 0; i < int(rowFrames.size()); ++i)
        if (rowFrames[size_t(i)].contains(pt)) {
            selected = i;
            update();
            // A double click opens or closes a header and sends an item. Qt delivers the first
            // click as a plain press, so the row is already selected by then; a press outside the
            // rows changes nothing.
            if (clickCount >= 2) activateSelected();
            return;
        }
}

void HelpPickerView::mousePressEvent(QMouseEvent* e) {
    pointerPressed({e->position().x(), height() - e->position().y()}, 1);
}

void HelpPickerView::mouseDoubleClickEvent(QMouseEvent* e) {
    pointerPressed({e->position().x(), height() - e->position().y()}, 2);
}
