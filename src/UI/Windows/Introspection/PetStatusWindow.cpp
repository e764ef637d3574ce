/*
 * Shows one pet's state as a scrolling column of cards and keeps it current while the window is
 * visible. Construction builds the rows once, sorting labels, bars and panels into lists by colour
 * role as it goes. From then on, applyColors walks those lists to repaint, and refresh copies
 * values from the world into the same widgets. A 2 s timer, the show event and a palette change
 * all lead to refresh, which writes to the widgets without null checks, so buildLayout has to run
 * before it. The world is watched through a guarded pointer and may go away before the window
 * does.
 */
#include "UI/Windows/Introspection/PetStatusWindow.h"
#include "Core/Wrapped/TarbikWrapped.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Core/Evolution/AffinityRules.h"
#include "Core/Evolution/DNAScorer.h"
#include "Core/World/Services/SystemMonitor.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "UI/Bodies/RealmCatalog.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/DesignKit/StatBarView.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

namespace {
// Goes null by itself when the window is deleted on close, which is how show knows to build a new
// one and why current returns null then.
QPointer<PetStatusWindow> g_petStatusCurrent;

// Changes a copy of the label's own palette, so its other colour roles stay as they were.
void petStatusSetColor(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Keeps a bar's fraction within its track: 1.2 gives 1.0 and -0.1 gives 0.0.
double petStatusClamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The caption column of a group of bar rows: its given width, or the longest caption's when that is
// wider ("🧵 patchwork"), so every caption shows whole and the bars still line up.
int petStatusCaptionWidth(const QStringList& captions, int atLeast) {
    // Built with the same size and weight as the captions in makeBarRow, so the measured widths
    // match the drawn ones; change both together. It has no parent, hence the unique_ptr.
    std::unique_ptr<QLabel> probe(IntrospectionWindowSupport::makeLabel(11, QFont::Normal, nullptr));
    const QFontMetricsF fm(probe->font());
    double widest = 0;
    for (const QString& c : captions) widest = std::max(widest, fm.horizontalAdvance(c));
    // Rounds up and adds a spare pixel so a fractional width can't clip the last letter: a widest
    // caption of 101.3 gives 102 + 1 = 103, while one of 80 stays at the 96 the DNA rows ask for.
    return std::max(atLeast, int(std::ceil(widest)) + 1);
}
}  // namespace

// The world is used only when a window has to be built; an open window keeps the one it was
// created with.
PetStatusWindow* PetStatusWindow::show(World* world) {
    if (!g_petStatusCurrent) g_petStatusCurrent = new PetStatusWindow(world);
    IntrospectionWindowSupport::bringToFront(g_petStatusCurrent);
    return g_petStatusCurrent.data();
}

PetStatusWindow* PetStatusWindow::current() { return g_petStatusCurrent.data(); }

// The order matters: buildLayout reads the realm labels, applyColors walks the lists buildLayout
// fills, and refresh then writes the first values and puts the accent on the dominant realm, which
// applyColors would otherwise paint over.
PetStatusWindow::PetStatusWindow(World* world) : QWidget(nullptr, Qt::Window), world_(world) {
    // Closed, the window gives its memory back (its drawing surface alone is about a megabyte); it is
    // built again, from the pet as it is then, when it next opens.
    setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& e : RealmCatalog::entries)
        regniLabels_ << QString::fromUtf8(e.emoji) + QLatin1Char(' ') + QString::fromUtf8(e.name).toLower();
    setWindowTitle(QStringLiteral("ℹ️ Stato tarbik"));
    resize(430, 580);
    setMinimumSize(400, 420);
    buildLayout();
    applyColors();
    refresh();
    IntrospectionWindowSupport::centerOnScreen(this);
    // The timer runs only while the window is shown; it starts again when the window reopens.
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &PetStatusWindow::refresh);
    // The notifier is shared and not owned by the window; with this window as receiver, Qt drops
    // the connection when the window is destroyed.
    connect(&DesignKit::Notifier::shared(), &DesignKit::Notifier::paletteChanged, this,
            &PetStatusWindow::paletteChanged);
}

PetStatusWindow::~PetStatusWindow() = default;

// Refreshes at once because the timer's first tick comes only 2 s after it starts, and the values
// may be old after a spell out of sight.
void PetStatusWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    refresh();
    timer_.start();
}

