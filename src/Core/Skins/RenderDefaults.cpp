#include "Core/Skins/RenderDefaults.h"

#include <QHash>

#include "Platform/Clock.h"
#include "Platform/Defaults.h"

namespace {

struct Snapshot {
    std::optional<QString> skinActive;
    bool alwaysLegacy = false;
    std::optional<int> forcedRealm;
    bool fullRedraw = false;
    QHash<QString, double> knobs;
    double lastRefresh = -1.0;
    // Stands in for a change observer: any write to the defaults raises their generation, and a
    // different store (tests swap it) counts as a change too.
    const Defaults* seenDefaults = nullptr;
    quint64 seenGeneration = 0;
    const Clock* clock = nullptr;
};

Snapshot& snap() {
    static Snapshot s;
    return s;
}

const Clock& mediaClock() { return snap().clock ? *snap().clock : Clock::system(); }

}  // namespace

namespace RenderDefaults {

void refreshIfStale() {
    Snapshot& s = snap();
    const Defaults& d = Defaults::shared();
    if (&d != s.seenDefaults || d.generation() != s.seenGeneration) s.lastRefresh = -1.0;
    if (s.lastRefresh >= 0 && mediaClock().now() - s.lastRefresh <= 1.0) return;

    s.seenDefaults = &d;
    s.seenGeneration = d.generation();
    const QString skin = d.stringValue(QStringLiteral("skin.active"));
    s.skinActive = skin.isEmpty() ? std::nullopt : std::optional<QString>(skin);
    s.alwaysLegacy = d.boolValue(QStringLiteral("pet.alwaysLegacy"));
    if (d.contains(QStringLiteral("pet.forcedRealm")) && !d.value(QStringLiteral("pet.forcedRealm")).is_null())
        s.forcedRealm = d.intValue(QStringLiteral("pet.forcedRealm"), 0);
    else
        s.forcedRealm.reset();
    s.fullRedraw = d.boolValue(QStringLiteral("render.fullRedraw"));
    s.knobs.clear();
    s.lastRefresh = mediaClock().now();
}

std::optional<QString> skinActive() {
    refreshIfStale();
    return snap().skinActive;
}

bool alwaysLegacy() {
    refreshIfStale();
    return snap().alwaysLegacy;
}

std::optional<int> forcedRealm() {
    refreshIfStale();
    return snap().forcedRealm;
}

bool fullRedraw() {
    refreshIfStale();
    return snap().fullRedraw;
}

double knob(const QString& key) {
    refreshIfStale();
    Snapshot& s = snap();
    if (auto it = s.knobs.constFind(key); it != s.knobs.constEnd()) return *it;
    const double v = Defaults::shared().doubleValue(key, 0.0);
    s.knobs.insert(key, v);
    return v;
}

void setClock(const Clock* c) {
    snap().clock = c;
    snap().lastRefresh = -1.0;
}

void invalidate() { snap().lastRefresh = -1.0; }

}  // namespace RenderDefaults
