#include "Core/Evolution/PersonalitySyncSelfTest.h"

#include "Core/Space/SelfTestReport.h"
#include "Core/World/World.h"
#include "Model/PersonalitySettings.h"
#include "Storage/TarbikMDStore.h"

namespace PersonalitySyncSelfTest {
namespace {

struct SyncRun {
    SelfTestReport report;
    PersonalitySettings fixture;

    void check(const QString& label, const QString& got, const QString& want) {
        if (got == want) report.pass(label + QStringLiteral(": ") + got);
        else report.fail(label + QStringLiteral(": got «") + got + QStringLiteral("», want «") + want + QStringLiteral("»"));
    }
    static QString talk(double v) { return QString::number(v, 'f', 2); }
    std::optional<PersonalitySettings> parse(const QString& text) const {
        return World::parsePersonalitySync(text, fixture);
    }
    QString probe(const QString& value) const {
        const auto p = parse(QStringLiteral("TALKATIVENESS: ") + value);
        return p ? talk(p->talkativeness) : QStringLiteral("-1.00");
    }
    QString line(const QString& text, const QString& key) const {
        return World::syncLineValue(text, key).value_or(QStringLiteral("nil"));
    }
    QString needs(int syncs, const QString& diary, const PersonalitySettings& p) const {
        return SelfTestReport::boolText(World::needsFirstPersonalitySync(syncs, diary, p));
    }

    void cleanLines() {
        SelfTestReport::line(QStringLiteral("--- (a) righe pulite, formato esatto del prompt ---"));
        const auto p = parse(QStringLiteral("PERSONALITY: Sono Tarbo, curioso e affettuoso.\nSTYLE: Parlo con calore, frasi "
                                            "semplici.\nINTERESTS: gatti, musica, pioggia, libri, caffè\nTALKATIVENESS: 0.75"));
        if (!p) return report.fail(QStringLiteral("a: parse nil"));
        check(QStringLiteral("a.personality"), p->personality, QStringLiteral("Sono Tarbo, curioso e affettuoso."));
        check(QStringLiteral("a.style"), p->style, QStringLiteral("Parlo con calore, frasi semplici."));
        check(QStringLiteral("a.interests"), p->interests.join(QLatin1Char('|')), QStringLiteral("gatti|musica|pioggia|libri|caffè"));
        check(QStringLiteral("a.talk ±0.05 da 0.70"), talk(p->talkativeness), QStringLiteral("0.75"));
        check(QStringLiteral("a.nome intatto"), p->name, fixture.name);
    }

    void smallModelHabits() {
        SelfTestReport::line(QStringLiteral("--- (b) vizi del modello piccolo: grassetto, elenco, minuscole, preambolo ---"));
        const auto p = parse(QStringLiteral("Ecco la mia personalità aggiornata:\n\n**PERSONALITY:** Sono Tarbo, curioso e "
                                            "affettuoso.\n- **STYLE**: Parlo con calore.**\n• interests: gatti, musica, "
                                            "pioggia\n* Talkativeness: 0,9 (un po' di più)\nSpero ti piaccia!"));
        if (!p) return report.fail(QStringLiteral("b: parse nil"));
        check(QStringLiteral("b.personality grassetto"), p->personality, QStringLiteral("Sono Tarbo, curioso e affettuoso."));
        check(QStringLiteral("b.style grassetto attorno all'etichetta e in coda"), p->style, QStringLiteral("Parlo con calore."));
        check(QStringLiteral("b.interests minuscolo + pallino"), p->interests.join(QLatin1Char('|')),
              QStringLiteral("gatti|musica|pioggia"));
        check(QStringLiteral("b.talk virgola decimale, passo max +0.05"), talk(p->talkativeness), QStringLiteral("0.75"));
    }

    void boldAndOneLine() {
        SelfTestReport::line(QStringLiteral("--- (b2) grassetto attorno al valore, etichetta ripetuta, tutto su una riga ---"));
        if (const auto p = parse(QStringLiteral("PERSONALITY: **Sono Tarbo.**")))
            check(QStringLiteral("b2.valore in grassetto ripulito"), p->personality, QStringLiteral("Sono Tarbo."));
        else report.fail(QStringLiteral("b2: parse nil"));
        if (const auto p = parse(QStringLiteral("STYLE: prima\nSTYLE: seconda")))
            check(QStringLiteral("b2.etichetta ripetuta → vince l'ultima"), p->style, QStringLiteral("seconda"));
        else report.fail(QStringLiteral("b2 ripetuta: parse nil"));
        const QString oneLine = QStringLiteral("PERSONALITY: a; STYLE: b; INTERESTS: x, y, z; TALKATIVENESS: 0.8");
        if (const auto p = parse(oneLine)) {
            check(QStringLiteral("b2.tutto su una riga → PERSONALITY si prende tutto"), p->personality,
                  QStringLiteral("a; STYLE: b; INTERESTS: x, y, z; TALKATIVENESS: 0.8"));
            check(QStringLiteral("b2.tutto su una riga → style intatto"), p->style, fixture.style);
        } else {
            report.fail(QStringLiteral("b2 una riga: parse nil"));
        }
    }