void PetStatusWindow::hideEvent(QHideEvent* e) {
    timer_.stop();
    QWidget::hideEvent(e);
}

// Colours first, values second: applyColors gives the DNA figures the plain secondary colour, and
// refresh then marks the dominant one with the accent again.
void PetStatusWindow::paletteChanged() {
    applyColors();
    refresh();
}

// Stacks the rows in the order given, under a header unless the title is empty. Adding a row to
// the layout makes it a child of the card, so the card deletes it; the card itself has no parent
// until the caller places it in a layout.
RoundedPanelView* PetStatusWindow::sectionCard(const QString& title, const std::vector<QWidget*>& rows) {
    RoundedPanelView* card = DesignKit::makeCard(14, true);
    repaintViews_.push_back(card);
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(14, 12, 14, 12);
    stack->setSpacing(8);
    if (!title.isEmpty()) {
        QLabel* header = DesignKit::sectionHeader(title, card);
        tertiaryLabels_.push_back(header);
        stack->addWidget(header);
    }
    for (QWidget* r : rows) stack->addWidget(r);
    return card;
}

// Builds caption, bar and figure on one line and hands the last two back through the reference
// parameters, which is how the window's public fields get set. Rows of one card need the same
// captionWidth, or their bars start at different places.
QWidget* PetStatusWindow::makeBarRow(const QString& caption, StatBarView*& bar, QLabel*& value, int captionWidth) {
    auto* row = new QWidget;
    row->setFixedHeight(18);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    QLabel* cap = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, row);
    cap->setText(caption);
    cap->setFixedWidth(captionWidth);
    tertiaryLabels_.push_back(cap);
    bar = new StatBarView(row);
    bar->setFixedHeight(6);
    bars_.push_back(bar);
    value = IntrospectionWindowSupport::makeLabel(11, QFont::Medium, row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width keeps the bar from changing length as the figure grows from "5%" to "100% ⚡".
    value->setFixedWidth(64);
    secondaryLabels_.push_back(value);
    h->addWidget(cap);
    h->addWidget(bar, 1, Qt::AlignVCenter);
    h->addWidget(value);
    return row;
}

// Like makeBarRow, returns the value label through its reference parameter. The row has a minimum
// height instead of a fixed one, so it can grow when the value wraps.
QWidget* PetStatusWindow::makeInfoRow(const QString& caption, QLabel*& value) {
    auto* row = new QWidget;
    row->setMinimumHeight(20);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    QLabel* cap = IntrospectionWindowSupport::makeLabel(13, QFont::Normal, row);
    cap->setText(caption);
    secondaryLabels_.push_back(cap);
    value = IntrospectionWindowSupport::makeLabel(13, QFont::DemiBold, row);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    titleLabels_.push_back(value);
    // The value takes the rest of the row; a value longer than that ("estraneo — non ti conosce
    // ancora") goes on over a second line rather than widening the window or losing its start.
    value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    value->setWordWrap(true);
    h->addWidget(cap, 0, Qt::AlignTop);
    h->addWidget(value, 1);
    return row;
}

// Builds the avatar tile and the three text lines beside it; the texts stay empty until refresh
// fills them.
RoundedPanelView* PetStatusWindow::makeHeaderCard() {
    RoundedPanelView* card = DesignKit::makeCard(14, true);
    repaintViews_.push_back(card);
    auto* avatar = new RoundedPanelView(card);
    avatar->setObjectName(QStringLiteral("avatar"));
    avatar->setCornerRadius(11);
    avatar->setFixedSize(46, 46);
    // Looks the accent up from the palette current at each run instead of keeping the colour from
    // build time.
    avatar->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = DesignKit::Colors::make(DesignKit::currentPalette()).accent;
    };
    repaintViews_.push_back(avatar);
    auto* bunny = IntrospectionWindowSupport::makeLabel(22, QFont::Normal, avatar);
    bunny->setText(QStringLiteral("🐰"));
    bunny->setAlignment(Qt::AlignCenter);
    auto* av = new QVBoxLayout(avatar);
    av->setContentsMargins(0, 0, 0, 0);
    av->addWidget(bunny);

    nameLabel = IntrospectionWindowSupport::makeLabel(14, QFont::Bold, card);
    titleLabels_.push_back(nameLabel);
    subLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, card);
    secondaryLabels_.push_back(subLabel);
    dominantLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, card);
    tertiaryLabels_.push_back(dominantLabel);

    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(14, 14, 14, 14);
    h->setSpacing(12);
    h->addWidget(avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(nameLabel);
    texts->addSpacing(1);
    texts->addWidget(subLabel);
    texts->addWidget(dominantLabel);
    h->addLayout(texts, 1);
    return card;
}

