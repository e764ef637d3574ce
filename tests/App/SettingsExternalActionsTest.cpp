/*
 * Calls the worker setters on a harness world and checks three things: the returned flag, the
 * value kept in the defaults, and the lines the pet says. The checks share one world, so each one
 * starts from the values and bubbles that the earlier ones left.
 */
#include <gtest/gtest.h>

#include "App/SettingsExternalActions.h"
#include "support/WorldFakes.h"

namespace {
// The shown bubble goes before the queued ones, which gives the lines in the order they were said.
QStringList workerSettingLines(World& w) {
    QStringList lines;
    if (w.pet.bubble) lines << w.pet.bubble->text;
    for (const auto& b : w.pet.bubbleQueue) lines << b.text;
    return lines;
}
}  // namespace

TEST(SettingsExternalActions, WorkerSettingsAreStoredAndConfirmedOnlyWhenTheyChange) {
    WorldHarness h;
    World& w = h.world();
    Defaults& d = h.home.defaults();
    using namespace SettingsExternalActions;
    w.pet.bubble.reset();  // the greeting
    w.pet.bubbleQueue.clear();
    // The first explicit choice is confirmed; choosing it again says nothing.
    EXPECT_TRUE(setWorkerSwitch(w, "worker.enabled", false, "acceso", "spento"));
    EXPECT_FALSE(d.boolValue("worker.enabled", true));
    EXPECT_FALSE(setWorkerSwitch(w, "worker.enabled", false, "acceso", "spento"));
    EXPECT_TRUE(setWorkerSwitch(w, "worker.enabled", true, "acceso", "spento"));
    EXPECT_EQ(workerSettingLines(w), QStringList({"spento", "acceso"}));

    EXPECT_FALSE(setWorkerModel(w, "claude", ""));  // automatic already
    EXPECT_TRUE(setWorkerModel(w, "claude", "opus"));
    EXPECT_EQ(d.stringValue("worker.model.claude"), "opus");
    EXPECT_FALSE(setWorkerModel(w, "claude", "opus"));
    EXPECT_TRUE(setWorkerModel(w, "claude", ""));
    EXPECT_FALSE(d.contains("worker.model.claude"));
    // Two switch lines, one for setting the model and one for clearing it; the repeated choices
    // added none.
    EXPECT_EQ(workerSettingLines(w).size(), 4);
}
