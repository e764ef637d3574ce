// Runs only under a virtual display started by tests/desktop/clipboard-reader.sh: real owners of the
// clipboard, each on an X connection of its own, answer the reader well, badly or not at all.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <cerrno>
#include <cstring>

#include "Platform/X11/ForeignClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

bool enabled() { return qgetenv("TARBIK_X11_CLIPBOARD_TEST") == "1"; }

// The reader's window is gone when an owner writes the rest of an abandoned copy: not the test's fault.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// How an owner answers.
struct Script {
    QByteArray text;
    const char* type = "UTF8_STRING";  // the format the text is offered in
    bool primary = false;
    enum { answers, silent, listsOnly, refusesTargets } manner = answers;
    bool secret = false;             // marks its copy as a password manager does
    qsizetype chunk = 0;             // sends copies longer than this in parts (0: whole)
};

// A program holding a selection, on a thread and an X connection of its own.
class Owner {
public:
    explicit Owner(Script s) : script_(std::move(s)) {
        XSetErrorHandler(ignoreXErrors);
        d_ = XOpenDisplay(nullptr);
        if (!d_) { openErrno_ = errno; return; }
        window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
        selection_ = script_.primary ? XA_PRIMARY : atom("CLIPBOARD");
        XSetSelectionOwner(d_, selection_, window_, CurrentTime);
        owned_ = XGetSelectionOwner(d_, selection_) == window_;
        XFlush(d_);
        thread_ = std::thread([this] { serve(); });
    }
    ~Owner() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (d_) XCloseDisplay(d_);
    }
    bool ok() const { return d_ && owned_; }
    // Why ok() is false, for a failure's message.
    std::string why() const {
        if (!d_) return "no display: " + std::string(strerror(openErrno_));
        return "owner " + std::to_string(XGetSelectionOwner(d_, selection_)) + ", ours " + std::to_string(window_);
    }
    int transfersFinished() const { return finished_.load(); }

private:
    Atom atom(const char* name) { return XInternAtom(d_, name, False); }

    void serve() {
        const Atom targets = atom("TARGETS"), incr = atom("INCR"), hint = atom("x-kde-passwordManagerHint");
        const Atom textType = atom(script_.type);
        struct Transfer {
            Window requestor;
            Atom property;
            qsizetype sent;
        };
        std::vector<Transfer> transfers;
        while (!stop_) {
            pollfd fd{ConnectionNumber(d_), POLLIN, 0};
            if (XPending(d_) == 0) {
                poll(&fd, 1, 50);
                continue;
            }
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
                for (auto it = transfers.begin(); it != transfers.end(); ++it) {
                    if (it->requestor != e.xproperty.window || it->property != e.xproperty.atom) continue;
                    const qsizetype n = std::min(script_.chunk, script_.text.size() - it->sent);
                    if (n == 0) finished_++;
                    XChangeProperty(d_, it->requestor, it->property, textType, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(script_.text.constData() + it->sent), int(n));
                    it->sent += n;
                    if (n == 0) transfers.erase(it);
                    XFlush(d_);
                    break;
                }
                continue;
            }
            if (e.type != SelectionRequest || script_.manner == Script::silent) continue;
            const XSelectionRequestEvent& r = e.xselectionrequest;
            Atom property = r.property;
            if (r.target == targets && script_.manner != Script::refusesTargets) {
                std::vector<long> offered{long(targets), long(textType)};
                if (script_.secret) offered.push_back(long(hint));
                XChangeProperty(d_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
            } else if (r.target == hint && script_.secret) {
                XChangeProperty(d_, r.requestor, property, XA_STRING, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>("secret"), 6);
            } else if (r.target == textType && script_.manner != Script::listsOnly) {
                if (script_.chunk > 0 && script_.text.size() > script_.chunk) {
                    XSelectInput(d_, r.requestor, PropertyChangeMask);
                    const long size = long(script_.text.size());
                    XChangeProperty(d_, r.requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                    transfers.push_back({r.requestor, property, 0});
                } else {
                    XChangeProperty(d_, r.requestor, property, textType, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(script_.text.constData()),
                                    int(script_.text.size()));
                }
            } else if (r.target == textType) {
                continue;  // lists the text and never sends it
            } else {
                property = None;
            }
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = d_;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.property = property;
            reply.xselection.time = r.time;
            XSendEvent(d_, r.requestor, False, 0, &reply);
            XFlush(d_);
        }
    }

    Script script_;
    Display* d_ = nullptr;
    Window window_ = 0;
    Atom selection_ = 0;
    bool owned_ = false;
    int openErrno_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> finished_{0};
};

ForeignClipboard::Reading readClipboard(double timeout = 10.0, bool skipSecret = false, bool primary = false) {
    return ForeignClipboard::read(primary ? ForeignClipboard::Selection::primary : ForeignClipboard::Selection::clipboard,
                                  timeout, skipSecret);
}

QByteArray repeated(const char* piece, qsizetype bytes) {
    QByteArray out;
    while (out.size() < bytes) out += piece;
    return out;
}

}  // namespace

