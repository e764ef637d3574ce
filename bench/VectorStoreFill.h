#pragma once

#include <QFile>
#include <QString>
#include <sqlite3.h>

#include "Storage/VectorMemoryStore.h"
#include "support/EmbeddingFixtures.h"

// A database of `rows` gemini memories, written directly so the cap does not prune them while
// filling (a full store then prunes on its next insert).
inline void fillVectorStore(const QString& path, int rows) {
    { VectorMemoryStore schema(path); }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO memories (kind, text, ts, embedding, embedding_model, source) "
                       "VALUES ('user_chat', ?, ?, ?, 'gemini', 'user');",
                       -1, &ins, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QString text = QStringLiteral("ricordo numero %1 di una lunga giornata").arg(i);
        const Embedding e = fixtureEmbedding(text);
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(ins, 1, utf8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 2, 1.7e9 + i * 60.0);
        sqlite3_bind_blob(ins, 3, e.data(), int(e.size() * 4), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}
