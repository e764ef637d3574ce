/*
 * Turns a snapshot into an HTML page and has the pages host open it in a 980 by 680 window under a
 * fresh id.
 */
#include "UI/Windows/Introspection/SnapshotViewerWindow.h"

#include <QJsonArray>
#include <QJsonObject>

#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Core/Pages/ExplorerPages.h"
#include "Services/Pages/PagesHost.h"

namespace SnapshotViewerWindow {

QString show(const GalaxySnapshot& snapshot, PagesHost& host) {
    // Counts through the whole run and never goes back, so the first id is "snapshot-1" and a
    // later call can't reuse an earlier window's id.
    static int counter = 0;
    const QString id = QStringLiteral("snapshot-%1").arg(++counter);
    host.open({{QStringLiteral("type"), QStringLiteral("page")},
               {QStringLiteral("window"), id},
               {QStringLiteral("title"), ExplorerPages::snapshotTitle(snapshot)},
               {QStringLiteral("size"), QJsonArray{980, 680}},
               {QStringLiteral("html"), ExplorerPages::snapshot(snapshot)}});
    return id;
}

}  // namespace SnapshotViewerWindow
