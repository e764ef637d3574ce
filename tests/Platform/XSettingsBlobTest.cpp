#include <gtest/gtest.h>

#include <QtEndian>

#include "Platform/XSettingsBlob.h"

namespace {

// Builds a settings list the way a settings daemon lays it out, in either byte order.
struct Blob {
    bool bigEndian = false;
    QByteArray body;
    int count = 0;

    void u8(int v) { body.append(char(v)); }
    void u16(quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        body.append(b, 2);
    }
    void u32(quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        body.append(b, 4);
    }
    void padded(const QByteArray& s) { body.append(s).append(QByteArray((4 - s.size() % 4) % 4, '\0')); }
    void head(int type, const QByteArray& name) {
        ++count;
        u8(type);
        u8(0);
        u16(quint16(name.size()));
        padded(name);
        u32(7);
    }
    Blob& integer(const QByteArray& name, qint32 v) {
        head(0, name);
        u32(quint32(v));
        return *this;
    }
    Blob& string(const QByteArray& name, const QByteArray& v) {
        head(1, name);
        u32(quint32(v.size()));
        padded(v);
        return *this;
    }
    Blob& color(const QByteArray& name) {
        head(2, name);
        body.append(QByteArray(8, '\x7f'));
        return *this;
    }
    QByteArray bytes() const {
        Blob h{bigEndian, {}, 0};
        h.u8(bigEndian ? 1 : 0);
        h.body.append(QByteArray(3, '\0'));
        h.u32(42);
        h.u32(quint32(count));
        return h.body + body;
    }
};

}  // namespace

TEST(XSettingsBlob, ReadsTheThemeAndThePreferenceForDark) {
    struct Case {
        const char* what;
        Blob blob;
        std::optional<QString> name;
        std::optional<int> prefer;
        bool dark;
    };
    const Case cases[] = {
        {"light theme", Blob{}.string("Net/ThemeName", "Adwaita"), QStringLiteral("Adwaita"), std::nullopt, false},
        {"dark variant by name", Blob{}.string("Net/ThemeName", "Adwaita-dark"), QStringLiteral("Adwaita-dark"),
         std::nullopt, true},
        {"name in capitals", Blob{}.string("Net/ThemeName", "Mint-Y-Dark"), QStringLiteral("Mint-Y-Dark"), std::nullopt,
         true},
        {"a light theme asked to be dark",
         Blob{}.string("Net/ThemeName", "Adwaita").integer("Gtk/ApplicationPreferDarkTheme", 1),
         QStringLiteral("Adwaita"), 1, true},
        {"the flag off",
         Blob{}.integer("Gtk/ApplicationPreferDarkTheme", 0).string("Net/ThemeName", "Adwaita"),
         QStringLiteral("Adwaita"), 0, false},
        {"big-endian, among other settings",
         Blob{true}.integer("Net/DoubleClickTime", 400).color("Gtk/Color").string("Gtk/FontName", "Cantarell 11")
             .integer("Gtk/ApplicationPreferDarkTheme", 1).string("Net/ThemeName", "Adwaita-dark"),
         QStringLiteral("Adwaita-dark"), 1, true},
        {"a name that only contains dark", Blob{}.string("Net/ThemeName", "Darkish"), QStringLiteral("Darkish"),
         std::nullopt, false},
        {"no settings at all", Blob{}, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto theme = XSettingsBlob::parse(c.blob.bytes());
        ASSERT_TRUE(theme) << c.what;
        EXPECT_EQ(theme->themeName, c.name) << c.what;
        EXPECT_EQ(theme->preferDarkTheme, c.prefer) << c.what;
        EXPECT_EQ(XSettingsBlob::isDark(*theme), c.dark) << c.what;
    }
}

TEST(XSettingsBlob, RefusesMalformedLists) {
    const QByteArray good = Blob{}.string("Net/ThemeName", "Adwaita-dark").bytes();
    QByteArray badOrder = good;
    badOrder[0] = 'B';
    QByteArray unknownType = Blob{}.integer("Gtk/ApplicationPreferDarkTheme", 1).bytes();
    unknownType[12] = 9;
    QByteArray tooMany = good;
    tooMany[8] = 2;  // two settings announced, one present
    QByteArray hugeString = good;
    const int lengthAt = 12 + 4 + 16 + 4;  // header, setting head, padded name, serial
    hugeString[lengthAt + 3] = '\x7f';
    const QByteArray cases[] = {QByteArray(), QByteArray(8, '\0'), good.left(good.size() - 3), badOrder, unknownType,
                                tooMany, hugeString};
    for (const QByteArray& bytes : cases) EXPECT_FALSE(XSettingsBlob::parse(bytes)) << bytes.toHex().toStdString();
}

TEST(XSettingsBlob, ADarkThemeIsKnownByTheWordDarkAnywhereInItsName) {
    const std::pair<const char*, bool> names[] = {
        {"Adwaita-dark", true},
        {"Arc-Dark-solid", true},
        {"Materia-dark-compact", true},
        {"Dark", true},
        {"Adwaita:dark", true},
        {"Orchis_Dark", true},
        {"Yaru dark", true},
        {"Breeze-DARK", true},
        {"Adwaita", false},
        {"Darkish", false},
        {"Arc-Darker", false},
        {"Nodark-Blue", false},
        {"HighContrast", false},
        {"", false},
    };
    for (const auto& [name, dark] : names) {
        XSettingsBlob::Theme theme;
        theme.themeName = QString::fromUtf8(name);
        EXPECT_EQ(XSettingsBlob::isDark(theme), dark) << name;
    }
}
