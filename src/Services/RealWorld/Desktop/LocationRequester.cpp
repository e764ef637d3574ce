#include "Services/RealWorld/Desktop/LocationRequester.h"

#include "Platform/Desktop/LocationService.h"
#include "Platform/ProgramModule.h"
#include "Services/RealWorld/Desktop/LocationSource.h"

QString LocationRequestError::friendlyMessage() const {
    switch (kind) {
    case Kind::denied:
        return QStringLiteral("Non ho il permesso di leggere la posizione. Puoi darmelo dalle impostazioni di "
                              "privacy del desktop (servizi di localizzazione), oppure scrivere la tua città a mano.");
    case Kind::servicesDisabled:
        return QStringLiteral("I servizi di localizzazione sono spenti su questo computer. Puoi scrivere la tua città "
                              "a mano.");
    case Kind::serviceMissing:
        return QStringLiteral("Su questo computer non c'è il servizio di localizzazione del desktop (GeoClue), quindi "
                              "non posso sapere dove sei. Puoi scrivere la tua città a mano.");
    case Kind::failed: break;
    }
    return QStringLiteral("Non sono riuscito a rilevare la posizione (") + reason +
           QStringLiteral("). Puoi scrivere la tua città a mano.");
}

LocationRequester::LocationRequester(QObject* parent) : QObject(parent) {
    timeout_.setSingleShot(true);
    connect(&timeout_, &QTimer::timeout, this, [this] { finish(LocationRequestError{LocationRequestError::Kind::failed, QStringLiteral("tempo scaduto")}); });
}

LocationRequester::~LocationRequester() = default;

void LocationRequester::request(int timeoutMs, std::function<void(Result)> completion, const QString& sourceName,
                                const QVariantMap& parameters, std::function<bool()> serviceReachable) {
    completion_ = std::move(completion);
    timeout_.start(timeoutMs);
    // Qt Positioning lives in the location module, loaded at the first request.
    QString why;
    auto start = reinterpret_cast<TarbikLocationStart>(ProgramModule::resolve(QStringLiteral("tarbik-location"),
                                                                              "tarbikLocationStart", &why));
    if (!start) {
        QTimer::singleShot(0, this, [this] {
            finish(LocationRequestError{LocationRequestError::Kind::failed,
                                        QStringLiteral("manca il modulo della posizione, tarbik-location")});
        });
        return;
    }
    if (sourceName.isEmpty() && !(serviceReachable ? serviceReachable() : LocationService::systemReachable())) {
        // The default source exists even with no service behind it and would only time out.
        QTimer::singleShot(0, this, [this] { finish(LocationRequestError{LocationRequestError::Kind::serviceMissing, {}}); });
        return;
    }
    QPointer<LocationRequester> self(this);
    source_ = start(this, timeoutMs, sourceName, parameters, [self](int kind, double latitude, double longitude, const QString& reason) {
        if (!self) return;
        if (kind < 0) {
            PetPlace place;
            place.latitude = latitude;
            place.longitude = longitude;
            self->finish(place);
            return;
        }
        self->finish(LocationRequestError{LocationRequestError::Kind(kind), reason});
    });
    if (!source_) {
        // No position plug-in at all: nothing could ever answer.
        QTimer::singleShot(0, this, [this] { finish(LocationRequestError{LocationRequestError::Kind::servicesDisabled, {}}); });
    }
}

void LocationRequester::finish(Result result) {
    if (!completion_) return;  // only the first result of a request counts
    auto completion = std::move(completion_);
    completion_ = nullptr;
    timeout_.stop();
    // Deleting the source stops its request; not inside its own signal, though.
    if (source_) source_->deleteLater();
    source_ = nullptr;
    completion(std::move(result));
    deleteLater();
}
