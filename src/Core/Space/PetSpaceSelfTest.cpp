/*
 * Checks the zone grid, the phrase matching and the door placement against fixed expected values.
 * Each section turns its results into text and hands them to one shared report, whose failure
 * count decides the exit status. The sections share nothing but that report and a constant frame,
 * so their order affects only the printed output. The intent section needs an installed matcher
 * and skips itself without one.
 */
#include "Core/Space/PetSpaceSelfTest.h"

#include <cmath>
#include <optional>

#include "Core/Space/HideDoorPlacement.h"
#include "Core/Space/PetSpaceLines.h"
#include "Core/Space/PetZone.h"
#include "Core/Space/SelfTestReport.h"
#include "Core/Space/SpaceIntentMatcher.h"

namespace PetSpaceSelfTest {
namespace {

using PetZone::CellSet;

// Follows the set's own iteration order, so equal texts mean the same cells in the same order. An
// empty set gives an empty text.
QString cellsStr(const CellSet& cells) {
    QStringList parts;
    for (int c : cells) parts << QString::number(c);
    return parts.join(u',');
}

// Rectangles are compared through this text, that is by their printed numbers; the checks on an
// indivisible screen use Rect's own equality instead.
QString rectStr(const Rect& r) {
    auto n = [](double v) { return SelfTestReport::roundedText(v); };
    return u'(' + n(r.minX()) + u',' + n(r.minY()) + u' ' + n(r.width()) + QStringLiteral("×") + n(r.height()) + u')';
}

QString quoted(const QString& s) { return u'"' + s + u'"'; }

struct PetSpaceRun {
    SelfTestReport report;
    // Divides evenly by the 6×6 grid into cells of 240×150, so the expected rectangles are whole
    // numbers.
    const Rect frame{0, 0, 1440, 900};

    void check(const QString& name, const QString& got, const QString& want) { report.check(name, got, want); }
    void checkRect(const QString& name, const Rect& got, const Rect& want) { check(name, rectStr(got), rectStr(want)); }
    // A missing preset is written as "(nessuno)" on both sides, which keeps it distinct from a
    // preset with an empty cell set, whose text would be empty.
    void checkPreset(const QString& phrase, const std::optional<CellSet>& want) {
        const auto p = PetZone::preset(phrase);
        check(QStringLiteral("preset(") + quoted(phrase) + u')', p ? cellsStr(p->cells) : QStringLiteral("(nessuno)"),
              want ? cellsStr(*want) : QStringLiteral("(nessuno)"));
    }
    // Calls the matcher without testing that there is one; intents() does that test before its
    // first check.
    void checkIntent(const QString& phrase, const QString& want) {
        const auto got = SpaceIntentMatcher::installed()(phrase);
        check(QStringLiteral("intent(") + quoted(phrase) + u')', got.value_or(QStringLiteral("(nessuno)")), want);
    }
    // Passes when the phrase matches nothing as well as when it matches another intent; only the
    // given id fails.
    void checkNotIntent(const QString& phrase, const QString& id) {
        const auto got = SpaceIntentMatcher::installed()(phrase);
        check(quoted(phrase) + QStringLiteral(" NON è ") + id, SelfTestReport::boolText(got && *got == id), "false");
    }

