#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariant>

// How a control of the settings window or the first-run wizard reaches the application's command
// handlers: by the handler's name, like a menu item's action. A name ending in ":" hands the
// control's value (a radio's identifier, a pop-up's chosen identifier, a checkbox's state) to the
// handler; a bare name calls the handler without one. The call runs once the click has been fully
// handled, so a handler may rebuild the very tab whose button it came from.
namespace SettingsAction {

// Queues the call; false when there is no target or it has no handler of that name and shape.
bool send(QObject* target, const QByteArray& action, const QVariant& value = {});

// Whether `target` has a handler the action can reach (the names the tabs use are checked by a test).
bool reachable(const QMetaObject& meta, const QByteArray& action);

}  // namespace SettingsAction
