#pragma once

#include <QString>

class PagesHost;
struct GalaxySnapshot;

// A saved brain-map snapshot shown as a read-only galaxy, one new window per call.
namespace SnapshotViewerWindow {

// The window's id on the pages side ("snapshot-3").
QString show(const GalaxySnapshot& snapshot, PagesHost& host);

}  // namespace SnapshotViewerWindow
