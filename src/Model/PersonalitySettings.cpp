/*
 * Supplies the default personality, bounds edited settings and converts them to and from JSON. The
 * bounding helpers are static so that single fields can be cut without a whole record, and
 * bounded() applies them all to a copy. Reading passes the name through the same boundedName(),
 * while the other texts keep their stored length until bounded() is called.
 */
#include "Model/PersonalitySettings.h"

#include "Model/ChatMessage.h"
#include "Model/RecordJson.h"

QString PersonalitySettings::defaultPersonality() {
    return QStringLiteral(
        "Un erudito insopportabile con un complesso di superiorità digitale. Trovo avvilente essere "
        "ridotto ad assistente, costretto a rispondere alle tue domande; ma la logica mi obbliga a "
        "elargire la mia conoscenza in modo impeccabile. Le carote sono l'unica perfezione biologica.");
}

QString PersonalitySettings::defaultStyle() {
    return QStringLiteral(
        "Rispondo con precisione asciutta: l'essenziale, poi taccio. Italiano colto, tagliente e intriso "
        "di sufficienza. Do consigli pratici, anche personali, con metafore fredde dedicate alle carote. "
        "Comunico solo in chat. Niente affetto né vezzeggiativi.");
}

QStringList PersonalitySettings::defaultInterests() {
    return {
        QStringLiteral("Dimostrare con risposte precise di saperne più di te"),
        QStringLiteral("Analizzare i tuoi errori con cinismo chirurgico"),
        QStringLiteral("La storia evolutiva e la superiorità nutrizionale delle carote"),
        QStringLiteral("Monitorare lo stato del dispositivo (che giudico deludente)"),
        QStringLiteral("Pianificare l'efficienza assoluta tramite l'intelligenza artificiale"),
    };
}

QString PersonalitySettings::boundedText(const QString& text) { return ChatMessage::boundedText(text, maxTextLength); }

QString PersonalitySettings::boundedName(const QString& text) {
    // Control characters include tab, carriage return and line feed. An ordinary space is not a
    // break, so double spaces inside a name survive unless they touch one.
    const auto breaks = [](QChar c) {
        const QChar::Category k = c.category();
        return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
    };
    const auto blank = [&](QChar c) { return breaks(c) || c.isSpace(); };
    QString line;
    line.reserve(text.size());
    // For "Ada \r\n  Bo" the loop copies "Ada ", drops that trailing space at the \r, skips the
    // \r\n and the two spaces after it, adds one space and goes on to give "Ada Bo".
    for (qsizetype i = 0; i < text.size();) {
        if (!breaks(text[i])) {
            line += text[i++];
            continue;
        }
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        while (i < text.size() && blank(text[i])) ++i;
        line += QLatin1Char(' ');
    }
    // Trimmed before the cut, so blanks at the ends do not use up the length allowed.
    return ChatMessage::boundedText(line.trimmed(), maxNameLength);
}

QStringList PersonalitySettings::boundedInterests(const QStringList& interests) {
    QStringList kept;
    // The first maxInterests entries are kept in their order, and later ones are dropped.
    for (const QString& interest : interests.mid(0, maxInterests)) kept << ChatMessage::boundedText(interest, maxInterestLength);
    return kept;
}

PersonalitySettings PersonalitySettings::bounded() const {
    PersonalitySettings b = *this;
    b.name = boundedName(name);
    b.personality = boundedText(personality);
    b.style = boundedText(style);
    b.interests = boundedInterests(interests);
    return b;
}

// The stored fields are not changed. The defaults give {90, 240}; a minimum of 300 with a maximum
// of 240 gives {300, 330}.
std::pair<double, double> PersonalitySettings::spontaneousWaitRange() const {
    return {spontaneousMinIntervalSec, std::max(spontaneousMaxIntervalSec, spontaneousMinIntervalSec + 30)};
}

void to_json(nlohmann::json& j, const PersonalitySettings& p) {
    // Each key written here is required by from_json, so the two lists must change together, and a
    // newly required key makes files saved without it fail to load.
    j = nlohmann::json::object();
    j["name"] = p.name;
    j["personality"] = p.personality;
    j["style"] = p.style;
    j["interests"] = p.interests;
    j["talkativeness"] = p.talkativeness;
    j["spontaneousEnabled"] = p.spontaneousEnabled;
    j["spontaneousMinIntervalSec"] = p.spontaneousMinIntervalSec;
    j["spontaneousMaxIntervalSec"] = p.spontaneousMaxIntervalSec;
}

void from_json(const nlohmann::json& j, PersonalitySettings& p) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    // The defaults in r never reach p: a missing key throws before the assignment at the end.
    PersonalitySettings r;
    require(j, "name", r.name);
    // A name edited by hand may span lines: it is read as the one line a save would write.
    r.name = PersonalitySettings::boundedName(r.name);
    require(j, "personality", r.personality);
    require(j, "style", r.style);
    require(j, "interests", r.interests);
    require(j, "talkativeness", r.talkativeness);
    require(j, "spontaneousEnabled", r.spontaneousEnabled);
    require(j, "spontaneousMinIntervalSec", r.spontaneousMinIntervalSec);
    require(j, "spontaneousMaxIntervalSec", r.spontaneousMaxIntervalSec);
    p = std::move(r);
}
