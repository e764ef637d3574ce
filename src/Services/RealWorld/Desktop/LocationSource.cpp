#include "Services/RealWorld/Desktop/LocationSource.h"

#include <QGeoPositionInfoSource>

namespace LocationSource {

QObject* start(QObject* parent, int timeoutMs, const QString& sourceName, const QVariantMap& parameters, Answer answer) {
    QGeoPositionInfoSource* source = sourceName.isEmpty() ? QGeoPositionInfoSource::createDefaultSource(parent)
                                                          : QGeoPositionInfoSource::createSource(sourceName, parameters, parent);
    if (!source) return nullptr;
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source, [answer](const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid()) {
            answer(0, 0, 0, QStringLiteral("nessuna posizione restituita"));
            return;
        }
        answer(-1, info.coordinate().latitude(), info.coordinate().longitude(), {});
    });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source, [answer](QGeoPositionInfoSource::Error e) {
        if (e == QGeoPositionInfoSource::AccessError) answer(1, 0, 0, {});
        else if (e == QGeoPositionInfoSource::UpdateTimeoutError) answer(0, 0, 0, QStringLiteral("tempo scaduto"));
        else if (e == QGeoPositionInfoSource::ClosedError) answer(2, 0, 0, {});
        else answer(0, 0, 0, QStringLiteral("errore del servizio di posizione"));
    });
    source->requestUpdate(timeoutMs);
    return source;
}

}  // namespace LocationSource
