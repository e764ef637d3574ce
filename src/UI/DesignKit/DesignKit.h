#pragma once

#include <optional>

#include <QColor>
#include <QObject>
#include <QString>

class QLabel;
class RoundedPanelView;

// The shared look of the program's own panels and windows: three palettes kept in the user defaults,
// the named colours of each, and a few factories.
namespace DesignKit {

enum class Palette { chiara, chiaro, vetroScuro };

enum class Appearance { light, dark };

struct Colors {
    QColor cardBG;
    QColor rowHoverBG;
    QColor chipUnselectedBG;
    QColor chipSelectedText;
    QColor accent;
    QColor text;
    QColor secondaryText;
    QColor tertiaryText;
    QColor border;
    QColor trackBG;
    QColor bannerBG;
    // The appearance the palette forces on the application; none follows the system.
    std::optional<Appearance> appearance;

    static Colors make(Palette palette);
};

QString rawValue(Palette palette);
// Exact raw values only, letter case included; anything else is `chiara`.
Palette paletteFromRaw(const QString& raw);

// The palette under `statusPanel.palette`.
Palette currentPalette();
// Stores the palette (always); when it differs from the old one, applies its appearance to the
// application and announces the change.
void setCurrentPalette(Palette palette);
// Gives the application the appearance the palette forces, or the platform's own (start-up).
void applyAppearance(Palette palette);
// Starts watching the desktop's light/dark setting and applies the current palette; from then on a
// switch of the desktop re-applies "chiara" and announces it. Once, at start-up.
void followDesktopAppearance();

// Whether the application currently draws in a dark appearance (forced or from the system).
bool isDarkAppearance();

// Announces palette changes on the main thread.
class Notifier : public QObject {
    Q_OBJECT
public:
    static Notifier& shared();
signals:
    void paletteChanged();
};

// A card: rounded panel coloured from the current palette at each repaint.
RoundedPanelView* makeCard(double cornerRadius, bool bordered, QWidget* parent = nullptr);
// A separator line; the caller gives it its thickness.
RoundedPanelView* separator(QWidget* parent = nullptr);
// An upper-cased 10 pt semibold caption in the palette's tertiary text colour.
QLabel* sectionHeader(const QString& text, QWidget* parent = nullptr);

}  // namespace DesignKit
