/*
 * Keeps the pet's chat, food and milestone lists within their caps, renders their tails as prompt
 * lines and saves them as JSON. New entries are cut to length, added, and then the front of the
 * list is trimmed. Chat lines also depend on openTurn, which a TurnScope sets and which decides
 * whether a user's line is written and which line an answer belongs to. A memory read from JSON is
 * not capped by the reading itself; applyCaps() does that.
 */
#include "Model/PetMemory.h"

#include <algorithm>

#include "Model/RecordJson.h"

namespace {

// Drops the oldest entries until at most `limit` remain (0 empties the list).
template <class T>
void keepNewest(std::vector<T>& list, int limit) {
    // Clamped before the cast, since a negative limit would become a huge size_t and nothing would
    // be dropped.
    const auto cap = size_t(std::max(limit, 0));
    if (list.size() > cap) list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - cap));
}

template <class T>
void appendCapped(std::vector<T>& list, const T& item, int limit) {
    list.push_back(item);
    keepNewest(list, limit);
}

// The index of the first of the last n entries.
template <class T>
size_t tailStart(const std::vector<T>& list, int n) {
    // A negative n counts as 0, which gives list.size() and so an empty tail.
    const auto count = size_t(std::max(n, 0));
    return list.size() > count ? list.size() - count : 0;
}

// Whole seconds from `date` to `now`, truncated, never negative, divided by `unit`.
qint64 ageIn(const QDateTime& date, const QDateTime& now, qint64 unitSeconds) {
    // A date in the future gives age 0. Otherwise 3,599 seconds are 59 in units of 60 and 0 in
    // units of 3600.
    const qint64 ms = date.msecsTo(now);
    if (ms <= 0) return 0;
    return ms / (unitSeconds * 1000);
}

const QChar kQuote(u'"');

FoodEvent boundedFood(FoodEvent e) {
    e.filename = ChatMessage::boundedText(e.filename, PetMemory::kMaxEntryTextLength);
    e.description = ChatMessage::boundedText(e.description, PetMemory::kMaxEntryTextLength);
    return e;
}

Milestone boundedMilestone(Milestone m) {
    m.text = ChatMessage::boundedText(m.text, PetMemory::kMaxEntryTextLength);
    return m;
}

void boundLabel(std::optional<QString>& label) {
    // Cut the same way everywhere, so a shortened id still matches the answers that name it.
    if (label && label->size() > PetMemory::kMaxLabelLength) *label = ChatMessage::leftWhole(*label, PetMemory::kMaxLabelLength);
}

}  // namespace

// outer_ copies the open turn before the body replaces it. The scope holds a reference, so the
// memory must outlive it, and nested scopes must end in reverse order for the right turn to come
// back.
PetMemory::TurnScope::TurnScope(PetMemory& memory, const QString& id) : memory_(memory), outer_(memory.openTurn) {
    memory_.openTurn = ChatTurn{id};
}

PetMemory::TurnScope::~TurnScope() { memory_.openTurn = outer_; }

// Searches from the newest line back, so a duplicated id finds its latest line. A line without an
// id never matches.
int PetMemory::chatIndexOf(const QString& id) const {
    for (size_t i = chat.size(); i-- > 0;)
        if (chat[i].id == id) return int(i);
    return -1;
}

void PetMemory::addChat(const ChatMessage& m, int limit) {
    ChatMessage line = m;
    // Every producer's line comes through here, so this is where a line's length is bounded.
    line.text = ChatMessage::boundedText(line.text);
    boundLabel(line.source);
    boundLabel(line.replyTo);
    if (openTurn) {
        // Returning here also skips the trimming below. Otherwise the line takes the turn's id,
        // whatever id it came with, so that the answers can find it.
        if (line.isUser) {
            // Whatever form a stage gives it, the user's line of this turn is already there.
            if (chatIndexOf(openTurn->id) >= 0) return;
            line.id = openTurn->id;
        } else if (!line.replyTo) {
            // An answer that already names its line keeps that name, even when another turn is
            // open.
            line.replyTo = openTurn->id;
        }
    }
    if (!line.id) line.id = ChatMessage::newId();
    // When the answered line has already been dropped from the chat, the search gives -1 and the
    // answer goes at the end.
    int at = line.replyTo ? chatIndexOf(*line.replyTo) : -1;
    if (at < 0 || line.isUser) {
        chat.push_back(std::move(line));
    } else {
        // With the chat [question 1, answer 1, question 2], a second answer to question 1 starts
        // at index 0, steps past answer 1 and is inserted at index 2, before question 2.
        ++at;
        while (size_t(at) < chat.size() && !chat[size_t(at)].isUser && chat[size_t(at)].replyTo == line.replyTo) ++at;
        chat.insert(chat.begin() + at, std::move(line));
    }
    // Trimming goes by position, so an answer placed under an old line can be dropped before newer
    // lines, and at limit 0 the new line goes too.
    keepNewest(chat, limit);
}
void PetMemory::addFood(const FoodEvent& e, int limit) { appendCapped(food, boundedFood(e), limit); }
void PetMemory::addMilestone(const Milestone& m, int limit) { appendCapped(milestones, boundedMilestone(m), limit); }

