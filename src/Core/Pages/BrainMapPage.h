#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The browsable catalogue of everything the model-free brain can say: intents with their seed and
// grown phrasings, the lines grown for spontaneous thoughts and the static pools.
namespace BrainMapPage {

struct IntentEntry {
    QString id, cat;
    qint64 pri = 0;
    QStringList seeds, gen;
};
struct CannedEntry {
    QString kind, label;
    QStringList lines;
};
struct PoolEntry {
    QString id, label, group;
    QStringList lines;
};

QString build(const std::vector<IntentEntry>& intents, const std::vector<CannedEntry>& canned,
              const std::vector<PoolEntry>& pools);

}  // namespace BrainMapPage