// What an owner offers as text comes through in each of the text formats, whole or in parts.
TEST(ForeignClipboard, ReadsTheTextOfAnOwnerThatAnswers) {
    if (!enabled()) GTEST_SKIP() << "needs tests/desktop/clipboard-reader.sh";
    const QByteArray midSize = repeated("riga di prova àèìòù ☕ 0123456789\n", 100 * 1024);
    struct Case {
        const char* name;
        Script script;
        QString expected;
    } cases[] = {
        {"utf-8", {QByteArray("caffè ☕ e poi\nun'altra riga")}, QStringLiteral("caffè ☕ e poi\nun'altra riga")},
        {"the primary selection", {QByteArray("scelto col mouse"), "UTF8_STRING", true}, QStringLiteral("scelto col mouse")},
        {"Latin-1 only", {QByteArray("perch\xe8 s\xec"), "STRING"}, QStringLiteral("perchè sì")},
        {"plain text with a charset", {QByteArray("testo ✓"), "text/plain;charset=utf-8"}, QStringLiteral("testo ✓")},
        {"no list of formats", {QByteArray("senza elenco"), "STRING", false, Script::refusesTargets},
         QStringLiteral("senza elenco")},
        {"an empty copy", {QByteArray()}, QString()},
        {"in parts", {midSize, "UTF8_STRING", false, Script::answers, false, 16 * 1024}, QString::fromUtf8(midSize)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(c.script);
        ASSERT_TRUE(owner.ok()) << owner.why();
        const auto r = readClipboard(10.0, false, c.script.primary);
        ASSERT_TRUE(r.text.has_value());
        EXPECT_EQ(*r.text, c.expected);
        EXPECT_FALSE(r.secret);
    }
}

// A copy past the limit is taken from the owner to its end (an owner left part way would stay stuck)
// and kept up to the limit, without half a character at the cut; the owner then answers again.
TEST(ForeignClipboard, KeepsTheStartOfALongCopyAndTakesItToItsEnd) {
    if (!enabled()) GTEST_SKIP() << "needs tests/desktop/clipboard-reader.sh";
    Script s{repeated("☕", 600 * 1024), "UTF8_STRING", false, Script::answers, false, 64 * 1024};
    Owner owner(s);
    ASSERT_TRUE(owner.ok()) << owner.why();
    const auto r = readClipboard();
    ASSERT_TRUE(r.text.has_value());
    EXPECT_EQ(r.text->toUtf8().size(), ForeignClipboard::kMaxBytes / 3 * 3);
    EXPECT_EQ(*r.text, QString(int(ForeignClipboard::kMaxBytes / 3), QChar(0x2615)));
    EXPECT_EQ(owner.transfersFinished(), 1);
    const auto again = readClipboard();
    ASSERT_TRUE(again.text.has_value());
    EXPECT_EQ(again.text->size(), r.text->size());
    EXPECT_EQ(owner.transfersFinished(), 2);

    Script whole{repeated("x", 300 * 1024)};
    Owner large(whole);
    ASSERT_TRUE(large.ok());
    const auto w = readClipboard();
    ASSERT_TRUE(w.text.has_value());
    EXPECT_EQ(w.text->size(), ForeignClipboard::kMaxBytes);
}

// Nothing to read: no owner, an owner that never answers, one that lists its formats and never sends
// the text, one that offers no text. Each ends with nothing, a silent one after its time-out.
TEST(ForeignClipboard, BringsNothingFromAnOwnerThatDoesNotAnswer) {
    if (!enabled()) GTEST_SKIP() << "needs tests/desktop/clipboard-reader.sh";
    EXPECT_FALSE(readClipboard(30.0, false, true).text.has_value()) << "nobody owns the primary selection";
    struct Case {
        const char* name;
        Script script;
    } cases[] = {
        {"silent", {QByteArray("mai"), "UTF8_STRING", false, Script::silent}},
        {"lists only", {QByteArray("mai"), "UTF8_STRING", false, Script::listsOnly}},
        {"no text", {QByteArray("\x89PNG"), "image/png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner(c.script);
        ASSERT_TRUE(owner.ok()) << owner.why();
        EXPECT_FALSE(readClipboard(1.0).text.has_value());
    }
}

// A password manager's copy is reported as secret; asked to skip secrets, its text is never read.
TEST(ForeignClipboard, ReportsASecretCopyAndSkipsItsTextWhenAsked) {
    if (!enabled()) GTEST_SKIP() << "needs tests/desktop/clipboard-reader.sh";
    Script s{QByteArray("hunter2")};
    s.secret = true;
    Owner owner(s);
    ASSERT_TRUE(owner.ok()) << owner.why();
    const auto skipped = readClipboard(10.0, true);
    EXPECT_TRUE(skipped.secret);
    EXPECT_FALSE(skipped.text.has_value());
    const auto read = readClipboard(10.0, false);
    EXPECT_TRUE(read.secret);
    EXPECT_EQ(read.text.value_or(QString()), QStringLiteral("hunter2"));
}

// Quitting ends a reading that waits on a silent owner at once, and no reading starts after. Run on
// its own: the stop lasts for the rest of the process.
TEST(ForeignClipboardStop, QuittingEndsAReadingUnderWay) {
    if (!enabled() || qgetenv("TARBIK_X11_CLIPBOARD_STOP") != "1") GTEST_SKIP() << "needs tests/desktop/clipboard-reader.sh";
    Owner owner(Script{QByteArray("mai"), "UTF8_STRING", false, Script::silent});
    ASSERT_TRUE(owner.ok()) << owner.why();
    std::atomic<bool> done{false};
    std::thread reading([&] {
        EXPECT_FALSE(readClipboard(600.0).text.has_value());
        done = true;
    });
    // Well into its wait for the owner before the quit.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done.load());
    ForeignClipboard::stopAll();
    reading.join();
    EXPECT_TRUE(done.load());
    Owner answering(Script{QByteArray("dopo")});
    ASSERT_TRUE(answering.ok());
    EXPECT_FALSE(readClipboard().text.has_value());
}
