#pragma once

#include <QString>
#include <QVariantMap>

class World;

// A chatting model's diary line, gated (a few a day, not back to back) and checked; the record goes
// back to the model as the tool's output: {"error": …} or {"ok": true, …}. Main thread only.
namespace DiaryToolGate {

QVariantMap writeDiaryLineFromTool(World& world, const QString& sezione, const QString& riga);

}  // namespace DiaryToolGate
