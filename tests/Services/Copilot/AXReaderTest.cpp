#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "Platform/DesktopSource.h"
#include "Services/Copilot/AXReader.h"
#include "support/FakeAccessibilityBus.h"
#include "support/TempHome.h"

namespace {

// One program in front (pid 4242, class "Kate"/"kate") with an active window holding a focused
// text area; the test adds more inside.
class FrontDesktop final : public DesktopSource {
public:
    std::optional<Application> front = Application{4242, QStringLiteral("Kate"), QStringLiteral("kate")};
    std::optional<std::vector<WindowEntry>> windowList() override { return std::nullopt; }
    std::optional<Application> frontmostApplication() override { return front; }
    std::optional<Application> application(int) override { return std::nullopt; }
    std::vector<Screen> screens() override { return {}; }
    Point pointerLocation() override { return {}; }
    std::optional<Rect> queryDockRect(double) override { return std::nullopt; }
    bool desktopIconsReadable() override { return false; }
    std::vector<Rect> queryDesktopIcons(double) override { return {}; }
};

struct ReaderFixture {
    std::shared_ptr<FakeAccessibilityBus> bus = std::make_shared<FakeAccessibilityBus>();
    std::shared_ptr<FrontDesktop> desktop = std::make_shared<FrontDesktop>();
    ReaderFixture() {
        using B = AccessibilityBus;
        bus->apps = {QStringLiteral("/app")};
        bus->add(QStringLiteral("/app"), 75).pid = 4242;
        bus->add(QStringLiteral("/win"), B::roleFrame, QStringLiteral("/app")).states = FakeAccessibilityBus::bit(B::stateActive);
        AXReader::setSources(bus, desktop);
    }
    ~ReaderFixture() { AXReader::setSources(nullptr, nullptr); }
    FakeAccessibilityBus::Item& field(const QString& path, int role, const QString& text, bool focused = false) {
        auto& it = bus->add(path, role, QStringLiteral("/win"));
        it.text = text;
        if (focused) it.states = FakeAccessibilityBus::bit(AccessibilityBus::stateFocused);
        return it;
    }
};

}  // namespace

TEST(AXReader, TheFocusedTextAndItsSelection) {
    ReaderFixture f;
    const QString body = QStringLiteral("Caro Marco, ci vediamo martedì 13 oppure mercoledì 14 come detto.");
    f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, body, true).selection = QStringLiteral(" martedì 13 ");
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->appName, QStringLiteral("Kate"));
    EXPECT_EQ(ctx->bundleID, QStringLiteral("kate"));
    EXPECT_EQ(ctx->text, body);
    EXPECT_EQ(ctx->selectedText, QStringLiteral(" martedì 13 "));
    EXPECT_EQ(ctx->channel, AXReader::Channel::accessibility);
    EXPECT_FALSE(ctx->truncated);
}

TEST(AXReader, AShortFocusedValueGivesWayToTheWalkedWindow) {
    ReaderFixture f;
    f.field(QStringLiteral("/short"), AccessibilityBus::roleEntry, QStringLiteral("ciao"), true);
    f.field(QStringLiteral("/area"), AccessibilityBus::roleText, QString(60, QLatin1Char('e')));
    f.field(QStringLiteral("/label"), AccessibilityBus::roleLabel, QStringLiteral("etichetta"));
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->text, QStringLiteral("ciao ") + QString(60, QLatin1Char('e')));

    // A cut at the limit: one character more than allowed is truncated, exactly the limit is not.
    ReaderFixture g;
    g.field(QStringLiteral("/big"), AccessibilityBus::roleText, QString(8001, QLatin1Char('x')), true);
    const auto big = AXReader::readFocused(8000);
    EXPECT_EQ(big->text.size(), 8000);
    EXPECT_TRUE(big->truncated);
}

TEST(AXReader, NeverReadsPasswordsTerminalsOrBlockedPrograms) {
    {
        // A focused password field: nothing of the window is read, not even its other fields.
        ReaderFixture f;
        f.field(QStringLiteral("/pw"), AccessibilityBus::rolePasswordText, QStringLiteral("segreto-123"), true);
        f.field(QStringLiteral("/area"), AccessibilityBus::roleText, QString(80, QLatin1Char('t')));
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_TRUE(ctx->text.isEmpty());
        EXPECT_FALSE(ctx->selectedText);
        EXPECT_TRUE(f.bus->textReads.empty());
    }
    {
        // A password field met by the window walk is skipped.
        ReaderFixture f;
        f.field(QStringLiteral("/user"), AccessibilityBus::roleEntry, QStringLiteral("mario"), true);
        f.field(QStringLiteral("/pw"), AccessibilityBus::rolePasswordText, QStringLiteral("segreto-123"));
        f.field(QStringLiteral("/note"), AccessibilityBus::roleLabel, QString(50, QLatin1Char('n')));
        const auto ctx = AXReader::readFocused(8000);
        EXPECT_FALSE(ctx->text.contains(QStringLiteral("segreto")));
        EXPECT_EQ(std::count(f.bus->textReads.begin(), f.bus->textReads.end(), QStringLiteral("/pw")), 0);
    }
    for (const auto& [name, bundle] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("KeePassXC"), QStringLiteral("keepassxc")},
             {QStringLiteral("Gnome-terminal"), QStringLiteral("gnome-terminal-server")},
             {QStringLiteral("Tarbik"), QStringLiteral("tarbik")}}) {
        ReaderFixture f;
        f.desktop->front = DesktopSource::Application{4242, name, bundle};
        f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, QString(80, QLatin1Char('s')), true);
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx) << name.toStdString();
        EXPECT_TRUE(ctx->text.isEmpty()) << name.toStdString();
        EXPECT_TRUE(f.bus->textReads.empty()) << name.toStdString();
    }
}

TEST(AXReader, NoProgramInFrontIsNoContextAndReadsComeBackInOrderOnTheMainThread) {
    ReaderFixture f;
    f.desktop->front.reset();
    f.bus->items[QStringLiteral("/win")].states = 0;
    EXPECT_FALSE(AXReader::readFocused(8000));

    f.bus->items[QStringLiteral("/win")].states = FakeAccessibilityBus::bit(AccessibilityBus::stateActive);
    f.bus->items[QStringLiteral("/app")].name = QStringLiteral("Kate");
    std::vector<int> order;
    bool main = true;
    QEventLoop loop;
    for (int i = 1; i <= 2; ++i)
        AXReader::readFocusedAsync(8000, [&, i](std::optional<AXReader::Context> ctx) {
            main = main && QThread::currentThread() == QCoreApplication::instance()->thread();
            EXPECT_TRUE(ctx);
            order.push_back(i);
            if (order.size() == 2) loop.quit();
        });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(main);
}

TEST(AXReader, AProgramThatAnswersSlowlyCostsAtMostTheReadTimeOut) {
    TempHome home;
    home.defaults().setDouble(QStringLiteral("ambient.browserReadTimeoutSec"), 0.3);
    ReaderFixture f;
    // The focused field comes after sixty others, each slow to list its children: six seconds to
    // read them all, against the read's 0.3 s and the slack a busy machine needs.
    for (int i = 0; i < 60; ++i) f.bus->add(QStringLiteral("/x%1").arg(i), AccessibilityBus::roleLabel, QStringLiteral("/win"));
    f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, QString(80, QLatin1Char('s')), true);
    f.bus->delayMs = 100;
    QElapsedTimer t;
    t.start();
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_TRUE(ctx->timedOut);
    EXPECT_TRUE(ctx->text.isEmpty());
    EXPECT_LT(t.elapsed(), 3000);
}
