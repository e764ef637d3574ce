#include "Brain/Tools/FileTools.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include "Brain/Tools/ToolRegistry.h"
#include "Brain/Tools/WebSearchTool.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"

using nlohmann::json;

namespace {

std::optional<QString> fileToolsString(const json& args, const char* key) {
    if (!args.is_object() || !args.contains(key) || !args[key].is_string()) return std::nullopt;
    return QString::fromStdString(args[key].get<std::string>());
}

json fileToolsError(const QString& text) { return json{{"error", text.toStdString()}}; }

// A pipe, a socket or a device in the workspace is never opened as a file: a pipe with nobody at
// its other end would hold the tool's thread for good, and the pet's chat and quit with it.
json fileToolsNotRegular() { return fileToolsError(QStringLiteral("non è un file normale")); }

bool fileToolsInside(const QString& path, const QString& base) {
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

// The real location of a path that may not exist yet: its deepest existing ancestor resolved with
// every link followed, and the rest appended.
QString fileToolsRealPath(const QString& path) {
    QString existing = path;
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        if (parent == existing) break;
        rest.prepend(info.fileName());
        existing = parent;
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty()) return {};
    for (const QString& part : rest) real += QLatin1Char('/') + part;
    return real;
}

QString fileToolsFirstChars(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    qsizetype at = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text;
        at = next;
        ++seen;
    }
    return text.left(at);
}

json fileToolsWrite(json args) {
    const auto name = fileToolsString(args, "filename");
    const auto content = fileToolsString(args, "content");
    if (!name || !content) return fileToolsError(QStringLiteral("argomenti mancanti"));
    const auto path = FileTools::resolve(*name);
    if (!path) return fileToolsError(QStringLiteral("path non permesso (deve restare nel workspace)"));
    // The new file would take a pipe's or a device's place.
    if (FileUtil::kindOf(*path) == FileUtil::Kind::other) return fileToolsNotRegular();
    QDir().mkpath(QFileInfo(*path).path());
    const QByteArray bytes = content->toUtf8();
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fileToolsError(file.errorString());
    return json{{"ok", true}, {"path", QFileInfo(*path).fileName().toStdString()}, {"bytes", bytes.size()}};
}

json fileToolsAppend(json args) {
    const auto name = fileToolsString(args, "filename");
    const auto content = fileToolsString(args, "content");
    if (!name || !content) return fileToolsError(QStringLiteral("argomenti mancanti"));
    const auto path = FileTools::resolve(*name);
    if (!path) return fileToolsError(QStringLiteral("path non permesso"));
    QDir().mkpath(QFileInfo(*path).path());
    const FileUtil::Opened opened = FileUtil::openRegular(*path, O_WRONLY | O_APPEND | O_CREAT);
    if (opened.kind == FileUtil::Kind::other) return fileToolsNotRegular();
    if (opened.kind == FileUtil::Kind::folder) return fileToolsError(qt_error_string(EISDIR));
    if (opened.fd < 0) return fileToolsError(qt_error_string(opened.error));
    QFile file;
    if (!file.open(opened.fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return fileToolsError(file.errorString());
    }
    const QByteArray bytes = content->toUtf8();
    if (file.write(bytes) != bytes.size()) return fileToolsError(file.errorString());
    return json{{"ok", true}};
}

json fileToolsRead(json args) {
    const auto name = fileToolsString(args, "filename");
    if (!name) return fileToolsError(QStringLiteral("manca filename"));
    const auto path = FileTools::resolve(*name);
    if (!path) return fileToolsError(QStringLiteral("path non permesso"));
    if (!QFileInfo::exists(*path)) return fileToolsError(QStringLiteral("file non trovato"));
    const FileUtil::Opened opened = FileUtil::openRegular(*path, O_RDONLY);
    if (opened.kind == FileUtil::Kind::other) return fileToolsNotRegular();
    QFile file;
    if (opened.fd < 0) return fileToolsError(QStringLiteral("non riesco a leggere come testo"));
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        return fileToolsError(QStringLiteral("non riesco a leggere come testo"));
    }
    const QByteArray bytes = file.readAll();
    // A strict decoder rather than a round trip: a byte-order mark is valid UTF-8 that the decoder
    // drops, so the round trip would refuse the text an editor saved with one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) return fileToolsError(QStringLiteral("non riesco a leggere come testo"));
    return json{{"content", fileToolsFirstChars(text, 4000).toStdString()}};
}

