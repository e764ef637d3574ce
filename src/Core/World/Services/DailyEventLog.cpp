#include "Core/World/Services/EventLog.h"
#include "Storage/DodeVevedEraruz.h"

void DailyEventLog::event(const QString& tag, const QString& text) { DodeVevedEraruz::shared().event(tag, text); }
