#include <cmath>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "UI/Windows/ActionMenu/ActionMenuView.h"

namespace {

struct PreviewSample {
    QString title;
    std::optional<ActionMenuView::MenuTheme> theme;
};

std::vector<PreviewSample> previewSamples() {
    std::vector<PreviewSample> out;
    // The first two cells: a forced realm (Cyber) decides the look over the dominant DNA realm.
    out.push_back({QStringLiteral("forzato → Cyber"), ActionMenuView::themeForRegno(1)});
    out.push_back({QStringLiteral("dominante → Drago"), ActionMenuView::themeForRegno(12)});
    const char* const realms[17] = {"0 🌿 Bio",      "1 ⚙️ Cyber",     "2 💧 Fluid",  "3 💎 Crystal",  "4 ✨ Stellar",
                                    "5 🏺 Ancient",  "6 🎭 Pop",       "7 🕰️ Steam",  "8 👻 Shadow",   "9 🧠 Academic",
                                    "10 🔥 Fuoco",   "11 🧵 Patchwork", "12 🐉 Drago", "13 🐲 Brace",   "14 🐱 Gatto",
                                    "15 🧑🚀 Astro", "16 🍄 Funghi"};
    for (int i = 0; i < 17; ++i) out.push_back({QString::fromUtf8(realms[i]), ActionMenuView::themeForRegno(i)});
    for (const char* skin : {"goku", "pikachu", "pink_neko", "nekarota", "notturna", "spiderman", "spiderman-arcade",
                             "zevevodo", "girl", "robot", "cute_girl", "ragnetto", "scintilla", "guerriero"})
        out.push_back({QStringLiteral("skin ") + QString::fromLatin1(skin), ActionMenuView::themeForSkin(QString::fromLatin1(skin))});
    return out;
}

// Text drawn upright at a y-up baseline origin.
void drawUpright(QPainter& p, QPointF origin, const QString& text, const QFont& font, const QColor& color,
                 bool centred = false) {
    p.save();
    p.translate(origin);
    p.scale(1, -1);
    p.setFont(font);
    p.setPen(color);
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    p.drawText(QPointF(centred ? -w / 2 : 0, 0), text);
    p.restore();
}

}  // namespace

std::optional<QByteArray> ActionMenuView::renderThemesPreviewPNG() {
    const auto samples = previewSamples();
    const int rows = int((samples.size() + 5) / 6);
    const double W = 792, H = rows * 132 + 44;
    QImage image(1584, int(std::lround(H * 2)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        if (!p.isActive()) return std::nullopt;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Two pixels a point, y growing upward from the bottom edge.
        p.translate(0, image.height());
        p.scale(2, -2);
        p.fillRect(QRectF(0, 0, W, H), QColor::fromRgbF(0.5f, 0.5f, 0.5f));

        QFont bold = p.font();
        bold.setPixelSize(14);
        bold.setBold(true);
        drawUpright(p, {10, H - 20}, QStringLiteral("Pie-menu — temi regno (0-16) + skin — fix/piemenu-regni-nuovi"), bold,
                    Qt::white);
        QFont small = p.font();
        small.setPixelSize(10);
        drawUpright(p, {10, H - 36},
                    QStringLiteral("prime 2 celle = CASO fix: DNA dominante=12 con/senza pet.forcedRealm=1 (Cyber) → il tema "
                                   "SEGUE il forzato"),
                    small, QColor::fromRgbF(1, 1, 1, 0.85f));

        QFont caption = p.font();
        caption.setPixelSize(10);
        caption.setWeight(QFont::DemiBold);
        for (int i = 0; i < int(samples.size()); ++i) {
            const int col = i % 6, row = i / 6;
            const double top = H - 44 - 132.0 * row;
            const QPointF c(66 + 132.0 * col, top - 72);
            drawButton(p, c, 26, samples[size_t(i)].theme, QColor::fromRgbF(0.88f, 0.88f, 0.88f),
                       QStringLiteral("star.fill"), false, 8);
            drawUpright(p, {66 + 132.0 * col, top - 132 + 8}, samples[size_t(i)].title, caption, Qt::white, true);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return png;
}