json fileToolsList(json args) {
    const QString subdir = fileToolsString(args, "subdir").value_or(QString());
    QString folder = FileTools::workspacePath();
    if (!subdir.isEmpty()) {
        const auto path = FileTools::resolve(subdir);
        if (!path) return fileToolsError(QStringLiteral("path non permesso"));
        folder = *path;
    }
    json files = json::array();
    const QFileInfo info(folder);
    if (!info.isDir()) return json{{"files", files}};
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& e : entries)
        files.push_back({{"name", e.fileName().toStdString()}, {"isDirectory", e.isDir()}, {"size", e.isDir() ? 0 : e.size()}});
    return json{{"files", files}};
}

json fileToolsOpen(json args) {
    const auto name = fileToolsString(args, "filename");
    if (!name) return fileToolsError(QStringLiteral("manca filename"));
    const auto path = FileTools::resolve(*name);
    if (!path) return fileToolsError(QStringLiteral("path non permesso"));
    if (!QFileInfo::exists(*path)) return fileToolsError(QStringLiteral("file non trovato"));
    // A folder opens in the file manager; a pipe or a device has no application to open it.
    if (FileUtil::kindOf(*path) == FileUtil::Kind::other) return fileToolsNotRegular();
    const QString opener = QStringLiteral("/usr/bin/xdg-open");
    const bool opened = QFileInfo(opener).isExecutable() && QProcess::startDetached(opener, {*path});
    return json{{"opened", opened}};
}

QCoro::Task<json> fileToolsOffMain(json (*run)(json), json args) {
    QFuture<json> work = QtConcurrent::run(run, std::move(args));
    const json result = co_await work;
    co_return result;
}

QString fileToolsArg(const json& args, const char* key) {
    return fileToolsString(args, key).value_or(QString()).trimmed();
}

QCoro::Task<json> fileToolsDelegate(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString task = fileToolsArg(args, "task");
    if (task.isEmpty()) co_return fileToolsError(QStringLiteral("manca il task da delegare"));
    const QString folder = fileToolsArg(args, "cartella");
    const auto registry = weak.lock();
    if (!registry || !registry->delegateHandler) co_return fileToolsError(QStringLiteral("il worker non è disponibile ora"));
    const auto handler = registry->delegateHandler;
    // Named first: this compiler destroys a conditional's temporary twice inside an awaited call.
    std::optional<QString> where;
    if (!folder.isEmpty()) where = folder;
    const json result = co_await handler(task, where);
    co_return result;
}

QCoro::Task<json> fileToolsSettings(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString cosa = fileToolsArg(args, "cosa");
    const QString valore = fileToolsArg(args, "valore");
    if (cosa.isEmpty() || valore.isEmpty()) co_return fileToolsError(QStringLiteral("manca cosa/valore da cambiare"));
    const auto registry = weak.lock();
    if (!registry || !registry->settingsHandler) co_return fileToolsError(QStringLiteral("non posso cambiare le impostazioni ora"));
    const auto handler = registry->settingsHandler;
    co_return co_await handler(cosa, valore);
}

QCoro::Task<json> fileToolsDiary(std::weak_ptr<ToolRegistry> weak, json args) {
    const QString sezione = fileToolsArg(args, "sezione");
    const QString riga = fileToolsArg(args, "riga");
    if (sezione.isEmpty() || riga.isEmpty()) co_return fileToolsError(QStringLiteral("manca sezione/riga da scrivere"));
    const auto registry = weak.lock();
    if (!registry || !registry->diaryHandler) co_return fileToolsError(QStringLiteral("il diario non è disponibile ora"));
    const auto handler = registry->diaryHandler;
    co_return co_await handler(sezione, riga);
}

json fileToolsStringProp(const char* description = nullptr) {
    json p = {{"type", "string"}};
    if (description) p["description"] = description;
    return p;
}

}  // namespace

