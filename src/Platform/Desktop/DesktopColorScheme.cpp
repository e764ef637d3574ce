#include "Platform/Desktop/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "Platform/Log.h"
#include "Platform/X11/X11XSettingsWatch.h"

TARBIK_DEFINE_LOG(lcDesktopColorScheme, "DesktopColorScheme")

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// The portal's Read answers a variant inside a variant; its signal a single one.
QVariant unwrapDBusVariant(QVariant v) {
    while (v.metaType() == QMetaType::fromType<QDBusVariant>()) v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}
}  // namespace

DesktopColorScheme& DesktopColorScheme::shared() {
    static auto* scheme = new DesktopColorScheme;
    return *scheme;
}

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, bool readX11Settings, QObject* parent)
    : QObject(parent), bus_(bus), readX11Settings_(readX11Settings) {}

DesktopColorScheme::DesktopColorScheme() = default;

void DesktopColorScheme::start() {
    if (started_) return;
    started_ = true;
    if (readX11Settings_) {
        xsettings_ = new X11XSettingsWatch(this);
        connect(xsettings_, &X11XSettingsWatch::changed, this, &DesktopColorScheme::update);
        update();
    }

    QDBusConnection bus = bus_ ? *bus_ : QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    if (!bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QDBusMessage))))
        qCWarning(lcDesktopColorScheme).noquote() << "DesktopColorScheme: non riesco ad ascoltare il portale:"
                                                  << bus.lastError().message();
    // Asked without waiting: a portal started on demand can take seconds, and none may come at all.
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                       QStringLiteral("Read"));
    read << kAppearanceGroup << kColorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        setPortalValue(reply.arguments().constFirst());
    });
}

void DesktopColorScheme::portalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() == 3 && args[0].toString() == kAppearanceGroup && args[1].toString() == kColorSchemeKey)
        setPortalValue(args[2]);
}

void DesktopColorScheme::setPortalValue(const QVariant& value) {
    const QVariant v = unwrapDBusVariant(value);
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok || scheme > 2) {
        rejected(v);
        return;
    }
    portal_ = scheme;
    update();
}

void DesktopColorScheme::rejected(const QVariant& value) {
    // Whoever holds the portal's name decides what comes, how large and how often: the log gets the
    // start of a value, and one line in a while with the count of the others.
    ++rejectedSinceLog_;
    if (lastRejectionLog_.isValid() && lastRejectionLog_.elapsed() < rejectionLogGapMs) return;
    lastRejectionLog_.start();
    QString shown = value.toString();
    if (shown.size() > rejectionShownChars) shown = shown.left(rejectionShownChars) + QStringLiteral("…");
    QString line = QStringLiteral("DesktopColorScheme: valore di color-scheme non valido dal portale: %1 «%2»")
                       .arg(QLatin1String(value.typeName() ? value.typeName() : "nessun tipo"), shown);
    if (rejectedSinceLog_ > 1)
        line += QStringLiteral(" (%1 valori non validi dall'ultima riga)").arg(rejectedSinceLog_);
    rejectedSinceLog_ = 0;
    qCWarning(lcDesktopColorScheme).noquote() << line;
}

void DesktopColorScheme::update() {
    bool dark = false;
    if (portal_ == 1u) dark = true;
    else if (portal_ == 2u) dark = false;
    else dark = xsettings_ && xsettings_->theme() && XSettingsBlob::isDark(*xsettings_->theme());
    if (dark == dark_) return;
    dark_ = dark;
    qCInfo(lcDesktopColorScheme).noquote() << "DesktopColorScheme: il desktop è passato al tema"
                                           << (dark ? "scuro" : "chiaro");
    emit darkChanged(dark);
}
