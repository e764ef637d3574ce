// Quick actions that answer at once from the message and the disk: sums, notes, the time in a
// city, today's downloads and the notification counters.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "Core/World/Services/Notifier.h"
#include "Core/World/World.h"
#include "Intents/CityTimezones.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "Platform/Paths.h"
#include "Services/Utilities/MathEvaluator.h"

namespace {

// Each parser here returns a finished Italian sentence, or nullopt when the message is not of its
// kind, so tryQuickAction can go on to the next action. Sums, notes and city times are read from
// the text alone, while the downloads phrase and the notification counters need the disk or the
// stored defaults. Parsing and saving a note are two steps: parseQuickNote yields the text and
// saveQuickNote writes it. Only the two handlers at the end send their reply themselves, through
// popInterceptReply; the other functions leave that to their caller.
QString localAnswersTrim(const QString& text, const QString& chars) {
    qsizetype b = 0, e = text.size();
    while (b < e && chars.contains(text.at(b))) ++b;
    while (e > b && chars.contains(text.at(e - 1))) --e;
    return text.mid(b, e - b);
}

}  // namespace

// There are two ways in. After a known prefix, the rest of the message goes to the evaluator
// whatever it contains; without one, the whole message must consist of arithmetic characters and
// hold an operator.
std::optional<QString> World::tryMathQuery(const QString& userMessage, const QString& lower) {
    // The trailing space is part of each prefix, so "calcolatrice" does not count as "calcola ".
    // The first prefix in this order that occurs anywhere in the message wins, even if another
    // stands earlier in the text.
    static const char* prefixes[] = {"quanto fa ", "quanto è ", "quanto e ", "calcola ", "calcolami ", "fammi il calcolo "};
    QString expression;
    bool prefixed = false;
    for (const char* p : prefixes) {
        const QString prefix = QString::fromUtf8(p);
        const qsizetype at = lower.indexOf(prefix);
        if (at < 0) continue;
        // The position is found in the lowercase copy but cuts the original, so both strings must
        // line up character for character. For "quanto fa 12*3?" the prefix is 10 characters long
        // at position 0, which leaves "12*3?" and, once trimmed, "12*3".
        expression = localAnswersTrim(userMessage.mid(at + prefix.size()), QStringLiteral(" ?.!\n"));
        if (expression.isEmpty()) return std::nullopt;
        prefixed = true;
        break;
    }
    if (!prefixed) {
        // "=" is trimmed here as well, so "3+4=" is read as "3+4".
        expression = localAnswersTrim(userMessage, QStringLiteral(" ?.!\n="));
        if (expression.isEmpty()) return std::nullopt;
        static const QString allowed = QStringLiteral("0123456789+-*/^%(),. \t×÷x");
        bool hasOperator = false;
        for (const QChar c : expression) {
            if (!allowed.contains(c)) return std::nullopt;
            if (QStringLiteral("+-*/^%×÷").contains(c)) hasOperator = true;
        }
        // A bare number such as "2024" is ordinary chat, not a sum to answer.
        if (!hasOperator) return std::nullopt;
    }
    const auto outcome = MathEvaluator::evaluateDetailed(expression);
    using K = MathEvaluator::Outcome::Kind;
    // Sums that have no printable result still get a reply. Only notArithmetic falls through to
    // nullopt, which leaves the message to the later actions.
    switch (outcome.kind) {
    case K::value: return expression + QStringLiteral(" = ") + outcome.text;
    case K::divisionByZero: return expression + QStringLiteral(": non si può dividere per zero 🙃");
    case K::overflow: return expression + QStringLiteral(": il risultato è troppo grande da scrivere 🤯");
    case K::undefined: return expression + QStringLiteral(": non ha un risultato tra i numeri reali 🤔");
    case K::tooDeep:
        return QStringLiteral("troppe parentesi una dentro l'altra: questo calcolo non riesco a farlo 😵");
    case K::notArithmetic: break;
    }
    return std::nullopt;
}

// This takes the original message rather than the lowercase one, so the note keeps its capitals.
// "nota" and "appunto" need a colon or dash, which leaves "nota bene" alone; after "scrivi nota"
// the separator is optional.
std::optional<QString> World::parseQuickNote(const QString& message) {
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(^\s*nota\s*[:\-]\s*(.+)$)"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^\s*scrivi(?:\s+una)?\s+nota[:\-]?\s*(.+)$)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^\s*appunto\s*[:\-]\s*(.+)$)"), QRegularExpression::CaseInsensitiveOption),
    };
    // "$" may stand before one final line break, nowhere else: a note is one line.
    QString text = message;
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.contains(QLatin1Char('\n'))) return std::nullopt;
    for (const auto& re : patterns) {
        if (!re.isValid()) continue;
        const auto m = re.match(text);
        if (!m.hasMatch()) continue;
        const QString note = m.captured(1).trimmed();
        // For "nota:" followed only by spaces the pattern still matches, capturing a space, and
        // trimming empties it. Such a message is not saved as a blank note.
        if (!note.isEmpty()) return note;
    }
    return std::nullopt;
}

QString World::quickNotesPath() { return Paths::documentsDir() + QStringLiteral("/note-rapide.md"); }