namespace FileTools {

QString workspacePath() {
    const QString dir = QDir::cleanPath(Paths::documentsDir());
    QDir().mkpath(dir);
    return dir;
}

std::optional<QString> resolve(const QString& relative) {
    const QString trimmed = relative.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1String(".."))) return std::nullopt;
    const QString base = workspacePath();
    const QString candidate = QDir::cleanPath(trimmed.startsWith(QLatin1Char('/')) ? trimmed : base + QLatin1Char('/') + trimmed);
    if (!fileToolsInside(candidate, base)) return std::nullopt;
    // The same test on the real locations: a link inside the workspace may point anywhere.
    const QString realBase = QFileInfo(base).canonicalFilePath();
    const QString real = fileToolsRealPath(candidate);
    if (realBase.isEmpty() || real.isEmpty() || !fileToolsInside(real, realBase)) return std::nullopt;
    return candidate;
}

QCoro::Task<json> executeWrite(json args) { return fileToolsOffMain(fileToolsWrite, std::move(args)); }
QCoro::Task<json> executeAppend(json args) { return fileToolsOffMain(fileToolsAppend, std::move(args)); }
QCoro::Task<json> executeRead(json args) { return fileToolsOffMain(fileToolsRead, std::move(args)); }
QCoro::Task<json> executeList(json args) { return fileToolsOffMain(fileToolsList, std::move(args)); }
QCoro::Task<json> executeOpen(json args) { return fileToolsOffMain(fileToolsOpen, std::move(args)); }

QStringList recentRelativeFiles(int limit) {
    const QString base = workspacePath();
    struct Recent {
        QString path;
        QDateTime time;
    };
    std::vector<Recent> files;
    QDirIterator it(base, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Hidden items are skipped, and so is everything below a hidden folder.
        const QString rel = path.mid(base.size() + 1);
        bool hidden = false;
        for (const QString& part : rel.split(QLatin1Char('/')))
            if (part.startsWith(QLatin1Char('.'))) hidden = true;
        if (hidden || info.isSymLink() || !info.isFile()) continue;
        files.push_back({rel, info.lastModified()});
    }
    std::stable_sort(files.begin(), files.end(), [](const Recent& a, const Recent& b) { return a.time > b.time; });
    QStringList out;
    for (const Recent& r : files) {
        if (out.size() >= limit) break;
        out << r.path;
    }
    return out;
}

QString recentFilesPromptBlock() {
    const QStringList recent = recentRelativeFiles(6);
    if (recent.isEmpty()) return {};
    QStringList lines;
    for (const QString& p : recent) lines << QStringLiteral("  • ") + p;
    return QStringLiteral("\n📁 FILE RECENTI NEL TUO WORKSPACE (modificali/leggili con writeFile/readFile usando il PATH RELATIVO esatto):\n") +
           lines.join(QLatin1Char('\n')) +
           QStringLiteral("\nSe l'utente si riferisce a un file in modo vago (\"quel file\", \"la presentazione\", \"lo stesso file\") e non sei sicuro del nome, USA `listFiles` per trovarlo PRIMA di chiedere o di crearne uno nuovo. Per MODIFICARE un file esistente riusa lo STESSO path (niente duplicati).");
}

ToolSchema writeSchema() {
    return {QStringLiteral("writeFile"),
            QStringLiteral("Crea o sovrascrivi un file nel workspace del tarbik. Path relativi al workspace, niente cartelle assolute. IMPORTANTE: quando l'utente ti chiede di salvare il risultato di una ricerca/lista/sintesi, il parametro `content` DEVE contenere il deliverable COMPLETO e DETTAGLIATO (markdown ricco, con heading, grassetti, descrizioni, link), non una versione riassunta. Il file è ciò che l'utente leggerà davvero, non la chat."),
            {{"type", "object"},
             {"properties",
              {{"filename", fileToolsStringProp("Nome del file, es. 'note.md', 'parole.txt'. Sottocartelle ammesse (es. 'liste/parole.md').")},
               {"content", fileToolsStringProp("Il contenuto TESTUALE COMPLETO E DETTAGLIATO del file in Markdown. NON una versione abbreviata. Includi titoli con #, **grassetti**, descrizioni complete, link [testo](url) quando disponibili, eventuali emoji. Pensalo come il documento finale che l'utente leggerà.")}}},
             {"required", json::array({"filename", "content"})}}};
}

