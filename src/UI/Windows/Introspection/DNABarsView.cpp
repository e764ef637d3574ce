/*
 * Shows the pet's DNA as a panel with one row per realm: name, bar and number, under a summary
 * line and above the sum. The catalog's order ties everything together, since a realm's position
 * there is both its row index and its slot in the DNA vector. The constructor builds the widgets,
 * then colours them, then fills in the values; later refreshValues() brings in new numbers and
 * applyTheme() new colours. Each row remembers whether it is dominant, so a theme change needs no
 * access to the world.
 */
#include "UI/Windows/Introspection/DNABarsView.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Core/Evolution/DNAScorer.h"
#include "Core/World/World.h"
#include "Platform/Clock.h"
#include "UI/Bodies/RealmCatalog.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/DesignKit/StatBarView.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

namespace {
// Changes one role in a copy of the label's palette, so its other colours stay as they were.
void dnaBarsSetColor(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// Every row's name column: 104 pt, or wider when the longest name, bold as the dominant realm's
// is, would not fit whole ("🧩 Patchwork").
int dnaBarsNameWidth(const QFont& regular) {
    QFont bold = regular;
    bold.setWeight(QFont::Bold);
    const QFontMetricsF fm(bold);
    double widest = 0;
    for (const DNABarsView::Regno& r : DNABarsView::regni())
        widest = std::max(widest, fm.horizontalAdvance(r.emoji + QLatin1Char(' ') + r.name));
    // Rounded up, plus 2 to spare. A widest name of 110.3 gives 111 + 2 = 113, while one of 90
    // gives 92 and so the minimum of 104.
    return std::max(104, int(std::ceil(widest)) + 2);
}

// A fixed-pitch font keeps the digits of the values aligned from row to row.
QFont dnaBarsValueFont(bool bold) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(12);
    f.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return f;
}
}  // namespace

DNARowView::DNARowView(int idx, const QString& emoji, const QString& name, const QColor& fill, QWidget* parent)
    : QWidget(parent), index(idx), fillColor(fill) {
    setFixedHeight(28);
    // Kept out of the layout below so that it can cover the whole row behind the other widgets;
    // resizeEvent() gives it its size.
    highlight = new RoundedPanelView(this);
    highlight->setCornerRadius(16);
    // Reads isDominant and the palette each time it runs instead of capturing a colour, so one
    // function serves both states and any theme.
    highlight->resolve = [this](RoundedPanelView& v) {
        QColor a = DesignKit::Colors::make(DesignKit::currentPalette()).accent;
        a.setAlphaF(0.15);
        v.backgroundColor = isDominant ? a : QColor(Qt::transparent);
    };
    nameLabel = IntrospectionWindowSupport::makeLabel(13, QFont::Normal, this);
    nameLabel->setText(emoji + QLatin1Char(' ') + name);
    // Measured over the whole catalog, not this row's name, so each row gets the same width and
    // the bars start at the same place.
    nameLabel->setFixedWidth(dnaBarsNameWidth(nameLabel->font()));
    bar = new StatBarView(this);
    bar->setFixedHeight(8);
    bar->fillColor = fill;
    valueLabel = IntrospectionWindowSupport::makeLabel(12, QFont::Normal, this);
    valueLabel->setFont(dnaBarsValueFont(false));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setFixedWidth(48);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(8, 0, 8, 0);
    h->setSpacing(0);
    h->addWidget(nameLabel);
    h->addSpacing(8);
    // The only stretching item, so the bar takes what is left. With a name column of 104 the rest
    // needs 8 + 104 + 8 + 10 + 48 + 8 = 186, and a row 386 wide leaves 200 for the bar.
    h->addWidget(bar, 1, Qt::AlignVCenter);
    h->addSpacing(10);
    h->addWidget(valueLabel);
}

void DNARowView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    highlight->setGeometry(rect());
    highlight->lower();
}

// Updates number, bar and emphasis together. The name's colour is not touched, since it is the
// same in both states and belongs to applyTheme().
void DNARowView::setValue(double w, bool dominant) {
    const bool changed = dominant != isDominant;
    isDominant = dominant;
    // Only the bar is limited to 0..1; the label prints the value as given, so 1.2 shows a full
    // bar and "1.200".
    bar->fraction = std::clamp(w, 0.0, 1.0);
    bar->update();
    valueLabel->setText(QString::number(w, 'f', 3));
    QFont nf = nameLabel->font();
    nf.setWeight(dominant ? QFont::Bold : QFont::Normal);
    nameLabel->setFont(nf);
    valueLabel->setFont(dnaBarsValueFont(dominant));
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    dnaBarsSetColor(valueLabel, dominant ? c.text : c.secondaryText);
    // isDominant was stored above, so the repaint sees the new state; rows whose state did not
    // change skip it.
    if (changed) highlight->update();
}

// Uses the dominance left by the last setValue(), so colours can change without new values.
void DNARowView::applyTheme() {
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    dnaBarsSetColor(nameLabel, c.text);
    dnaBarsSetColor(valueLabel, isDominant ? c.text : c.secondaryText);
    bar->trackColor = c.trackBG;
    bar->fillColor = fillColor;
    bar->update();
    highlight->update();
}

