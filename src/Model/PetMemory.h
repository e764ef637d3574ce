#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

#include "Model/ChatMessage.h"
#include "Model/FoodEvent.h"
#include "Model/Milestone.h"

// The pet's short readable memory: chat lines, offered files and life events, each oldest first and
// capped by its caller to the newest entries.
struct PetMemory {
    // The caps every caller uses.
    static constexpr int chatLimit = 300;
    static constexpr int foodLimit = 200;
    static constexpr int milestoneLimit = 100;
    // The longest text of a meal (its file name, its description) and of a milestone, in UTF-16
    // units. The pet's own sentences are short, but a description or the title of a job comes from
    // outside and can be anything; the whole memory is written after every line.
    static constexpr qsizetype kMaxEntryTextLength = 2000;
    // The longest label of a chat line (its source, its id, the id it answers): the program's own
    // are a word or a UUID.
    static constexpr qsizetype kMaxLabelLength = 64;

    std::vector<ChatMessage> chat;
    std::vector<FoodEvent> food;
    std::vector<Milestone> milestones;

    // The user's lines still owed an answer when the memory was written (waiting their turn, or
    // with the answer on its way), oldest first, by the id of their line in `chat`: the pet answers
    // them after the next start. Older files have none.
    struct WaitingLine {
        QString id;
        bool bypassRegistry = false;
        // Typed by the user (not put in the chat by a model, a file or a window).
        bool typed = false;
        // Its answer was a job or a probe under way, stopped with the program: not run again
        // unasked, the pet says instead that it did not answer.
        bool interrupted = false;
        bool operator==(const WaitingLine&) const = default;
    };
    std::vector<WaitingLine> waiting;

    // The user's line being answered now; not saved. While it is open, the user's line is written
    // once (a stage that writes it again writes nothing) and every line of the pet's written
    // meanwhile is its answer.
    struct ChatTurn {
        QString id;
        bool operator==(const ChatTurn&) const = default;
    };
    std::optional<ChatTurn> openTurn;

    // Opens a turn for its lifetime and puts back whatever turn was open before.
    class TurnScope {
    public:
        TurnScope(PetMemory& memory, const QString& id);
        ~TurnScope();
        TurnScope(const TurnScope&) = delete;
        TurnScope& operator=(const TurnScope&) = delete;

    private:
        PetMemory& memory_;
        std::optional<ChatTurn> outer_;
    };

    bool operator==(const PetMemory&) const = default;

    // Adds a chat line, then drops the oldest entries until at most `limit` remain (0 empties the
    // list). Every line gets an id. An answer (`replyTo` set, or written while a turn is open) goes
    // right under its user's line and the answers already there; any other line goes at the end.
    // The user's line of an open turn is written at most once. A text longer than
    // ChatMessage::kMaxTextLength is kept cut, with "…".
    void addChat(const ChatMessage& m, int limit);
    // The position of the line with this id, or -1.
    int chatIndexOf(const QString& id) const;
    void addFood(const FoodEvent& e, int limit);
    void addMilestone(const Milestone& m, int limit);
    // Brings a memory read from a file (another version's, or one edited by hand) within the same
    // caps: the newest entries of each list, texts cut as addChat and addFood cut them, labels
    // shortened.
    void applyCaps();

    // Up to the last n chat lines, oldest first: UTENTE: "…" or IO: "…" (quotes left unescaped).
    QStringList recentChatLines(int n) const;
    // Up to the last n food events: <minutes> min fa: ho mangiato "<file>" (<description>).
    QStringList recentFoodLines(int n, const QDateTime& now) const;
    // Up to the last n milestones: <hours>h fa: <text>.
    QStringList recentMilestoneLines(int n, const QDateTime& now) const;
};

void to_json(nlohmann::json& j, const PetMemory::WaitingLine& w);
void from_json(const nlohmann::json& j, PetMemory::WaitingLine& w);
void to_json(nlohmann::json& j, const PetMemory& m);
// Strict: the three lists must be present and every element must decode. The waiting lines are
// optional, and a list that does not decode is left out rather than costing the whole memory.
void from_json(const nlohmann::json& j, PetMemory& m);