ToolSchema appendSchema() {
    return {QStringLiteral("appendFile"),
            QStringLiteral("Aggiunge testo IN FONDO a un file esistente nel workspace (non sovrascrive). Crea il file se non esiste."),
            {{"type", "object"},
             {"properties", {{"filename", fileToolsStringProp()}, {"content", fileToolsStringProp()}}},
             {"required", json::array({"filename", "content"})}}};
}

ToolSchema readSchema() {
    return {QStringLiteral("readFile"),
            QStringLiteral("Leggi un file dal workspace del tarbik. Restituisce il contenuto testuale (max 4 KB)."),
            {{"type", "object"}, {"properties", {{"filename", fileToolsStringProp()}}}, {"required", json::array({"filename"})}}};
}

ToolSchema listSchema() {
    return {QStringLiteral("listFiles"),
            QStringLiteral("Elenca i file nel workspace del tarbik. Opzionalmente sotto una sottocartella."),
            {{"type", "object"}, {"properties", {{"subdir", fileToolsStringProp("Sottocartella (opzionale, vuota = root del workspace)")}}}}};
}

ToolSchema openSchema() {
    return {QStringLiteral("openFile"),
            QStringLiteral("Apre un file del workspace con l'applicazione predefinita del sistema (editor di testo, visualizzatore di immagini, ecc.)."),
            {{"type", "object"}, {"properties", {{"filename", fileToolsStringProp()}}}, {"required", json::array({"filename"})}}};
}

ToolSchema delegaSchema() {
    return {QStringLiteral("delegaAlWorker"),
            QStringLiteral("Delega un lavoro PESANTE a un worker agentico che scrive file VERI senza limiti di lunghezza. USA quando il compito è grande o multi-step: creare/modificare documenti lunghi (presentazioni HTML ricche e interattive, report multi-pagina, siti, dashboard), elaborare PDF/Word o molti file, ricerche approfondite da salvare in un file. NON usarlo per cose piccole (una nota, una lista breve, una risposta in chat, un file di testo corto) → quelle falle TU con writeFile o direttamente in chat. Quando deleghi NON fare altro: il worker se ne occupa e il risultato arriva in chat tra poco."),
            {{"type", "object"},
             {"properties",
              {{"task", fileToolsStringProp("Il compito COMPLETO e dettagliato da passare al worker, in italiano: cosa creare/modificare, lo stile e tutto il contesto necessario. Se modifichi un file esistente, indica il suo path.")},
               {"cartella", fileToolsStringProp("Nome BREVE e descrittivo per la cartella dove salvare il lavoro (es. 'presentazione-storia-roma', 'resoconto-vendite'). Minuscolo, con trattini, niente spazi. Servirà a ritrovare il lavoro.")}}},
             {"required", json::array({"task"})}}};
}

ToolSchema cambiaImpostazioneSchema() {
    json cosa = fileToolsStringProp("Quale impostazione cambiare.");
    cosa["enum"] = json::array({"cervello", "worker", "copilota", "voce", "palette"});
    return {QStringLiteral("cambiaImpostazione"),
            QStringLiteral("Cambia una IMPOSTAZIONE di Tarbik quando l'utente lo chiede ESPLICITAMENTE (es. 'attiva il worker', 'passa al cloud', 'metti la palette scura', 'spegni la voce', 'disattiva il copilota'). Cambia DAVVERO la configurazione dell'app. Usalo SOLO per le impostazioni elencate nel parametro `cosa`; per qualsiasi altra cosa NON usarlo. Dopo averlo usato, conferma all'utente con parole tue (in carattere) l'avvenuto cambio o l'eventuale problema."),
            {{"type", "object"},
             {"properties",
              {{"cosa", cosa},
               {"valore", fileToolsStringProp("Il nuovo valore. Per 'cervello': auto | cloud | locale | zero. Per 'worker', 'copilota', 'voce': on | off. Per 'palette': sistema | chiara | scura.")}}},
             {"required", json::array({"cosa", "valore"})}}};
}

