// The location module's entry point (built into tarbik-location.so, never into the pet itself).
#include <QtGlobal>

#include "Services/RealWorld/Desktop/LocationSource.h"

extern "C" Q_DECL_EXPORT QObject* tarbikLocationStart(QObject* parent, int timeoutMs, const QString& sourceName,
                                                      const QVariantMap& parameters, LocationSource::Answer answer) {
    return LocationSource::start(parent, timeoutMs, sourceName, parameters, std::move(answer));
}
