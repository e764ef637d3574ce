#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QCoro/QCoroTask>

#include "Services/Worker/WorkerReadiness.h"

// The Antigravity program's login as the worker needs it proven: its model list answers only for
// a logged-in user, and a proof is remembered for 15 minutes.
namespace CLIWorkerSetup {

// Blocking (up to about a minute): `agy models` must exit 0 with some output, tried twice.
bool isAgyLoggedInStrict(const QString& binary);
bool agyStrictRecentlyLoggedIn();
// notInstalled, ready or notLoggedIn; never needsNode.
QCoro::Task<WorkerReadiness> detectAgyForGate();

}  // namespace CLIWorkerSetup

namespace AgyLogin {

// The gate before an Antigravity job: true when the program is installed and logged in. With the
// access gate connected, the gate decides: it proves the login, or opens the install and login
// panel and answers what the user achieved there. Without it (no desktop) nothing could install the
// program or walk the user through the login: a missing program answers true so that the
// readiness check explains how to install it, an unproven login answers false.
QCoro::Task<bool> ensureLoggedIn();

// The desktop connects its access gate here.
using Gate = std::function<QCoro::Task<bool>()>;
void setGate(Gate gate);
bool hasGate();

}  // namespace AgyLogin

// The one setting of agy's own settings file that selects the personal Google login.
namespace AgySettings {

// Sets security → auth → selectedType to "oauth-personal" in ~/.gemini/settings.json, keeping every
// other key, with an atomic write. A file that exists but cannot be read or is not a JSON object is
// left as it is: the answer is then the Italian sentence that says so (nothing when all went well).
std::optional<QString> ensureOAuthPersonal();

}  // namespace AgySettings
