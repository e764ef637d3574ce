#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The desktop settings a GTK settings daemon publishes on X11 (the `_XSETTINGS_SETTINGS` property of
// the `_XSETTINGS_S<screen>` selection owner), read from the property's raw bytes. Only what tells
// light from dark is kept.
namespace XSettingsBlob {

struct Theme {
    std::optional<QString> themeName;    // Net/ThemeName
    std::optional<int> preferDarkTheme;  // Gtk/ApplicationPreferDarkTheme
};

// None when the bytes are not a well-formed settings list (short, truncated, unknown value type).
std::optional<Theme> parse(const QByteArray& blob);

// Dark when the theme asks for it or its name holds the word "dark" ("Adwaita-dark", "Arc-Dark-solid").
bool isDark(const Theme& theme);

}  // namespace XSettingsBlob
