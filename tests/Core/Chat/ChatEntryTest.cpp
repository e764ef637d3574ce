#include <gtest/gtest.h>

#include <algorithm>

#include "support/WorldFakes.h"

namespace {

struct ChatFixture : ::testing::Test {
    WorldHarness h;
    World& w = h.world();

    ChatFixture() {
        h.intents->intents["che stai facendo?"] = "pet.what-doing";
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        h.placeOnGround();
    }
    QStringList answered() const {
        QStringList out;
        for (const auto& c : h.chat->answered) out << c.text;
        return out;
    }
    QString bubbleText() const { return w.pet.bubble ? w.pet.bubble->text : QString(); }
};

}  // namespace

TEST_F(ChatFixture, FreePetAnswersAtOnce) {
    for (const PetState s : {PetState::walk, PetState::idle(IdleAction::sit), PetState::sleep, PetState::relaxing}) {
        h.chat->answered.clear();
        w.pet.setState(s, 0);
        w.sendUserChat("ciao");
        EXPECT_EQ(answered(), QStringList{"ciao"}) << s.debugName().toStdString();
        EXPECT_FALSE(w.pet.queuedUserMessage);
    }
}

TEST_F(ChatFixture, BusyPetKeepsEveryLineAndAnswersThemInOrder) {
    w.pet.setState(PetState::eat, 1.6);
    w.sendUserChat("prima");
    w.sendUserChat("seconda");
    EXPECT_TRUE(answered().isEmpty());
    EXPECT_EQ(w.pet.queuedUserMessage, QString("prima"));
    EXPECT_EQ(w.pet.queuedUserMessageAt, h.clock.now());
    ASSERT_EQ(w.pet.queuedUserMessagesAfter.size(), 1u);
    EXPECT_EQ(w.pet.queuedUserMessagesAfter[0].text, "seconda");
    EXPECT_EQ(bubbleText(), "aspetta un attimo… ti rispondo appena finisco");
    EXPECT_EQ(h.chat->traced.last(), "in coda (pet occupato: eat)");
    // Both lines are the user's at once, before any answer.
    QStringList stored;
    for (const auto& m : w.memory.chat)
        if (m.isUser) stored << m.text;
    EXPECT_EQ(stored, (QStringList{"prima", "seconda"}));

    // Still eating: nothing. Walking but the bubble is still up: nothing.
    h.run(1);
    EXPECT_TRUE(answered().isEmpty());
    w.pet.setState(PetState::walk, 0);
    h.run(1);
    EXPECT_TRUE(answered().isEmpty());
    // Once the 2.5 s bubble has gone, the first line goes out, then the second (the fake answer
    // leaves the pet free at once), each once.
    h.run(1);
    EXPECT_EQ(answered(), (QStringList{"prima", "seconda"}));
    EXPECT_FALSE(w.pet.queuedUserMessage);
    EXPECT_EQ(w.pet.queuedUserMessageAt, 0);
    h.run(1);
    EXPECT_EQ(answered().size(), 2);
    // The fake answer writes nothing: the kept copies stay, nothing is lost.
    EXPECT_EQ(std::count_if(w.memory.chat.begin(), w.memory.chat.end(), [](const ChatMessage& m) { return m.isUser; }), 2);
}

TEST_F(ChatFixture, ParkedMessageKeepsItsBypassFlag) {
    w.pet.setState(PetState::thinking, 0);
    w.askLLMChat("che stai facendo?", /*bypassRegistry=*/true);
    // With the registry bypassed even "what are you doing" waits.
    EXPECT_TRUE(h.chat->activityQuestions.isEmpty());
    EXPECT_TRUE(w.pet.queuedUserMessageBypassRegistry);
    w.pet.setState(PetState::idle(IdleAction::lookAround), 10);
    w.pet.bubble.reset();
    w.drainQueuedChat();
    ASSERT_EQ(h.chat->answered.size(), 1u);
    EXPECT_TRUE(h.chat->answered[0].bypassRegistry);
    EXPECT_FALSE(w.pet.queuedUserMessageBypassRegistry);
}

TEST_F(ChatFixture, ParkedMessageIsNeverDroppedAndTheDelayIsSaid) {
    w.pet.setState(PetState::eat, 0);
    w.sendUserChat("ehi");
    // The pet ends up relaxing: free to chat but not a state to re-send in. A long break, so that it
    // still relaxes when the minute is over.
    w.pet.setState(PetState::relaxing, 600);
    h.run(30);
    EXPECT_TRUE(answered().isEmpty());
    EXPECT_TRUE(w.pet.queuedUserMessage);
    h.run(31);
    EXPECT_EQ(bubbleText(), "non riesco a risponderti adesso 😵 ti rispondo appena mi riprendo");
    w.pet.bubble.reset();
    h.run(30);
    EXPECT_FALSE(w.pet.bubble);  // said once
    w.pet.setState(PetState::walk, 0);
    h.run(0.1);
    EXPECT_EQ(answered(), QStringList{"ehi"});
    EXPECT_FALSE(w.pet.queuedUserMessage);
}

