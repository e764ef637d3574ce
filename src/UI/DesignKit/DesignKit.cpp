/*
 * Turns the stored palette choice into concrete colours and keeps the application's QPalette in
 * step with it. The choice is read from Defaults on each call to currentPalette, so no cached copy
 * needs updating here. Both setCurrentPalette and the desktop's dark-mode signal apply the new
 * QPalette first and then notify through Notifier. Two palettes bring fixed colours, while chiara
 * reads the live application palette, which is why that must be applied before its colours are
 * computed.
 */
#include "UI/DesignKit/DesignKit.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>

#include "Platform/Defaults.h"
#include "Platform/Desktop/DesktopColorScheme.h"
#include "UI/DesignKit/RoundedPanelView.h"

namespace DesignKit {

namespace {

const QString kPaletteKey = QStringLiteral("statusPanel.palette");

QColor white(double level, double alpha) { return QColor::fromRgbF(level, level, level, alpha); }

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(alpha);
    return c;
}

// setColor without a colour group writes the active, inactive and disabled groups alike, so these
// roles look the same in a disabled widget.
QPalette basePalette(Appearance appearance) {
    QPalette p;
    if (appearance == Appearance::light) {
        p.setColor(QPalette::Window, QColor(236, 236, 236));
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::Button, QColor(240, 240, 240));
        p.setColor(QPalette::ButtonText, Qt::black);
        p.setColor(QPalette::Highlight, QColor(0, 122, 255));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Mid, QColor(198, 198, 198));
        p.setColor(QPalette::Link, QColor(0, 104, 218));
    } else {
        p.setColor(QPalette::Window, QColor(40, 40, 40));
        p.setColor(QPalette::WindowText, Qt::white);
        p.setColor(QPalette::Base, QColor(30, 30, 30));
        p.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
        p.setColor(QPalette::Text, Qt::white);
        p.setColor(QPalette::Button, QColor(55, 55, 55));
        p.setColor(QPalette::ButtonText, Qt::white);
        p.setColor(QPalette::Highlight, QColor(10, 132, 255));
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Mid, QColor(80, 80, 80));
        p.setColor(QPalette::Link, QColor(65, 156, 255));
    }
    return p;
}

// Without a QApplication there is no application palette to ask, so a default one stands in.
QPalette appPalette() { return qApp ? QApplication::palette() : QPalette(); }

}  // namespace

QString rawValue(Palette palette) {
    switch (palette) {
    case Palette::chiara: return QStringLiteral("chiara");
    case Palette::chiaro: return QStringLiteral("chiaro");
    case Palette::vetroScuro: return QStringLiteral("vetroScuro");
    }
    return QStringLiteral("chiara");
}

// Must mirror rawValue, since these strings are what the settings hold. An unknown string falls
// back to chiara.
Palette paletteFromRaw(const QString& raw) {
    if (raw == QLatin1String("chiaro")) return Palette::chiaro;
    if (raw == QLatin1String("vetroScuro")) return Palette::vetroScuro;
    return Palette::chiara;
}

Palette currentPalette() {
    return paletteFromRaw(Defaults::shared().stringValue(kPaletteKey, QStringLiteral("chiara")));
}

bool isDarkAppearance() { return appPalette().color(QPalette::Window).lightnessF() < 0.5; }

void setCurrentPalette(Palette palette) {
    // Read before the write below, or the comparison would find no change.
    const Palette old = currentPalette();
    Defaults::shared().setString(kPaletteKey, rawValue(palette));
    if (palette == old) return;
    // By now the new choice is stored, so listeners that call currentPalette during the signal get
    // it. The QPalette goes first because chiara's colours come from it.
    applyAppearance(palette);
    emit Notifier::shared().paletteChanged();
}

void applyAppearance(Palette palette) {
    if (!qApp) return;
    const auto appearance = Colors::make(palette).appearance;
    // No forced appearance follows the desktop: dark when it asks for dark, else the platform style.
    if (appearance) QApplication::setPalette(basePalette(*appearance));
    else if (DesktopColorScheme::shared().isDark()) QApplication::setPalette(basePalette(Appearance::dark));
    else QApplication::setPalette(QApplication::style()->standardPalette());
}

