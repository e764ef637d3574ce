#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QObject>

#include "Platform/XSettingsBlob.h"

class QSocketNotifier;
class QTimer;
struct _XDisplay;

// The desktop's GTK settings as the X settings daemon publishes them, kept current: the owner of the
// `_XSETTINGS_S<screen>` selection is watched for new settings, and a new owner (the daemon
// restarted, another desktop took over) is read soon after. On a connection of its own, so its
// event masks never touch the toolkit's. Main thread only.
//
// Any program on the display can own the selection and announce itself or rewrite its settings as
// fast as it likes: events only mark what changed, the settings are read at most a few times a
// second and no more than `maxSettingsBytes` of them, and a flood of events is taken in slices with
// the event loop's turn in between.
class X11XSettingsWatch final : public QObject {
    Q_OBJECT
public:
    explicit X11XSettingsWatch(QObject* parent = nullptr);
    ~X11XSettingsWatch() override;

    // None without a display, without a settings daemon, or when its settings cannot be read.
    const std::optional<XSettingsBlob::Theme>& theme() const { return theme_; }

    // A settings daemon publishes a few kilobytes; a property larger than this is not read.
    static constexpr long maxSettingsBytes = 64 * 1024;
    // The shortest gap between two reads of the settings.
    static constexpr int minReadGapMs = 250;
    // Events taken in one turn of the event loop.
    static constexpr int eventsPerTurn = 256;

signals:
    void changed();

private:
    void readEvents();
    void scheduleRead();
    void readNow();
    void findOwner();
    void readSettings();

    _XDisplay* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* readTimer_ = nullptr;
    QElapsedTimer lastRead_;
    unsigned long selection_ = 0, settings_ = 0, manager_ = 0, owner_ = 0;
    std::optional<XSettingsBlob::Theme> theme_;
    bool ownerChanged_ = false, settingsChanged_ = false;
    bool moreEventsQueued_ = false;
    bool toldTooLarge_ = false;
};
