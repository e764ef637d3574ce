/*
 * Runs the skin name migration twice on a fresh home for each stored value.
 */
#include <gtest/gtest.h>

#include "App/StartupSteps.h"
#include "Platform/Defaults.h"
#include "support/TempHome.h"

TEST(StartupSteps, TheOldSkinNameIsMigratedAndNothingElse) {
    // The match is exact: "Deved" with a capital stays as it is, and a missing value still reads
    // as empty afterwards.
    const struct {
        const char* stored;  // nullptr: no value
        const char* after;
    } cases[] = {{"deved", "zevevodo"}, {"zevevodo", "zevevodo"}, {"Deved", "Deved"}, {"ragno", "ragno"}, {nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        TempHome home;
        Defaults& d = home.defaults();
        if (c.stored) d.setString("skin.active", c.stored);
        // The same old name under another key must survive, since only skin.active is migrated.
        d.setString("altro", "deved");
        StartupSteps::migrateDevedSkinNameIfNeeded(d);
        EXPECT_EQ(d.stringValue("skin.active"), QString(c.after));
        EXPECT_EQ(d.stringValue("altro"), "deved");
        // Running again finds nothing to do.
        StartupSteps::migrateDevedSkinNameIfNeeded(d);
        EXPECT_EQ(d.stringValue("skin.active"), QString(c.after));
    }
}