// Built from the catalog on the first call and kept for the life of the program, so the returned
// reference and its indexes stay valid.
const std::vector<DNABarsView::Regno>& DNABarsView::regni() {
    static const std::vector<Regno> list = [] {
        std::vector<Regno> out;
        for (const auto& e : RealmCatalog::entries)
            out.push_back({QString::fromUtf8(e.emoji), QString::fromUtf8(e.name), QColor(QString::fromLatin1(e.hex))});
        return out;
    }();
    return list;
}

// The order matters: buildLayout() places the labels and separators made here, applyTheme() needs
// the panel and rows it creates, and refreshValues() writes into those rows.
DNABarsView::DNABarsView(World* world, QWidget* parent) : QWidget(parent), world_(world) {
    titleLabel = IntrospectionWindowSupport::makeLabel(14, QFont::DemiBold, this);
    titleLabel->setText(QStringLiteral("🧬 DNA"));
    summaryLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, this);
    footerLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, this);
    sectionLabel = DesignKit::sectionHeader(QStringLiteral("17 regni"), this);
    sep1 = DesignKit::separator(this);
    sep2 = DesignKit::separator(this);
    buildLayout();
    applyTheme();
    refreshValues();
}

void DNABarsView::buildLayout() {
    root = new RoundedPanelView(this);
    root->setCornerRadius(0);
    root->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = DesignKit::Colors::make(DesignKit::currentPalette()).cardBG;
    };
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(root);

    // The labels and separators were created as children of this view; adding them to the panel's
    // layout makes them children of the panel, so they are drawn on top of it.
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(0);
    sep1->setFixedHeight(1);
    sep2->setFixedHeight(1);
    auto* rowsBox = new QVBoxLayout;
    rowsBox->setSpacing(4);
    for (int i = 0; i < int(regni().size()); ++i) {
        const Regno& r = regni()[i];
        // The index i is what refreshValues() later uses to look up this row's value in the DNA
        // vector.
        auto* row = new DNARowView(i, r.emoji, r.name, r.color, root);
        rows.push_back(row);
        rowsBox->addWidget(row);
    }
    outer->addWidget(titleLabel);
    outer->addSpacing(2);
    outer->addWidget(summaryLabel);
    outer->addSpacing(10);
    outer->addWidget(sep1);
    outer->addSpacing(8);
    outer->addWidget(sectionLabel);
    outer->addSpacing(8);
    outer->addLayout(rowsBox);
    outer->addSpacing(8);
    outer->addWidget(sep2);
    outer->addSpacing(8);
    outer->addWidget(footerLabel);
    outer->addStretch(1);
}

void DNABarsView::applyTheme() {
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    root->update();
    dnaBarsSetColor(titleLabel, c.text);
    dnaBarsSetColor(summaryLabel, c.secondaryText);
    dnaBarsSetColor(footerLabel, c.secondaryText);
    dnaBarsSetColor(sectionLabel, c.tertiaryText);
    sep1->update();
    sep2->update();
    for (DNARowView* r : rows) r->applyTheme();
}

// Without a world it returns early and the last texts and bars stay as they are.
void DNABarsView::refreshValues() {
    if (!world_) return;
    const PetStats& s = world_->pet.stats;
    const std::vector<double>& dna = s.dna;
    int dominant = 0;
    // The strict comparison keeps the first of equal values: 0.2, 0.5, 0.5 gives slot 1.
    for (int i = 1; i < int(dna.size()); ++i)
        if (dna[i] > dna[dominant]) dominant = i;
    double sum = 0;
    for (double v : dna) sum += v;
    // Counts whole days, so 200000 seconds make 2. A birth time later than the clock gives 0, not
    // a negative age.
    const qint64 days = std::max<qint64>(0, s.bornAt.secsTo(world_->clock().wallNow())) / 86400;
    // The vector may have more slots than the catalog has realms; a dominant slot beyond the
    // catalog shows "?" instead of reading past the list.
    const bool known = dominant >= 0 && dominant < int(regni().size());
    summaryLabel->setText(QStringLiteral("Era ") + QString::number(s.currentEra) + QStringLiteral(" · ") +
                          QString::number(days) + QStringLiteral(" giorni · dominante: ") +
                          (known ? regni()[dominant].emoji : QStringLiteral("?")) + QLatin1Char(' ') +
                          (known ? regni()[dominant].name : QStringLiteral("?")));
    footerLabel->setText(QStringLiteral("Somma slot: ") + QString::number(sum, 'f', 3));
    for (DNARowView* r : rows) {
        // A row with no slot in a shorter vector shows 0.
        const double w = r->index < int(dna.size()) ? dna[r->index] : 0.0;
        // The largest value must also exceed 0.01 to be emphasised. When the values are all 0,
        // slot 0 wins the search above, yet no row is highlighted.
        r->setValue(w, w > 0.01 && r->index == dominant);
    }
}
