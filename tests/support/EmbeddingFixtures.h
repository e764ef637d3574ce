#pragma once

#include <cmath>
#include <cstdint>

#include <algorithm>

#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include "Model/Embedding.h"

// A varied 768-value vector that depends only on the seed text.
inline Embedding fixtureEmbedding(const QString& seed) {
    uint32_t state = 2166136261u;
    for (QChar c : seed) state = (state ^ c.unicode()) * 16777619u;
    Embedding v(kEmbeddingDims);
    for (float& x : v) {
        state = state * 1664525u + 1013904223u;
        x = float(int32_t(state >> 8) % 20001 - 10000) / 10000.0f;
    }
    return v;
}

// A unit vector whose cosine with `fixtureAxis()` is exactly `c` (up to float rounding).
inline Embedding fixtureAtCosine(float c) {
    Embedding v(kEmbeddingDims, 0.0f);
    v[0] = c;
    v[1] = std::sqrt(std::max(0.0f, 1.0f - c * c));
    return v;
}

inline Embedding fixtureAxis() { return fixtureAtCosine(1.0f); }

inline nlohmann::json fixtureJsonVector(const Embedding& v) {
    nlohmann::json a = nlohmann::json::array();
    for (float x : v) a.push_back(x);
    return a;
}

// The log lines written while it lives.
class EmbeddingLogCapture {
public:
    EmbeddingLogCapture() {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
            lines() << msg;
        });
    }
    ~EmbeddingLogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static int countStarting(const QString& prefix) {
        int n = 0;
        for (const QString& l : lines())
            if (l.startsWith(prefix)) ++n;
        return n;
    }

private:
    QtMessageHandler previous_;
};
