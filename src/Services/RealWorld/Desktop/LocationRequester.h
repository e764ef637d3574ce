#pragma once

#include <functional>
#include <variant>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "Model/PetPlace.h"


// Why no position came; its friendlyMessage is what the pet says.
struct LocationRequestError {
    enum class Kind { failed, denied, servicesDisabled, serviceMissing };
    Kind kind = Kind::failed;
    QString reason;  // for failed
    QString friendlyMessage() const;
};

// One request of this machine's position through Qt Positioning (GeoClue2 on the desktop, in the
// location module loaded at the first request), with a
// time-out: exactly one result, a place named "posizione rilevata" or an error, on the main thread.
// A requester serves one request and deletes itself after it.
class LocationRequester : public QObject {
    Q_OBJECT
public:
    using Result = std::variant<PetPlace, LocationRequestError>;
    explicit LocationRequester(QObject* parent = nullptr);
    ~LocationRequester() override;

    // `sourceName` empty: the system's default source (tests pass "nmea" with a log file).
    // The system's default source is asked only when `serviceReachable` says the desktop's
    // location service is there; otherwise the request fails at once.
    void request(int timeoutMs, std::function<void(Result)> completion, const QString& sourceName = {},
                 const QVariantMap& parameters = {}, std::function<bool()> serviceReachable = {});

private:
    void finish(Result result);

    QPointer<QObject> source_;  // the location module's position source
    QTimer timeout_;
    std::function<void(Result)> completion_;
};
