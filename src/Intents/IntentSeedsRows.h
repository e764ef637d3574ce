#pragma once

#include <QList>

#include "Intents/Intent.h"

// The two halves of the built-in table, appended in registration order.
namespace IntentSeedsRows {
void appendSystemRows(QList<Intent>& rows);
void appendMacRows(QList<Intent>& rows);
}  // namespace IntentSeedsRows