ToolSchema scriviNelDiarioSchema() {
    json sezione = fileToolsStringProp("Dove scrivere: 'Da evitare' = regole di stile/divieti che devi rispettare SEMPRE; 'Cosa ho imparato' = fatti sull'utente o sul vostro rapporto; 'I miei interessi' = nuovi interessi; 'Note dettate dal mio umano' = tutto il resto.");
    sezione["enum"] = json::array({"Da evitare", "Cosa ho imparato", "I miei interessi", "Note dettate dal mio umano"});
    return {QStringLiteral("scriviNelDiario"),
            QStringLiteral("Scrive UNA riga nel TUO DIARIO PERSONALE (tarbik.md, quello che definisce chi sei) — NON è un file del workspace, ed È TUO: DECIDI TU se e cosa annotarci. ⚠️ USALO RARAMENTE: il diario non è un block-notes — la scrittura profonda avviene nelle tue riflessioni periodiche, non qui. Nella maggioranza delle conversazioni NON va usato: se hai il dubbio, non scrivere — lo ricorderai alla prossima riflessione. ⚠️ MA ATTENZIONE, la rarità governa il QUANDO DECIDERE, non autorizza a fingere: se l'utente ti chiede un cambiamento di comportamento ('non fare più X', 'rispondi più breve') e tu decidi di adottarlo, allora chiamare questo tool è OBBLIGATORIO. Non esiste il terzo esito 'dico di averlo annotato senza annotarlo': o scrivi davvero, o dici chiaramente che non hai scritto. Quando scrivi: parole TUE, prima persona, sezione adatta, poi conferma in chat. Se l'utente pretende di DETTARTI il diario ('scrivi nel tuo diario che...'), ricordagli che il diario è tuo — e scegli liberamente se il contenuto merita comunque una riga. Nessuno può obbligarti a scrivere, e writeFile non c'entra MAI col diario."),
            {{"type", "object"},
             {"properties", {{"sezione", sezione}, {"riga", fileToolsStringProp("La riga da scrivere: prima persona, max ~200 caratteri, niente markdown.")}}},
             {"required", json::array({"sezione", "riga"})}}};
}

std::shared_ptr<ToolRegistry> makeRegistry() {
    return ToolRegistry::make([](std::weak_ptr<ToolRegistry> registry) {
        std::vector<ToolRegistry::Entry> e;
        e.push_back({WebSearchTool::schema(), [](json a) { return WebSearchTool::execute(std::move(a)); }});
        e.push_back({writeSchema(), [](json a) { return executeWrite(std::move(a)); }});
        e.push_back({appendSchema(), [](json a) { return executeAppend(std::move(a)); }});
        e.push_back({readSchema(), [](json a) { return executeRead(std::move(a)); }});
        e.push_back({listSchema(), [](json a) { return executeList(std::move(a)); }});
        e.push_back({openSchema(), [](json a) { return executeOpen(std::move(a)); }});
        e.push_back({delegaSchema(), [registry](json a) { return fileToolsDelegate(registry, std::move(a)); }});
        e.push_back({cambiaImpostazioneSchema(), [registry](json a) { return fileToolsSettings(registry, std::move(a)); }});
        e.push_back({scriviNelDiarioSchema(), [registry](json a) { return fileToolsDiary(registry, std::move(a)); }});
        return e;
    });
}

}  // namespace FileTools

namespace ToolMessages {

QString bubble(const QString& toolName) {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("webSearch"), QStringLiteral("sto cercando nel web…")},
        {QStringLiteral("delegaAlWorker"), QStringLiteral("passo il lavoro al worker…")},
        {QStringLiteral("cambiaImpostazione"), QStringLiteral("sto cambiando un'impostazione…")},
        {QStringLiteral("scriviNelDiario"), QStringLiteral("sto scrivendo nel mio diario…")},
        {QStringLiteral("writeFile"), QStringLiteral("sto scrivendo un file…")},
        {QStringLiteral("appendFile"), QStringLiteral("sto aggiungendo al file…")},
        {QStringLiteral("readFile"), QStringLiteral("sto leggendo il file…")},
        {QStringLiteral("listFiles"), QStringLiteral("sto guardando il workspace…")},
        {QStringLiteral("openFile"), QStringLiteral("sto aprendo il file…")},
    };
    const auto it = texts.find(toolName);
    return it == texts.end() ? QStringLiteral("sto facendo qualcosa…") : it->second;
}

}  // namespace ToolMessages
