#include <gtest/gtest.h>

#include "Brain/ZeroBrain/RiveBrain.h"
#include "Brain/ZeroBrain/ZeroRecentReplies.h"
#include "support/ScriptedRandom.h"

// The shipped scripts send a user who asks for another skin to a control every desktop has: the
// settings' look tab (there is not always a tray icon with its menu).
TEST(RiveShippedScripts, AskingForASkinPointsToTheLookTab) {
    ZeroRecentReplies picker(std::make_unique<ScriptedRandom>(std::deque<double>{}, 0.0));
    RiveBrain brain(&RiveBrain::loadRiveText, &picker);
    ASSERT_TRUE(brain.ensureLoaded());
    for (const char* message : {"metti la skin pikachu", "mettiti una skin", "cambia skin", "che skin hai?"}) {
        for (const char* skin : {"nessuna", "pallino"}) {
            const auto answer = brain.reply(QString::fromUtf8(message), {{"skin", QString::fromUtf8(skin)}});
            ASSERT_TRUE(answer) << message;
            EXPECT_FALSE(answer->contains(QStringLiteral("nel menu"))) << message << " / " << skin;
            if (QByteArray(message) != "che skin hai?" || QByteArray(skin) == "nessuna")
                EXPECT_TRUE(answer->contains(QStringLiteral("Impostazioni → Aspetto"))) << message << " / " << skin;
        }
    }
}
