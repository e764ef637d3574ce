#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>

class X11XSettingsWatch;

// Whether the desktop asks for a dark appearance, kept current while the program runs. The settings
// portal's `color-scheme` speaks first; where there is no portal, or it states no preference, the GTK
// theme the X settings daemon publishes decides (a "dark" theme, or the prefer-dark flag). Main
// thread only.
class DesktopColorScheme final : public QObject {
    Q_OBJECT
public:
    // The desktop's: the session bus and the display's settings.
    static DesktopColorScheme& shared();
    // The portal on `bus`, and the X settings only when asked.
    explicit DesktopColorScheme(const QDBusConnection& bus, bool readX11Settings, QObject* parent = nullptr);

    // Reads the X settings now and asks the portal without waiting for it; later changes of either
    // come as `darkChanged`. Once; later calls do nothing.
    void start();
    // False before `start`.
    bool isDark() const { return dark_; }

    // A value the portal should not send is logged at most this often, cut to this many characters.
    static constexpr int rejectionLogGapMs = 10'000;
    static constexpr int rejectionShownChars = 80;

signals:
    void darkChanged(bool dark);

private slots:
    // SettingChanged(group, key, value); taken whole, as this Qt cannot hand a variant to a slot.
    void portalSettingChanged(const QDBusMessage& message);

private:
    void setPortalValue(const QVariant& value);
    void rejected(const QVariant& value);
    void update();

    DesktopColorScheme();

    // None for the session bus, looked up only at `start`.
    std::optional<QDBusConnection> bus_;
    bool readX11Settings_ = true;
    X11XSettingsWatch* xsettings_ = nullptr;
    // 0 no preference, 1 prefer dark, 2 prefer light; none when no portal answered.
    std::optional<uint> portal_;
    bool started_ = false;
    bool dark_ = false;
    QElapsedTimer lastRejectionLog_;
    int rejectedSinceLog_ = 0;
};