QString World::saveQuickNote(const QString& note) {
    const QString path = quickNotesPath();
    const QString failed = QStringLiteral("non sono riuscito a salvare la nota 😿 (~/Documents/Tarbik/note-rapide.md non è scrivibile)");
    // The folder has to be there before the append below can create the file in it.
    Paths::ensureDir(QFileInfo(path).path());
    const QString stamp = clock().wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const QByteArray entry = (QStringLiteral("- **") + stamp + QStringLiteral("** — ") + note + QLatin1Char('\n')).toUtf8();
    // The workspace is the user's: a pipe or a device put in the notes' place is refused like a folder,
    // never waited on.
    if (FileUtil::append(path, entry, QByteArrayLiteral("# Note rapide\n\n"))) return failed;
    return QStringLiteral("annotato 📝 (in ~/Documents/Tarbik/note-rapide.md)");
}

std::optional<QString> World::tryCityTimeQuery(const QString& lower) const {
    return tryCityTimeQueryAt(lower, clock().wallNow());
}

// The moment is a parameter, so the reply can be worked out for any given time; tryCityTimeQuery
// passes the current one.
std::optional<QString> World::tryCityTimeQueryAt(const QString& lower, const QDateTime& now) {
    // The city is captured lazily and ends at the first "?", "." or "!", or at the end of the
    // text: "che ore sono a new york?" gives "new york". The second pattern accepts the shorter
    // "ora a ...".
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral(R"(\bche\s+or[ae]\s+(?:è|sono|fanno|sa|sai)?\s*(?:a\s+|in\s+|di\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral(R"(\bora\s+(?:a\s+|in\s+|di\s+)([\p{L}\s\.'-]+?)(?:[\?\.\!]|$))"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption),
    };
    for (const auto& re : patterns) {
        if (!re.isValid()) continue;
        const auto m = re.match(lower);
        if (!m.hasMatch()) continue;
        const QString city = localAnswersTrim(m.captured(1), QStringLiteral(" \t")).toLower();
        // A place that is not in the table is no error: the next pattern gets its turn, and after
        // the last one the message stays unanswered here.
        if (city.isEmpty() || !CityTimezones::table().contains(city)) continue;
        QTimeZone zone(CityTimezones::table().value(city).toLatin1());
        if (!zone.isValid()) zone = QTimeZone::systemTimeZone();
        const QString time = now.toTimeZone(zone).toString(QStringLiteral("HH:mm"));
        // Only the first letter is raised, so "new york" is shown as "New york".
        return QStringLiteral("a ") + city.left(1).toUpper() + city.mid(1) + QStringLiteral(" sono le ") + time;
    }
    return std::nullopt;
}

// Folders count as well as files, while hidden entries are left out. What decides is the
// modification time, not the moment the entry arrived in the folder.
QString World::countDownloadsTodayPhrase() const {
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) return QStringLiteral("non trovo Downloads");
    QDir dir(Paths::downloadsDir());
    if (!dir.exists() || !dir.isReadable()) return QStringLiteral("non riesco a leggere la cartella Downloads");
    // This date and the files' dates are both taken in local time, so the count starts again at
    // local midnight.
    const QDate today = clock().wallNow().toLocalTime().date();
    QStringList names;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDateTime modified = fi.lastModified();
        if (modified.isValid() && modified.toLocalTime().date() == today) names << fi.fileName();
    }
    const int n = int(names.size());
    if (n == 0) return QStringLiteral("oggi nessun file in Downloads 📥");
    if (n == 1) return QStringLiteral("oggi 1 file in Downloads: ") + names.first() + QStringLiteral(" 📥");
    // At most four names are listed, in name order rather than by time. With 4 entries all are
    // named and no ellipsis follows; with 6 the first four are named and "…" stands for the rest.
    return QStringLiteral("oggi ") + QString::number(n) + QStringLiteral(" file in Downloads: ") +
           names.mid(0, 4).join(QStringLiteral(", ")) + (n >= 5 ? QStringLiteral("…") : QString()) + QStringLiteral(" 📥");
}

// tryQuickAction sends the same phrase with the same tag and duration without going through here,
// so a change to either must be made in both places.
void World::handleDownloadsCountFromIntent(const QString& userMessage) {
    popInterceptReply(countDownloadsTodayPhrase(), QStringLiteral("downloads"), userMessage, 6.0, true);
}

// The counters hold attempts, not deliveries, which is why the reply says "ho tentato" and adds a
// remark when the notifier is not bundled or not authorized.
void World::handleNotificationsCount(const QString& userMessage) {
    const int total = defaults().intValue(QStringLiteral("Notifier.totalAttempts"), 0);
    const int hunger = defaults().intValue(QStringLiteral("Notifier.hungerAttempts"), 0);
    const int evolve = defaults().intValue(QStringLiteral("Notifier.evolveAttempts"), 0);
    QStringList parts;
    if (total <= 0) {
        parts << QStringLiteral("non ho ancora mandato nessuna notifica");
    } else {
        parts << QStringLiteral("ho tentato ") + QString::number(total) +
                     (total == 1 ? QStringLiteral(" notifica in totale") : QStringLiteral(" notifiche in totale"));
        // Zero counts are left out: a total of 5 with 2 for hunger and 0 for evolution reads "ho
        // tentato 5 notifiche in totale, 2 di fame".
        if (hunger >= 1) parts << QString::number(hunger) + QStringLiteral(" di fame");
        if (evolve >= 1) parts << QString::number(evolve) + QStringLiteral(" di evoluzione");
        const Notifier& notifier = *services().notifier;
        if (!notifier.isBundled() || !notifier.authorized())
            parts << QStringLiteral("(ma qui non c'è un servizio di notifiche, quindi nessuna è arrivata davvero)");
    }
    popInterceptReply(QStringLiteral("🔔 ") + parts.join(QStringLiteral(", ")), QStringLiteral("notif-count"), userMessage,
                      6.0, true);
}
