#pragma once

#include <cstdio>

#include <QString>

// The printer and failure count of the brain self-test: one line per check, FAIL lines counted.
struct BrainBattery {
    int failures = 0;
    void line(const QString& text) {
        std::fputs(text.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void ok(const QString& label) { line(QStringLiteral("  OK   ") + label); }
    void fail(const QString& label, const QString& detail) {
        ++failures;
        line(QStringLiteral("  FAIL ") + label + QStringLiteral(": ") + detail);
    }
    void check(bool passed, const QString& okLabel, const QString& failLabel, const QString& detail) {
        passed ? ok(okLabel) : fail(failLabel, detail);
    }
};

// A small model reciting the diary in a loop, as found in real logs: it must clean to nothing.
inline QString brainLoopSample() {
    const QString block = QStringLiteral(
        "📝 Diario del Tarbik\n\n*   Sezione: I miei interessi\n*   Riga: \"Le carote sono il mio alimento preferito, ma mi manca un partner per condividere questa passione.\"\n\nNota: Ho scritto questa riga perché l'utente ha chiesto di scrivere sul mio diario.");
    return block + QStringLiteral(" Nonostante il mio complesso di superiorità digitale, devo rispettare le richieste dell'utente.\n\n") + block;
}

// The sections about the on-device brain's prompts, budget and diary pen.
namespace AppleBrainSections {
void availability(BrainBattery& b);
void reasons(BrainBattery& b);
void budget(BrainBattery& b);
void newPetParts(BrainBattery& b);
void trimming(BrainBattery& b);
void realisticLoad(BrainBattery& b);
void historyTurns(BrainBattery& b);
void compactSync(BrainBattery& b);
void diaryPen(BrainBattery& b);
}  // namespace AppleBrainSections
