#pragma once

#include <vector>

#include <QDateTime>
#include <QString>

struct GalaxyTimelineEntry;

// The list of saved brain-map snapshots, newest first; a click asks the window to open one.
namespace TimelinePage {

QString build(const std::vector<GalaxyTimelineEntry>& entries, const QDateTime& now);
// "ora", "5min fa", "2h fa", "1gg fa".
QString relativeAge(const QDateTime& when, const QDateTime& now);

}  // namespace TimelinePage