void followDesktopAppearance() {
    // Lets later calls return at once, so the signal is connected a single time and one desktop
    // change does not notify twice.
    static bool following = false;
    if (following) return;
    following = true;
    DesktopColorScheme& scheme = DesktopColorScheme::shared();
    QObject::connect(&scheme, &DesktopColorScheme::darkChanged, &Notifier::shared(), [] {
        // The other two palettes force their own appearance, so a desktop change leaves them
        // alone.
        if (currentPalette() != Palette::chiara) return;
        applyAppearance(Palette::chiara);
        emit Notifier::shared().paletteChanged();
    });
    // Started after the connection, so a change signalled during start is not missed. The call
    // after it applies the palette even if no signal came.
    scheme.start();
    applyAppearance(currentPalette());
}

Colors Colors::make(Palette palette) {
    Colors c;
    if (palette == Palette::vetroScuro) {
        c.cardBG = white(0.13, 0.97);
        c.rowHoverBG = white(1.0, 0.10);
        c.chipUnselectedBG = white(1.0, 0.08);
        c.chipSelectedText = white(0.06, 1.0);
        c.accent = QColor::fromRgbF(0.22, 0.88, 0.46, 1.0);
        c.text = Qt::white;
        c.secondaryText = white(1.0, 0.60);
        c.tertiaryText = white(1.0, 0.42);
        c.border = white(1.0, 0.12);
        c.trackBG = white(1.0, 0.12);
        c.bannerBG = white(1.0, 0.08);
        c.appearance = Appearance::dark;
        return c;
    }
    // chiaro takes the fixed light palette even while the application palette is dark.
    const QPalette p = palette == Palette::chiaro ? basePalette(Appearance::light) : appPalette();
    const bool dark = palette == Palette::chiara && isDarkAppearance();
    // The soft fill follows the appearance it is drawn in.
    const QColor soft = dark ? white(1.0, 0.12) : QColor::fromRgbF(0.93, 0.94, 0.96, 1.0);
    const QColor label = p.color(QPalette::WindowText);
    c.cardBG = p.color(QPalette::Base);
    c.rowHoverBG = soft;
    c.chipUnselectedBG = soft;
    c.chipSelectedText = Qt::white;
    c.accent = p.color(QPalette::Highlight);
    c.text = label;
    // The weaker text and the border are the label colour made more transparent, so they suit
    // light and dark alike.
    c.secondaryText = withAlpha(label, 0.55);
    c.tertiaryText = withAlpha(label, 0.26);
    c.border = withAlpha(label, 0.1);
    c.trackBG = soft;
    c.bannerBG = soft;
    // For chiara the appearance stays empty, which applyAppearance takes as the sign to follow the
    // desktop.
    if (palette == Palette::chiaro) c.appearance = Appearance::light;
    return c;
}

Notifier& Notifier::shared() {
    // Never deleted, so it stays valid for connections and signals until the process ends.
    static Notifier* n = new Notifier;
    return *n;
}

RoundedPanelView* makeCard(double cornerRadius, bool bordered, QWidget* parent) {
    auto* v = new RoundedPanelView(parent);
    v->setCornerRadius(cornerRadius);
    // The colours are looked up whenever resolve runs, not when the card is made, so a later run
    // picks up a new palette. The flag is captured by value because the closure outlives this
    // call.
    v->resolve = [bordered](RoundedPanelView& panel) {
        const Colors c = Colors::make(currentPalette());
        panel.backgroundColor = c.cardBG;
        panel.borderWidth = bordered ? 1 : 0;
        panel.borderColor = bordered ? c.border : QColor();
    };
    return v;
}

// A square-cornered panel filled with the border colour; no thickness is set here.
RoundedPanelView* separator(QWidget* parent) {
    auto* v = new RoundedPanelView(parent);
    v->setCornerRadius(0);
    v->resolve = [](RoundedPanelView& panel) { panel.backgroundColor = Colors::make(currentPalette()).border; };
    return v;
}

QLabel* sectionHeader(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text.toUpper(), parent);
    QFont f = l->font();
    f.setPointSizeF(10);
    f.setWeight(QFont::DemiBold);
    l->setFont(f);
    QPalette p = l->palette();
    // Unlike the panels above, the label gets its colour once, from the palette in force at
    // creation.
    p.setColor(QPalette::WindowText, Colors::make(currentPalette()).tertiaryText);
    l->setPalette(p);
    l->setAutoFillBackground(false);
    return l;
}

}  // namespace DesignKit