// Runs once, from the constructor. It creates every label and bar that refresh later writes to, so
// a new field needs its row here before refresh may use it.
void PetStatusWindow::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto* doc = new QWidget;
    doc->setAutoFillBackground(false);
    scroll->setWidget(doc);
    auto* stack = new QVBoxLayout(doc);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);

    // These two cards are kept in members because refresh shows and hides them. They must be
    // placed in the layout before that: setVisible(true) on a widget without a parent would open
    // it as a window of its own.
    ascensionVal = IntrospectionWindowSupport::makeLabel(13, QFont::Normal);
    ascensionVal->setWordWrap(true);
    secondaryLabels_.push_back(ascensionVal);
    ascensionCard = sectionCard(QStringLiteral("🌟 Ascensione"), {ascensionVal});
    musicVal = IntrospectionWindowSupport::makeLabel(13, QFont::Normal);
    secondaryLabels_.push_back(musicVal);
    musicCard = sectionCard(QStringLiteral("🎵 Sto ascoltando"), {musicVal});

    stack->addWidget(makeHeaderCard());
    stack->addWidget(sectionCard(QStringLiteral("Vitali"),
                                 {makeBarRow(QStringLiteral("fame"), hungerBar, hungerVal, 72),
                                  makeBarRow(QStringLiteral("felicità"), happyBar, happyVal, 72),
                                  makeBarRow(QStringLiteral("energia"), energyBar, energyVal, 72)}));
    std::vector<QWidget*> dnaRows;
    const int dnaCaptionWidth = petStatusCaptionWidth(regniLabels_, 96);
    // With fewer than 17 realm labels there are fewer rows, and refresh loops over dnaBars, so it
    // follows whatever number was built here. Row i stands for weight i of the pet's DNA, so the
    // catalog's order has to match the weights'.
    for (int i = 0; i < std::min<int>(17, regniLabels_.size()); ++i) {
        StatBarView* b = nullptr;
        QLabel* v = nullptr;
        dnaRows.push_back(makeBarRow(regniLabels_[i], b, v, dnaCaptionWidth));
        dnaBars.push_back(b);
        dnaVals.push_back(v);
    }
    stack->addWidget(sectionCard(QStringLiteral("DNA · 17 regni"), dnaRows));
    stack->addWidget(sectionCard(QStringLiteral("Hardware live · ogni 2s"),
                                 {makeBarRow(QStringLiteral("CPU"), cpuBar, cpuVal, 72),
                                  makeBarRow(QStringLiteral("RAM"), ramBar, ramVal, 72),
                                  makeBarRow(QStringLiteral("batteria"), battBar, battVal, 72)}));
    stack->addWidget(sectionCard(QStringLiteral("Statistiche"),
                                 {makeInfoRow(QStringLiteral("⭐️ XP"), xpVal),
                                  makeInfoRow(QStringLiteral("📈 Stadio"), stageVal),
                                  makeInfoRow(QStringLiteral("🥕 Carote"), carrotsVal),
                                  makeInfoRow(QStringLiteral("🍽️ File mangiati"), filesVal),
                                  makeInfoRow(QStringLiteral("🧹 Log purgati"), logsVal),
                                  makeInfoRow(QStringLiteral("🤝 Rapporto"), rapportoVal),
                                  makeInfoRow(QStringLiteral("🎂 Nato il"), bornVal)}));
    stack->addWidget(sectionCard(QStringLiteral("Evoluzioni"),
                                 {makeInfoRow(QStringLiteral("Evoluzioni"), evolvedVal),
                                  makeInfoRow(QStringLiteral("No-op (nessun delta)"), noopVal),
                                  makeInfoRow(QStringLiteral("Update tarbik.md"), mdVal),
                                  makeInfoRow(QStringLiteral("Sync personalità"), syncsVal),
                                  makeInfoRow(QStringLiteral("Ultima evoluzione"), lastEvolveVal),
                                  makeInfoRow(QStringLiteral("Ultimo sync"), lastSyncVal)}));
    stack->addWidget(ascensionCard);
    stack->addWidget(musicCard);
    stack->addStretch(1);
    // Long texts are cut rather than widening the window past its scroll area.
    for (QLabel* l : {nameLabel, subLabel, dominantLabel, musicVal})
        l->setSizePolicy(QSizePolicy::Ignored, l->sizePolicy().verticalPolicy());
    // Lets bars shrink in a narrow window while staying visible: a row with a 72 px caption then
    // needs 72 + 8 + 20 + 8 + 64 = 172 px.
    for (StatBarView* b : bars_) b->setMinimumWidth(20);
}

