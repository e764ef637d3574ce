#pragma once

// Without a session bus address, the D-Bus library starts a private bus of its own (dbus-launch and
// a dbus-daemon) that outlives the program. Before the first D-Bus call this points the address at
// the user's bus socket when one exists, and otherwise at no bus at all, so nothing is launched:
// the services on the bus (keyring, notifications, music players) then report themselves absent.
namespace SessionBus {

void preventAutolaunch();

}  // namespace SessionBus
