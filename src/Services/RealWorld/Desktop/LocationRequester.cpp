#include "Services/RealWorld/Desktop/LocationRequester.h"

#include <QGeoPositionInfoSource>

QString LocationRequestError::friendlyMessage() const {
    switch (kind) {
    case Kind::denied:
        return QStringLiteral("Non ho il permesso di leggere la posizione. Puoi darmelo dalle impostazioni di "
                              "privacy del desktop (servizi di localizzazione), oppure scrivere la tua città a mano.");
    case Kind::servicesDisabled:
        return QStringLiteral("I servizi di localizzazione sono spenti su questo computer. Puoi scrivere la tua città "
                              "a mano.");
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
                                const QVariantMap& parameters) {
    completion_ = std::move(completion);
    timeout_.start(timeoutMs);
    source_ = sourceName.isEmpty() ? QGeoPositionInfoSource::createDefaultSource(this)
                                   : QGeoPositionInfoSource::createSource(sourceName, parameters, this);
    if (!source_) {
        // No position plug-in at all: nothing could ever answer.
        QTimer::singleShot(0, this, [this] { finish(LocationRequestError{LocationRequestError::Kind::servicesDisabled, {}}); });
        return;
    }
    connect(source_, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid()) {
            finish(LocationRequestError{LocationRequestError::Kind::failed, QStringLiteral("nessuna posizione restituita")});
            return;
        }
        PetPlace place;
        place.latitude = info.coordinate().latitude();
        place.longitude = info.coordinate().longitude();
        finish(place);
    });
    connect(source_, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error e) {
        if (e == QGeoPositionInfoSource::AccessError) finish(LocationRequestError{LocationRequestError::Kind::denied, {}});
        else if (e == QGeoPositionInfoSource::UpdateTimeoutError)
            finish(LocationRequestError{LocationRequestError::Kind::failed, QStringLiteral("tempo scaduto")});
        else if (e == QGeoPositionInfoSource::ClosedError)
            finish(LocationRequestError{LocationRequestError::Kind::servicesDisabled, {}});
        else finish(LocationRequestError{LocationRequestError::Kind::failed, QStringLiteral("errore del servizio di posizione")});
    });
    source_->requestUpdate(timeoutMs);
}

void LocationRequester::finish(Result result) {
    if (!completion_) return;  // only the first result of a request counts
    auto completion = std::move(completion_);
    completion_ = nullptr;
    timeout_.stop();
    if (source_) {
        source_->disconnect(this);
        source_->stopUpdates();
    }
    completion(std::move(result));
    deleteLater();
}