// Reaches only widgets registered in the lists while the layout was built; a label left out of
// them keeps its old colour after a palette change.
void PetStatusWindow::applyColors() {
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    for (QLabel* l : titleLabels_) petStatusSetColor(l, c.text);
    for (QLabel* l : secondaryLabels_) petStatusSetColor(l, c.secondaryText);
    for (QLabel* l : tertiaryLabels_) petStatusSetColor(l, c.tertiaryText);
    for (StatBarView* b : bars_) {
        b->trackColor = c.trackBG;
        b->fillColor = c.accent;
        b->update();
    }
    for (QWidget* v : repaintViews_) v->update();
    markedDNA_ = -1;
}

QString PetStatusWindow::eraName(int era) {
    switch (era) {
    case 1: return QStringLiteral("Neonato");
    case 2: return QStringLiteral("Adolescente");
    case 3: return QStringLiteral("Adulto");
    case 4: return QStringLiteral("Asceso");
    default: return QStringLiteral("?");
    }
}

QString PetStatusWindow::relationshipPhrase(int tier, int peak) { return TarbikWrapped::relationshipPhrase(tier, peak); }

// Picks the largest whole unit and drops the rest: 59 s gives "59s fa", 3599 s gives "59min fa",
// 86399 s gives "23h fa" and 172800 s gives "2g fa". A time later than now, as after the clock is
// set back, counts as 0 s; no time at all gives "mai".
QString PetStatusWindow::formatRel(const std::optional<QDateTime>& when, const QDateTime& now) {
    if (!when) return QStringLiteral("mai");
    const qint64 t = std::max<qint64>(0, when->secsTo(now));
    if (t < 60) return QString::number(t) + QStringLiteral("s fa");
    if (t < 3600) return QString::number(t / 60) + QStringLiteral("min fa");
    if (t < 86400) return QString::number(t / 3600) + QStringLiteral("h fa");
    return QString::number(t / 86400) + QStringLiteral("g fa");
}