TEST_F(ChatFixture, WhatAreYouDoingIsAnsweredAtOnceEvenWhileSwinging) {
    w.pet.setState(PetState::swinging, 0);
    w.pet.swingLength = 120;
    w.sendUserChat("che stai facendo?");
    EXPECT_EQ(h.chat->activityQuestions, QStringList{"che stai facendo?"});
    EXPECT_EQ(w.pet.state, PetState::swinging);
    EXPECT_EQ(w.pet.swingLength, 120);
    EXPECT_FALSE(w.pet.queuedUserMessage);
}

TEST_F(ChatFixture, SwingingPetLetsGoAndAnswersAfterLanding) {
    w.pet.setState(PetState::swinging, 0);
    w.pet.swingAnchor = Point(300, 500);
    w.pet.swingLength = 120;
    w.pet.surface = Surface{100, 0, 500, Orientation::ceiling};
    w.pet.orientation = Orientation::ceiling;
    w.pet.perching = true;
    w.pet.showBubble("wiii", 5, true);
    w.sendUserChat("scendi");

    EXPECT_EQ(w.pet.state, PetState::fall);
    EXPECT_EQ(w.pet.vy, -50);
    EXPECT_EQ(w.pet.swingLength, 0);
    EXPECT_EQ(w.pet.swingAnchor, Point());
    EXPECT_FALSE(w.pet.surface);
    EXPECT_EQ(w.pet.orientation, Orientation::floor);
    EXPECT_FALSE(w.pet.perching);
    EXPECT_EQ(w.pet.queuedUserMessage, QString("scendi"));
    EXPECT_EQ(bubbleText(), "un attimo che atterro…");
    EXPECT_EQ(w.pet.bubble->duration, 1);
    EXPECT_TRUE(w.pet.bubbleQueue.empty());
    EXPECT_EQ(h.log->texts("chat"), QStringList{"rampino mollato per rispondere"});

    h.run(0.5);
    w.pet.setState(PetState::walk, 0);  // landed
    h.run(1);
    EXPECT_EQ(answered(), QStringList{"scendi"});
}

TEST_F(ChatFixture, SoftActionsAreDroppedForTheAnswer) {
    for (const PetState s : {PetState::exercise, PetState::yoga, PetState::alert, PetState::drinking,
                             PetState::running, PetState::hiding}) {
        h.chat->answered.clear();
        w.pet.setState(s, 30);
        w.pet.vx = 40;
        w.pet.juiceBubbles = {JuiceBubble{}};
        w.pet.showBubble("uff", 5, false);
        w.sendUserChat("ciao");
        const auto name = s.debugName().toStdString();
        EXPECT_EQ(w.pet.state, PetState::walk) << name;
        EXPECT_EQ(w.pet.vx, 0) << name;
        EXPECT_TRUE(w.pet.juiceBubbles.empty()) << name;
        EXPECT_EQ(answered(), QStringList{"ciao"}) << name;  // walking is free
    }
    EXPECT_EQ(h.log->texts("chat").first(), "azione mollata per rispondere (exercise)");
}

TEST_F(ChatFixture, CancelRefusesWhatMustNotBeInterrupted) {
    for (const PetState s : {PetState::askingFeed, PetState::askingSelfSnack, PetState::carried, PetState::eat,
                             PetState::thinking}) {
        w.pet.setState(s, 3);
        w.pet.showBubble("sto pensando", 5, false);
        w.cancelCurrentAction();
        EXPECT_EQ(w.pet.state, s);
        EXPECT_TRUE(w.pet.bubble);
        w.pet.bubble.reset();
    }
    // A window peek is undone: the pet goes back to its door.
    w.pet.setState(PetState::hiding, 0);
    w.pet.hidingIsWindowPeek = true;
    w.pet.windowPeekRevealing = true;
    w.pet.hidingDoorX = 42;
    w.pet.hidingDoorY = 7;
    w.cancelCurrentAction();
    EXPECT_EQ(w.pet.state, PetState::walk);
    EXPECT_EQ(w.pet.x, 42);
    EXPECT_EQ(w.pet.y, 7);
    EXPECT_FALSE(w.pet.hidingIsWindowPeek);
    EXPECT_FALSE(w.pet.windowPeekRevealing);
}

TEST_F(ChatFixture, AskingPetParksEvenWhatAreYouDoing) {
    w.pet.setState(PetState::askingFeed, 120);
    w.sendUserChat("che stai facendo?");
    EXPECT_TRUE(h.chat->activityQuestions.isEmpty());
    EXPECT_EQ(w.pet.queuedUserMessage, QString("che stai facendo?"));
    // An anti-repetition retry is never parked.
    w.askLLMChat("riprova", false, /*isAntiRepetitionRetry=*/true);
    EXPECT_EQ(answered(), QStringList{"riprova"});
}
