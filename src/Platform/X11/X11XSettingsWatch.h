#pragma once

#include <optional>

#include <QObject>

#include "Platform/XSettingsBlob.h"

class QSocketNotifier;
struct _XDisplay;

// The desktop's GTK settings as the X settings daemon publishes them, kept current: the owner of the
// `_XSETTINGS_S<screen>` selection is watched for new settings, and a new owner (the daemon
// restarted, another desktop took over) is read at once. On a connection of its own, so its event
// masks never touch the toolkit's. Main thread only.
class X11XSettingsWatch final : public QObject {
    Q_OBJECT
public:
    explicit X11XSettingsWatch(QObject* parent = nullptr);
    ~X11XSettingsWatch() override;

    // None without a display, without a settings daemon, or when its settings cannot be read.
    const std::optional<XSettingsBlob::Theme>& theme() const { return theme_; }

signals:
    void changed();

private:
    void readEvents();
    void findOwner();
    void readSettings();

    _XDisplay* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    unsigned long selection_ = 0, settings_ = 0, manager_ = 0, owner_ = 0;
    std::optional<XSettingsBlob::Theme> theme_;
    bool reading_ = false;
};