// Rewrites every value from one copy of the stats, so the figures shown together belong to the
// same moment. Once the world is gone it returns at once and the last values stay on screen.
void PetStatusWindow::refresh() {
    if (!world_) return;
    World& w = *world_;
    const PetStats s = w.pet.stats;
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    const int dominant = DNAScorer::dominantIndex(s.dna);
    // Counts as 0 when the index lies past the end of the weights, as with an empty DNA.
    const double dominantWeight = dominant < int(s.dna.size()) ? s.dna[dominant] : 0.0;

    nameLabel->setText(QStringLiteral("🐰 ") + w.personality.name);
    subLabel->setText(QStringLiteral("Era %1 · %2 · %3 giorni virtuali")
                          .arg(s.currentEra)
                          .arg(eraName(s.currentEra))
                          .arg(w.virtualAgeInDays(), 0, 'f', 2));
    dominantLabel->setText(QStringLiteral("Regno dominante: %1 (%2)")
                               .arg(DNAScorer::regnoName(dominant))
                               .arg(dominantWeight, 0, 'f', 3));

    // Only the bar is clamped, and the figure drops its decimals: 62.9 fills 0.629 of the bar and
    // reads "62/100", while 120 fills it and reads "120/100".
    const auto need = [](StatBarView* bar, QLabel* val, double v) {
        bar->fraction = petStatusClamp01(v / 100.0);
        bar->update();
        val->setText(QString::number(qint64(v)) + QStringLiteral("/100"));
    };
    need(hungerBar, hungerVal, s.hunger);
    need(happyBar, happyVal, s.happiness);
    need(energyBar, energyVal, s.energy);

    for (int i = 0; i < int(dnaBars.size()); ++i) {
        const double wgt = i < int(s.dna.size()) ? s.dna[i] : 0.0;
        dnaBars[i]->fraction = petStatusClamp01(wgt);
        dnaBars[i]->update();
        // The threshold keeps the star off a DNA with no real leader: a dominant weight of 0.004
        // gets none, one of 0.2 reads "★ 0.200".
        const bool marked = wgt > 0.01 && i == dominant;
        dnaVals[i]->setText((marked ? QStringLiteral("★ ") : QString()) + QString::number(wgt, 'f', 3));
        // Set on both outcomes, so a realm that has lost the lead also loses the accent.
        petStatusSetColor(dnaVals[i], marked ? c.accent : c.secondaryText);
    }

    if (SystemMonitor* m = w.services().sysMon.get()) {
        cpuBar->fraction = petStatusClamp01(m->cpuPercent / 100.0);
        cpuVal->setText(QString::number(int(m->cpuPercent)) + QStringLiteral("%"));
        ramBar->fraction = petStatusClamp01(m->ramPercent / 100.0);
        ramVal->setText(QString::number(int(m->ramPercent)) + QStringLiteral("%"));
        // The charge is optional; without one the row shows an empty bar and "n/a" instead of a
        // misleading 0%.
        if (m->batteryPercent) {
            battBar->fraction = petStatusClamp01(*m->batteryPercent / 100.0);
            battVal->setText(QString::number(int(*m->batteryPercent)) + QStringLiteral("%") +
                             (m->isCharging ? QStringLiteral(" ⚡") : QString()));
        } else {
            battBar->fraction = 0;
            battVal->setText(QStringLiteral("n/a"));
        }
    } else {
        battBar->fraction = 0;
        battVal->setText(QStringLiteral("n/a"));
    }
    // The fractions above are plain fields, so the bars have to be told to repaint.
    cpuBar->update();
    ramBar->update();
    battBar->update();

    xpVal->setText(QString::number(s.xp));
    stageVal->setText(QString::number(s.stage()) + QStringLiteral(" · ") + s.stageName());
    carrotsVal->setText(QString::number(s.carrots));
    filesVal->setText(QString::number(s.filesEaten));
    logsVal->setText(QString::number(s.logsEaten));
    // The tier comes from the affinity as it is now, the peak from the stored highest tier, which
    // lets the phrase tell of a bond that was once closer.
    rapportoVal->setText(relationshipPhrase(AffinityRules::tier(s.affinity), s.affinityTierPeak));
    bornVal->setText(IntrospectionWindowSupport::formatAbsoluteIT(s.bornAt));

    const QString times = QStringLiteral("×");
    evolvedVal->setText(QString::number(s.evolutionCount) + times);
    noopVal->setText(QString::number(s.evolutionNoOpCount) + times);
    mdVal->setText(QString::number(s.tarbikMDUpdates) + times);
    syncsVal->setText(QString::number(s.personalityJSONSyncs) + times);
    // Read once, so both ages below are measured from the same instant.
    const QDateTime now = w.clock().wallNow();
    lastEvolveVal->setText(formatRel(s.lastEvolutionAt, now));
    lastSyncVal->setText(formatRel(s.lastPersonalitySyncAt, now));

    // A chosen path is shown whatever the era, with trait and generations added only when present,
    // as in "path · eredità: trait · gen Fenice: 2". Era 4 or later without a path shows the
    // waiting text; before that the card is hidden.
    if (s.ascensionPath) {
        QString text = *s.ascensionPath;
        if (s.legacyTrait) text += QStringLiteral(" · eredità: ") + *s.legacyTrait;
        if (s.phoenixGenerations >= 1) text += QStringLiteral(" · gen Fenice: ") + QString::number(s.phoenixGenerations);
        ascensionVal->setText(text);
        ascensionCard->setVisible(true);
    } else if (s.currentEra >= 4) {
        ascensionVal->setText(QStringLiteral("in attesa di scelta"));
        ascensionCard->setVisible(true);
    } else {
        ascensionCard->setVisible(false);
    }

    // Without a track the card is hidden and its old text left in place, to be overwritten before
    // the card is shown again.
    if (w.pet.currentTrack) {
        const NowPlayingTrack& t = *w.pet.currentTrack;
        musicVal->setText(t.artist + QStringLiteral(" — ") + t.title + QStringLiteral(" (") + t.app + QStringLiteral(")"));
        musicCard->setVisible(true);
    } else {
        musicCard->setVisible(false);
    }
}