    void notLabels() {
        SelfTestReport::line(QStringLiteral("--- (c) righe che NON sono etichette ---"));
        check(QStringLiteral("c.prosa"), line(QStringLiteral("La personality è questa: no"), QStringLiteral("PERSONALITY")),
              QStringLiteral("nil"));
        check(QStringLiteral("c.senza due punti"), line(QStringLiteral("PERSONALITY curioso"), QStringLiteral("PERSONALITY")),
              QStringLiteral("nil"));
        check(QStringLiteral("c.etichetta diversa"), line(QStringLiteral("STYLE: x"), QStringLiteral("PERSONALITY")),
              QStringLiteral("nil"));
        check(QStringLiteral("c.valore vuoto"), line(QStringLiteral("**STYLE:**"), QStringLiteral("STYLE")), QString());
        check(QStringLiteral("c.solo preambolo → nil"),
              SelfTestReport::boolText(!parse(QStringLiteral("Mi dispiace, non posso aiutarti con questo.\nGrazie!"))),
              QStringLiteral("true"));
        check(QStringLiteral("c.due interessi → niente da applicare"),
              SelfTestReport::boolText(!parse(QStringLiteral("INTERESTS: gatti, musica"))), QStringLiteral("true"));
    }

    void talkativeness() {
        SelfTestReport::line(QStringLiteral("--- (d) talkativeness: passo ±0.05 e clamp [0.2, 0.9] ---"));
        check(QStringLiteral("d.giù di molto → -0.05"), probe(QStringLiteral("0.1")), QStringLiteral("0.65"));
        check(QStringLiteral("d.su di poco"), probe(QStringLiteral("0.72")), QStringLiteral("0.72"));
        check(QStringLiteral("d.sopra 1 → clamp 0.9 poi passo"), probe(QStringLiteral("1.5")), QStringLiteral("0.75"));
        check(QStringLiteral("d.non numero → ignorata"), probe(QStringLiteral("tanto")), QStringLiteral("-1.00"));
    }

    void firstSync() {
        SelfTestReport::line(QStringLiteral("--- (e) primo sync all'avvio: criterio ---"));
        const QString D = TarbikMDStore::generateFrom(fixture);
        QString crlf = D;
        crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        crlf += QStringLiteral("\r\n\r\n");
        QStringList spaced;
        for (const QString& l : D.split(QLatin1Char('\n'))) spaced << l + QStringLiteral("  ");
        QString handEdited = D;
        handEdited.replace(QStringLiteral("Un erudito insopportabile"), QStringLiteral("Un amico curioso e affettuoso"));
        PersonalitySettings edited = fixture;
        edited.personality = QStringLiteral("Un amico curioso e affettuoso.");

        check(QStringLiteral("e.diario generato intatto → no"), needs(0, D, fixture), QStringLiteral("false"));
        check(QStringLiteral("e.CRLF + righe vuote in coda → no"), needs(0, crlf, fixture), QStringLiteral("false"));
        check(QStringLiteral("e.spazi in coda → no"), needs(0, spaced.join(QLatin1Char('\n')), fixture), QStringLiteral("false"));
        check(QStringLiteral("e.solo «Come ci trattiamo» (scritto dall'app) → no"),
              needs(0, D + QStringLiteral("\n\n# Come ci trattiamo\n- ci vogliamo bene\n"), fixture), QStringLiteral("false"));
        check(QStringLiteral("e.Chi sono riscritto a mano → sì"), needs(0, handEdited, fixture), QStringLiteral("true"));
        check(QStringLiteral("e.riga imparata in più → sì"),
              needs(0, D + QStringLiteral("\n- l'utente ama il caffè amaro la mattina"), fixture), QStringLiteral("true"));
        check(QStringLiteral("e.già sincronizzato una volta → no"), needs(1, handEdited, fixture), QStringLiteral("false"));
        check(QStringLiteral("e.diario vuoto → no"), needs(0, QString(), fixture), QStringLiteral("false"));
        check(QStringLiteral("e.diario generato dalla personalità attuale (non dal seed) → no"),
              needs(0, TarbikMDStore::generateFrom(edited), edited), QStringLiteral("false"));
    }
};

}  // namespace

int run() {
    SyncRun r;
    r.cleanLines();
    r.smallModelHabits();
    r.boldAndOneLine();
    r.notLabels();
    r.talkativeness();
    r.firstSync();
    const int failures = r.report.failures();
    if (failures == 0) SelfTestReport::line(QStringLiteral("PERSONALITY-SYNC-TEST: tutto ok"));
    else SelfTestReport::line(QStringLiteral("PERSONALITY-SYNC-TEST: %1 FAIL").arg(failures));
    return failures == 0 ? 0 : 1;
}

}  // namespace PersonalitySyncSelfTest