    void rects();
    void bounding();
    void migration();
    void minimum();
    void presets();
    void descriptions();
    void intents();
    void door();
};

// Cell rows count from the top while y grows upward, so the top band, rows 0 and 1, starts at y =
// 600 and the bottom band at y = 0. Each band is two rows of 150, hence 300 high.
void PetSpaceRun::rects() {
    SelfTestReport::line("--- Celle → rettangolo (riga 0 = ALTO) ---");
    checkRect("tutto", PetZone::rect(PetZone::allCells(), frame), Rect(0, 0, 1440, 900));
    checkRect("fascia alta", PetZone::rect(PetZone::topRow(), frame), Rect(0, 600, 1440, 300));
    checkRect("fascia bassa", PetZone::rect(PetZone::bottomRow(), frame), Rect(0, 0, 1440, 300));
    checkRect("colonna sinistra", PetZone::rect(PetZone::leftCol(), frame), Rect(0, 0, 480, 900));
    checkRect("colonna destra", PetZone::rect(PetZone::rightCol(), frame), Rect(960, 0, 480, 900));
    checkRect("angolo basso-destra", PetZone::rect(PetZone::bottomRightCorner(), frame), Rect(960, 0, 480, 300));
    checkRect("angolo alto-sinistra", PetZone::rect(PetZone::topLeftCorner(), frame), Rect(0, 600, 480, 300));
    checkRect("metà sinistra", PetZone::rect(PetZone::leftHalf(), frame), Rect(0, 0, 720, 900));
    checkRect("centro", PetZone::rect(PetZone::center(), frame), Rect(480, 300, 480, 300));
    // The area's origin must carry over: the band starts at (100, 50) and keeps its height of 900
    // / 3 = 300.
    checkRect("fascia bassa con origine spostata", PetZone::rect(PetZone::bottomRow(), Rect(100, 50, 1440, 900)),
              Rect(100, 50, 1440, 300));
    // 1439 and 901 are not multiples of 6, so edges built from cell sizes could miss the area by a
    // fraction. Full coverage has to return the very same rectangle.
    const Rect odd(0, 25, 1439, 901);
    check("tutto su schermo non divisibile → rect identico",
          SelfTestReport::boolText(PetZone::rect(PetZone::allCells(), odd) == odd), "true");
    // These three corner cells span the whole grid, so a selection that only fills up to
    // everything must give the identical rectangle too.
    check("una L su schermo non divisibile → rect identico",
          SelfTestReport::boolText(PetZone::rect({0, 30, 35}, odd) == odd), "true");
}

// A cell's index is row × 6 + column. Cells 0, 30 and 35 are the top left, bottom left and bottom
// right corners, so their bounding block is all 36 cells.
void PetSpaceRun::bounding() {
    SelfTestReport::line("--- Selezione NON rettangolare → bounding rect ---");
    check("bounding di una L", cellsStr(PetZone::filled({0, 30, 35})), cellsStr(PetZone::allCells()));
    // Cell 24 is row 4, column 0 and cell 35 is row 5, column 5: the block between them is the two
    // bottom rows in full.
    check("diagonale bassa", cellsStr(PetZone::filled({24, 35})), cellsStr(PetZone::bottomRow()));
    check("rettangolo invariato", cellsStr(PetZone::filled(PetZone::rightCol())), cellsStr(PetZone::rightCol()));
    check("una L copre tutto → zona spenta",
          SelfTestReport::boolText(PetZone::filled({0, 30, 35}) == PetZone::allCells()), "true");
    // Guards the opposite case: one corner cell is its own bounding block and must not grow.
    check("angolo singola cella NON è tutto", SelfTestReport::boolText(PetZone::filled({35}) == PetZone::allCells()),
          "false");
    // An empty selection means the whole screen, not an area of no size.
    check("insieme vuoto → tutto", cellsStr(PetZone::filled({})), cellsStr(PetZone::allCells()));
    const CellSet clean = PetZone::sanitize({35, 42, -1});
    // The fallback mirrors the rule for empty selections: if every index were dropped, the check
    // would show all 36 cells instead of a blank text.
    check("indici sporchi ignorati (side=6 → max 35)", cellsStr(clean.empty() ? PetZone::allCells() : clean), "35");
}

// Each cell of the 3×3 grid becomes a 2×2 block of the 6×6 one. Old cell 8, row 2 and column 2,
// becomes rows 4 and 5 by columns 4 and 5: cells 28, 29, 34 and 35.
void PetSpaceRun::migration() {
    SelfTestReport::line("--- Migrazione dal vecchio 3×3 (compatibilità salvataggi) ---");
    check("migra angolo alto-sinistra (0 → blocco)", cellsStr(PetZone::migrate({0}, 3, 6)),
          cellsStr(PetZone::topLeftCorner()));
    check("migra angolo basso-destra (8 → blocco)", cellsStr(PetZone::migrate({8}, 3, 6)),
          cellsStr(PetZone::bottomRightCorner()));
    check("migra centro (4 → blocco)", cellsStr(PetZone::migrate({4}, 3, 6)), cellsStr(PetZone::center()));
    check("migra tutto il 3×3 → tutto il 6×6", cellsStr(PetZone::migrate({0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, 6)),
          cellsStr(PetZone::allCells()));
    // With equal sides the indices already belong to the target grid; scaling them again would
    // enlarge the zone.
    check("stesso lato → nessuna migrazione", cellsStr(PetZone::migrate({0, 1, 6, 7}, 6, 6)), "0,1,6,7");
}

void PetSpaceRun::minimum() {
    SelfTestReport::line("--- Zona minima (250×250) ---");
    // Both sides must reach the limit, and a side of exactly 250 is enough.
    auto fits = [](const CellSet& cells, const Rect& f) {
        const Rect r = PetZone::rect(cells, f);
        return SelfTestReport::boolText(r.width() >= PetSpaceLines::minZoneSide &&
                                        r.height() >= PetSpaceLines::minZoneSide);
    };
    // A sixth of this screen is 192×120, while its left band is 384×720, so one is refused and the
    // other accepted.
    const Rect small(0, 0, 1152, 720);
    check("cella singola (1/36) su 1440×900 (240×150) rifiutata", fits({35}, frame), "false");
    check("angolo (2×2, 480×300) su 1440×900 ok", fits(PetZone::bottomRightCorner(), frame), "true");
    check("cella singola su 1152×720 (192×120) rifiutata", fits({35}, small), "false");
    check("fascia (2 colonne) su 1152×720 ok", fits(PetZone::leftCol(), small), "true");
    check("tutto lo schermo è sempre accettabile", fits(PetZone::allCells(), Rect(0, 0, 600, 400)), "true");
}

void PetSpaceRun::presets() {
    SelfTestReport::line("--- Frase → preset ---");
    const struct {
        const char* phrase;
        // Null means that the phrase must give no preset. The preset functions return references,
        // whose addresses the table can keep.
        const CellSet* want;
    } rows[] = {
        {"resta in basso a destra", &PetZone::bottomRightCorner()},
        {"stai in alto a sinistra", &PetZone::topLeftCorner()},
        {"vai in basso a sinistra", &PetZone::bottomLeftCorner()},
        {"mettiti in alto a destra", &PetZone::topRightCorner()},
        {"usa solo la metà sinistra", &PetZone::leftHalf()},
        {"usa solo la meta destra", &PetZone::rightHalf()},
        {"stai nella metà alta", &PetZone::topHalf()},
        {"resta nella metà bassa", &PetZone::bottomHalf()},
        {"stai in alto", &PetZone::topRow()},
        {"resta in basso", &PetZone::bottomRow()},
        {"stai a sinistra", &PetZone::leftCol()},
        {"vai a destra", &PetZone::rightCol()},
        {"stai al centro", &PetZone::center()},
        {"usa tutto lo schermo", &PetZone::allCells()},
        {"puoi andare dove vuoi", &PetZone::allCells()},
        {"stay in the bottom right", &PetZone::bottomRightCorner()},
        {"use the left half", &PetZone::leftHalf()},
        {"use the whole screen", &PetZone::allCells()},
        {"basta zone, usa tutto lo schermo", &PetZone::allCells()},
        {"stai fermo", nullptr},
        {"non ti muovere", nullptr},
        {"come stai?", nullptr},
    };
    // The table covers "meta" without its accent, a request with other words ahead of it, and
    // three phrases that name no place, such as "come stai?", which must not be taken for a zone.
    for (const auto& row : rows)
        checkPreset(QString::fromUtf8(row.phrase), row.want ? std::optional<CellSet>(*row.want) : std::nullopt);
}

void PetSpaceRun::descriptions() {
    SelfTestReport::line("--- Descrizione della selezione ---");
    check("describe(tutto)", PetZone::describe(PetZone::allCells()), "tutto lo schermo");
    check("describe(angolo basso-destra)", PetZone::describe(PetZone::bottomRightCorner()),
          "l'angolo in basso a destra");
    check("describe(metà sinistra)", PetZone::describe(PetZone::leftHalf()), "la metà sinistra");
    // Cells that form no named preset are described by size, columns first: 0 and 1 lie side by
    // side in the top row, hence 2×1.
    check("describe([0,1])", PetZone::describe({0, 1}), "un rettangolo di 2×1 caselle");
}

void PetSpaceRun::intents() {
    SelfTestReport::line("--- Intent: solo regex, con le trappole ---");
    // Without a matcher the section adds no failures, so the run can still end with status 0.
    if (!SpaceIntentMatcher::installed()) {
        SelfTestReport::line("  (tabella degli intent non presente in questa build: controlli saltati)");
        return;
    }
    const QString on = "space.pin-on", off = "space.pin-off", zone = "space.zone";
    for (const char* p : {"stai fermo", "stai fermo lì", "non ti muovere", "resta fermo dove sei", "inchiodati lì",
                          "freeze", "don't move", "stay there"})
        checkIntent(QString::fromUtf8(p), on);
    // Several of these contain the words for standing still, as in "non stare fermo", and must
    // still release the pet rather than pin it.
    for (const char* p : {"liberati", "puoi muoverti", "muoviti pure", "sei libero", "smettila di stare fermo",
                          "non stare fermo", "you can move now"})
        checkIntent(QString::fromUtf8(p), off);
    // Near misses for pinning. "stai fermo?" differs from the command in the list above only by
    // its question mark; others are negations, plain assents or sentences where "fermo" is about
    // something else.
    for (const char* p : {"perché stai fermo?", "perché sei fermo?", "come mai stai fermo", "sei fermo?", "stai fermo?",
                          "non stare fermo", "non voglio che stai fermo", "why are you frozen?", "sì", "va bene", "ok",
                          "il treno è fermo", "ho un fermo immagine"})
        checkNotIntent(QString::fromUtf8(p), on);
    for (const char* p : {"resta in basso a destra", "usa solo la metà sinistra", "stai in alto", "usa tutto lo schermo",
                          "stai solo a destra dello schermo", "use only the left half of the screen"})
        checkIntent(QString::fromUtf8(p), zone);
    // Zone requests open with "stai" or "resta" just as pin requests do, so the opening word alone
    // must not decide.
    checkNotIntent("resta in basso a destra", on);
    checkNotIntent("stai in alto", on);
    checkNotIntent("usa solo la metà sinistra", on);
    checkNotIntent("usa tutto lo schermo", off);
    // Mentioning the screen is not enough for a zone request: these two are questions.
    checkNotIntent("dove sei sullo schermo?", zone);
    checkNotIntent("che schermo ho?", zone);
}

// In the 1440×900 frame a door fits for x from 30 to 1410 and y from -0.5 to 870, ends included.
// The rows probe both sides of the horizontal limits: 30 and 1410 pass, 29 and 1411 fail, and y =
// 890 is too high.
void PetSpaceRun::door() {
    SelfTestReport::line("--- 🚪 Nascondino: la porta deve stare dentro l'area giocabile ---");
    const struct {
        const char* name;
        Rect area;
        double x, y;
        bool want;
    } rows[] = {
        {"porta dentro → valida", frame, 700, 0, true},
        {"porta su una finestra a metà schermo → valida", frame, 700, 400, true},
        {"porta y negativa (408,-225, il caso reale) → NON valida", frame, 408, -225, false},
        {"porta oltre maxX → NON valida", frame, 1500, 0, false},
        {"porta oltre maxY (finestra troppo alta) → NON valida", frame, 700, 890, false},
        {"porta sul pavimento normale (y = minY esatto) → valida", frame, 700, 0, true},
        {"bordo sinistro esattamente al margine (x = minX+30) → valida", frame, 30, 0, true},
        {"bordo sinistro un punto dentro il margine → NON valida", frame, 29, 0, false},
        {"bordo destro esattamente al margine (x = maxX-30) → valida", frame, 1410, 0, true},
        {"bordo destro un punto dentro il margine → NON valida", frame, 1411, 0, false},
        {"con zona ristretta, porta fuori zona ma dentro schermo → NON valida", Rect(0, 0, 720, 900), 800, 0, false},
    };
    // Each row brings its own area: x = 800 lies within the full frame but beyond 720 - 30 = 690
    // in the narrowed zone, so it must be refused.
    for (const auto& row : rows)
        check(QString::fromUtf8(row.name), SelfTestReport::boolText(hideDoorFits(row.area, row.x, row.y)),
              SelfTestReport::boolText(row.want));
}

}  // namespace

int run() {
    PetSpaceRun r;
    SelfTestReport::line("--- PetSpace self-test ---");
    r.rects();
    r.bounding();
    r.migration();
    r.minimum();
    r.presets();
    r.descriptions();
    r.intents();
    r.door();
    // Read after the last section, because all of them add to this one report.
    const int failures = r.report.failures();
    SelfTestReport::line(failures == 0 ? QStringLiteral("--- Esito: TUTTO OK ---")
                                       : QStringLiteral("--- Esito: %1 FALLIMENTI ---").arg(failures));
    // The count itself would be a poor status: where only the low eight bits survive, 256 failures
    // would read as 0.
    return failures == 0 ? 0 : 1;
}

}  // namespace PetSpaceSelfTest
