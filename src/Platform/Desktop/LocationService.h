#pragma once

class QDBusConnection;

// Whether the desktop's location service (GeoClue2 on the system bus) is there to be asked: running,
// or started on demand by the bus. Without it the toolkit's position source never answers and a
// request only ends at its time-out, so the pet asks this first.
namespace LocationService {

bool reachable(const QDBusConnection& systemBus);
bool systemReachable();

}  // namespace LocationService
