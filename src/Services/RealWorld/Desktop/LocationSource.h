#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QVariantMap>

// One position request through Qt Positioning (GeoClue2 on the desktop). Built into the location
// module (tarbik-location), which LocationRequester loads when a position is first asked for.
namespace LocationSource {

// What came back: a fix (kind -1, latitude and longitude), or the LocationRequestError kind (0
// failed with `reason`, 1 denied, 2 services disabled). Called on the main thread, possibly more
// than once: the requester keeps the first.
using Answer = std::function<void(int kind, double latitude, double longitude, const QString& reason)>;

// Starts the request. The source object, owned by `parent` (deleting it stops the request), or
// nothing when no position plug-in exists at all.
QObject* start(QObject* parent, int timeoutMs, const QString& sourceName, const QVariantMap& parameters, Answer answer);

}  // namespace LocationSource

// What the module exports.
extern "C" {
using TarbikLocationStart = QObject* (*)(QObject* parent, int timeoutMs, const QString& sourceName,
                                          const QVariantMap& parameters, LocationSource::Answer answer);
}
