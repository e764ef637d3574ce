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
        EXPECT_FALSE(w.pet.queuedUserMessage());
    }
}

TEST_F(ChatFixture, BusyPetKeepsEveryLineAndAnswersThemInOrder) {
    w.pet.setState(PetState::eat, 1.6);
    w.sendUserChat("prima");
    w.sendUserChat("seconda");
    EXPECT_TRUE(answered().isEmpty());
    ASSERT_EQ(w.pet.queuedUserMessages.size(), 2u);
    EXPECT_EQ(w.pet.queuedUserMessage(), QString("prima"));
    EXPECT_EQ(w.pet.queuedUserMessages[0].queuedUserMessageAt, h.clock.now());
    EXPECT_EQ(w.pet.queuedUserMessages[1].text, "seconda");
    EXPECT_EQ(bubbleText(), "aspetta un attimo… ti rispondo appena finisco");
    EXPECT_EQ(h.chat->traced.last(), "in coda (pet occupato: eat)");
    // Both lines are the user's at once, before any answer, each under the id it waits with.
    ASSERT_EQ(w.memory.chat.size(), 2u);
    EXPECT_EQ(w.memory.chat[0].text, "prima");
    EXPECT_EQ(w.memory.chat[0].id, w.pet.queuedUserMessages[0].id);
    EXPECT_EQ(w.memory.chat[1].id, w.pet.queuedUserMessages[1].id);

    // Still eating: nothing. Once it walks, the first goes out as soon as the "wait" bubble has
    // been read (1.5 s), the second at the next frame; each once.
    h.run(1);
    EXPECT_TRUE(answered().isEmpty());
    w.pet.setState(PetState::walk, 0);
    h.run(0.4);
    EXPECT_TRUE(answered().isEmpty());
    h.run(0.1 + 1.0 / 60);
    EXPECT_EQ(answered(), QStringList{"prima"});
    h.run(1.0 / 60);
    EXPECT_EQ(answered(), (QStringList{"prima", "seconda"}));
    EXPECT_FALSE(w.pet.queuedUserMessage());
    h.run(2);
    EXPECT_EQ(answered().size(), 2);
    EXPECT_EQ(w.memory.chat.size(), 2u);  // nothing written again
}

TEST_F(ChatFixture, APetMusingLeavesItsThoughtForTheUsersLine) {
    // The pet waits on a slow model for a thought of its own: the line is answered now.
    w.pet.setState(PetState::thinking, 240);
    w.pet.showBubble("…", 240, false);
    w.evolution.spontaneousToken = 7;
    w.sendUserChat("mi sento giù");
    EXPECT_EQ(answered(), QStringList{"mi sento giù"});
    EXPECT_FALSE(w.pet.queuedUserMessage());
    EXPECT_EQ(w.evolution.spontaneousToken, 0u);
    // Thinking about a dropped file, the pet keeps the line for later.
    h.chat->answered.clear();
    w.pet.setState(PetState::thinking, 95);
    w.evolution.spontaneousToken = 8;
    w.pet.pendingFiles.push_back(PendingFile(QUrl::fromLocalFile(QStringLiteral("/tmp/cibo.txt"))));
    w.sendUserChat("e adesso?");
    EXPECT_TRUE(answered().isEmpty());
    EXPECT_EQ(w.pet.queuedUserMessage(), QString("e adesso?"));
}

TEST_F(ChatFixture, ALineTypedWhileOthersWaitGoesBehindThem) {
    w.pet.setState(PetState::eat, 1.6);
    w.sendUserChat("prima");
    w.pet.setState(PetState::walk, 0);  // free, but "prima" has not been answered yet
    w.sendUserChat("dopo");
    EXPECT_TRUE(answered().isEmpty());
    h.run(1.6);
    EXPECT_EQ(answered(), (QStringList{"prima", "dopo"}));
}

TEST_F(ChatFixture, ParkedMessageKeepsItsBypassFlag) {
    w.pet.setState(PetState::thinking, 0);
    w.askLLMChat("che stai facendo?", /*bypassRegistry=*/true);
    // With the registry bypassed even "what are you doing" waits.
    EXPECT_TRUE(h.chat->activityQuestions.isEmpty());
    ASSERT_EQ(w.pet.queuedUserMessages.size(), 1u);
    EXPECT_TRUE(w.pet.queuedUserMessages[0].queuedUserMessageBypassRegistry);
    w.pet.setState(PetState::idle(IdleAction::lookAround), 10);
    w.pet.bubble.reset();
    w.drainQueuedChat();
    ASSERT_EQ(h.chat->answered.size(), 1u);
    EXPECT_TRUE(h.chat->answered[0].bypassRegistry);
    EXPECT_TRUE(w.pet.queuedUserMessages.empty());
}

TEST_F(ChatFixture, ParkedMessageIsNeverDroppedAndTheDelayIsSaid) {
    // Knocked out by a carrot chase: it lies there until its time is up.
    w.pet.exhaustedFromCarrot = true;
    w.pet.setState(PetState::collapsed, 600);
    w.sendUserChat("ehi");
    h.run(30);
    EXPECT_TRUE(answered().isEmpty());
    h.run(31);
    EXPECT_EQ(bubbleText(), "non riesco a risponderti adesso 😵 ti rispondo appena mi riprendo");
    EXPECT_EQ(h.log->texts("chat").last(), "risposta in ritardo: pet occupato (collapsed)");
    w.pet.bubble.reset();
    h.run(30);
    EXPECT_FALSE(w.pet.bubble);  // said once
    w.pet.setState(PetState::walk, 0);
    h.run(0.1);
    EXPECT_EQ(answered(), QStringList{"ehi"});
    EXPECT_FALSE(w.pet.queuedUserMessage());
}

TEST_F(ChatFixture, WhatAreYouDoingIsAnsweredAtOnceEvenWhileSwinging) {
    w.pet.setState(PetState::swinging, 0);
    w.pet.swingLength = 120;
    w.sendUserChat("che stai facendo?");
    EXPECT_EQ(h.chat->activityQuestions, QStringList{"che stai facendo?"});
    EXPECT_EQ(w.pet.state, PetState::swinging);
    EXPECT_EQ(w.pet.swingLength, 120);
    EXPECT_FALSE(w.pet.queuedUserMessage());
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
    EXPECT_EQ(w.pet.queuedUserMessage(), QString("scendi"));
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

TEST_F(ChatFixture, AskingPetAnswersAtOnceAndKeepsItsQuestion) {
    for (const PetState s : {PetState::askingFeed, PetState::askingSelfSnack}) {
        h.chat->answered.clear();
        w.pet.bubble.reset();
        w.pet.bubbleQueue.clear();
        w.pet.setState(s, 120);
        w.pet.showBubble("i miei log sono cresciuti, ne faccio fuori 15?", 120, false);
        h.run(4);
        w.sendUserChat("buonanotte Tarbik");
        const auto name = s.debugName().toStdString();
        EXPECT_EQ(answered(), QStringList{"buonanotte Tarbik"}) << name;
        EXPECT_FALSE(w.pet.queuedUserMessage()) << name;
        EXPECT_EQ(w.pet.state, s) << name;  // the buttons still wait
    }
    // An anti-repetition retry is never parked, whatever the state.
    w.pet.setState(PetState::eat, 2);
    w.askLLMChat("riprova", false, /*isAntiRepetitionRetry=*/true);
    EXPECT_EQ(answered().last(), "riprova");
}