// The order matters: chat is trimmed and its ids shortened first, because the waiting lines are
// then matched against the ids that remain.
void PetMemory::applyCaps() {
    keepNewest(chat, chatLimit);
    keepNewest(food, foodLimit);
    keepNewest(milestones, milestoneLimit);
    for (ChatMessage& line : chat) {
        line.text = ChatMessage::boundedText(line.text);
        boundLabel(line.source);
        boundLabel(line.id);
        boundLabel(line.replyTo);
    }
    for (FoodEvent& e : food) e = boundedFood(std::move(e));
    for (Milestone& m : milestones) m = boundedMilestone(std::move(m));
    // Only lines still in the chat can be answered; each once.
    std::vector<WaitingLine> kept;
    for (WaitingLine& w : waiting) {
        // Wrapped in an optional only because boundLabel() takes one; it never empties it, so the
        // dereference below has a value.
        std::optional<QString> id = w.id;
        boundLabel(id);
        w.id = *id;
        // Compared after shortening, so two long ids with the same shortened form count as one and
        // the first is kept.
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const WaitingLine& k) { return k.id == w.id; });
        if (!seen && chatIndexOf(w.id) >= 0) kept.push_back(w);
    }
    waiting = std::move(kept);
}

QStringList PetMemory::recentChatLines(int n) const {
    QStringList out;
    for (size_t i = tailStart(chat, n); i < chat.size(); ++i) {
        const auto& m = chat[i];
        out << (m.isUser ? QStringLiteral("UTENTE: ") : QStringLiteral("IO: ")) + kQuote + m.text + kQuote;
    }
    return out;
}

QStringList PetMemory::recentFoodLines(int n, const QDateTime& now) const {
    QStringList out;
    for (size_t i = tailStart(food, n); i < food.size(); ++i) {
        const auto& e = food[i];
        out << QString::number(ageIn(e.date, now, 60)) + QStringLiteral(" min fa: ") +
                   (e.accepted ? QStringLiteral("ho mangiato") : QStringLiteral("ho rifiutato")) +
                   QLatin1Char(' ') + kQuote + e.filename + kQuote + QStringLiteral(" (") + e.description +
                   QLatin1Char(')');
    }
    return out;
}

QStringList PetMemory::recentMilestoneLines(int n, const QDateTime& now) const {
    QStringList out;
    for (size_t i = tailStart(milestones, n); i < milestones.size(); ++i) {
        const auto& m = milestones[i];
        out << QString::number(ageIn(m.date, now, 3600)) + QStringLiteral("h fa: ") + m.text;
    }
    return out;
}

void to_json(nlohmann::json& j, const PetMemory::WaitingLine& w) {
    j = {{"id", w.id}, {"bypassRegistry", w.bypassRegistry}, {"typed", w.typed}};
    // Written only when true; a missing key reads back as the default false.
    if (w.interrupted) j["interrupted"] = true;
}

void from_json(const nlohmann::json& j, PetMemory::WaitingLine& w) {
    using RecordJson::keep;
    RecordJson::requireObject(j);
    PetMemory::WaitingLine r;
    // Only the id is required, as without it the line could not be found in the chat.
    RecordJson::require(j, "id", r.id);
    keep(j, "bypassRegistry", r.bypassRegistry);
    keep(j, "typed", r.typed);
    keep(j, "interrupted", r.interrupted);
    w = std::move(r);
}

void to_json(nlohmann::json& j, const PetMemory& m) {
    j = nlohmann::json::object();
    j["chat"] = m.chat;
    j["food"] = m.food;
    j["milestones"] = m.milestones;
    // An empty list writes no key, and reading accepts its absence.
    if (!m.waiting.empty()) j["waiting"] = m.waiting;
}

void from_json(const nlohmann::json& j, PetMemory& m) {
    using RecordJson::require;
    RecordJson::requireObject(j);
    PetMemory r;
    require(j, "chat", r.chat);
    require(j, "food", r.food);
    require(j, "milestones", r.milestones);
    // Only this read is guarded; a failure in the three lists above leaves the function and m
    // keeps its old contents.
    try {
        RecordJson::keep(j, "waiting", r.waiting);
    } catch (const nlohmann::json::exception&) {
        // Removes anything a failed read may have stored, so no partial list is kept.
        r.waiting.clear();
    }
    // The open turn is not stored, so r has none and this assignment also closes one that m had
    // open.
    m = std::move(r);
}
