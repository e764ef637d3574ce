#include <gtest/gtest.h>

#include <QApplication>

#include "UI/Text/EmojiText.h"

// One application object for every test; widget tests run on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The fonts the program itself draws with.
    EmojiText::installFallback();
    return RUN_ALL_TESTS();
}
