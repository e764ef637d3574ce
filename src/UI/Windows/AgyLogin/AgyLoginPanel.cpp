/*
 * Takes the user from a missing or logged-out Antigravity program to a finished login, one screen
 * at a time in a single window. The entry point looks for the program and goes on either to the
 * login or to the installer, whose script is downloaded, shown, and run only after a click. Each
 * screen replaces the widgets of the one before. Slow work reports back through guarded pointers,
 * because the panel may be gone by then. Every way out passes through one finishing step, which
 * drops the script and the login session and gives the caller a single yes or no.
 */
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"

#include <cmath>

#include <QScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "Core/World/World.h"
#include "Services/Worker/AgyInstaller.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/Windows/KeyLoan.h"
#include "UI/Windows/PasteGuard.h"
#include "UI/Windows/ScreenFit.h"

// Returns a reference to one shared slot, so assigning through it connects the login session for
// the whole program. The slot starts empty, which beginLogin tests before calling it.
std::function<std::unique_ptr<AgyLoginDriver>()>& AgyLoginDriver::factory() {
    static std::function<std::unique_ptr<AgyLoginDriver>()> make;
    return make;
}

namespace AgyLoginPanelDetail {

// The guarded pointer empties itself when the panel is destroyed. finishWith clears it earlier,
// because a closed panel is deleted only later and must not count as open in the meantime.
QPointer<AgyLoginPanel>& currentPanel() {
    static QPointer<AgyLoginPanel> p;
    return p;
}

QFont panelFont(double points, QFont::Weight weight = QFont::Normal) {
    QFont f;
    // Sizes are set in pixels, rounded to the nearest whole one: 12.6 becomes 13.
    f.setPixelSize(int(std::lround(points)));
    f.setWeight(weight);
    return f;
}

QLabel* text(const QString& s, double points, QFont::Weight weight = QFont::Normal, int width = 0, bool dim = false) {
    auto* l = new QLabel(s);
    l->setFont(panelFont(points, weight));
    l->setAlignment(Qt::AlignHCenter);
    if (width > 0) {
        l->setWordWrap(true);
        l->setFixedWidth(width);
        // A wrapped label could be squeezed by the layout below the height its lines need, so the
        // height for this width becomes its minimum.
        l->setMinimumHeight(l->heightForWidth(width));
    }
    if (dim) {
        // The palette's secondary text: quieter than the body, still easy to read on the window.
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, DesignKit::Colors::make(DesignKit::currentPalette()).secondaryText);
        l->setPalette(p);
    }
    return l;
}

// The sign that the panel is waiting on something: a busy bar, no measure.
QProgressBar* spinner() {
    auto* bar = new QProgressBar();
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 8);
    return bar;
}

QPushButton* button(const QString& title, bool primary, std::function<void()> action) {
    auto* b = new QPushButton(title);
    b->setFont(panelFont(primary ? 13 : 11));
    b->setAutoDefault(false);
    b->setDefault(primary);
    // The button itself is the connection's context, so the action goes away together with the
    // button when the screen is replaced.
    QObject::connect(b, &QPushButton::clicked, b, std::move(action));
    return b;
}

QString terminalProgram() {
    // The first name found wins: with both konsole and xterm installed, konsole is started. An
    // empty result means that none is present, and openTerminalFallback then gives only the spoken
    // hint and the clipboard text.
    for (const char* name : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

// Program text (a script, a command) in a fixed-width font, selectable. With `height` 0 the box is
// exactly as tall as its text wrapped at `width`, so a command shows whole; otherwise it scrolls.
QTextEdit* codeBox(const QString& s, int width, int height = 0) {
    auto* t = new QTextEdit();
    t->setReadOnly(true);
    t->setAcceptRichText(false);
    t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    t->setFont(mono);
    t->document()->setDefaultFont(mono);
    // A long address has no spaces: it breaks anywhere rather than running out of the box.
    t->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    t->setLineWrapMode(QTextEdit::WidgetWidth);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->document()->setDocumentMargin(4);
    t->setPlainText(s);
    t->setFixedWidth(width);
    if (height > 0) {
        t->setFixedHeight(height);
        return t;
    }
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int frame = t->frameWidth();
    // The text is laid out at the inner width before its height is read, otherwise the wrapping
    // would not be counted. With a width of 420 and a frame of 1 it wraps at 418, and a text 40.2
    // high gives a box of 41 + 2 = 43.
    t->document()->setTextWidth(width - 2 * frame);
    t->setFixedHeight(int(std::ceil(t->document()->size().height())) + 2 * frame);
    return t;
}

// A label wraps only between words: a long run without spaces (an address, a progress bar of
// characters) gets invisible break points so it wraps instead of running out of the window.
QString wrappable(const QString& s) {
    static const QChar breakPoint(0x200B);
    QString out;
    int run = 0;
    for (const QChar c : s) {
        // Counts characters since the last space or break point. In an 80-character run the 31st
        // and the 61st each get a break point before them, so no unbroken stretch is longer than
        // 30.
        run = c.isSpace() ? 0 : run + 1;
        if (run > 30) {
            out += breakPoint;
            run = 1;
        }
        out += c;
    }
    return out;
}

// Line breaks are removed inside the text too, not only at its ends, so a code copied across two
// lines is joined again: "ab", a line break and "cd" give "abcd". Spaces are trimmed only at the
// ends.
QString cleaned(QString s) { return s.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).trimmed(); }

}  // namespace AgyLoginPanelDetail


// A constant: other windows read it while the program starts, before any setting can be read.
QString AgyLoginPanel::installCommand() { return QStringLiteral("curl -fsSL https://antigravity.google/cli/install.sh | bash"); }

AgyLoginPanel* AgyLoginPanel::current() { return AgyLoginPanelDetail::currentPanel().data(); }

AgyLoginPanel* AgyLoginPanel::present(World* world, std::function<void(bool)> completion) {
    using namespace AgyLoginPanelDetail;
    if (AgyLoginPanel* open = current()) {
        open->comeForward();
        // The second caller is told no at once, while the open panel keeps the completion of the
        // caller that opened it.
        if (completion) completion(false);
        return open;
    }
    // The panel has no parent and no other owner: it deletes itself when closed, so the returned
    // pointer must not be kept without a guard.
    auto* panel = new AgyLoginPanel(world, std::move(completion));
    // Registered before anything is shown or searched, so that a call arriving from here on finds
    // this panel instead of making a second one.
    currentPanel() = panel;
    if (QScreen* s = QGuiApplication::primaryScreen()) panel->move(s->availableGeometry().center() - panel->rect().center());
    ScreenFit::fit(panel);
    panel->comeForward();
    QPointer<AgyLoginPanel> self(panel);
    // The search ends later, when the user may already have closed the window, hence the guarded
    // pointer. A program that is found leads straight to the login; without one the installer is
    // fetched first.
    panel->findAgy([self](std::optional<QString> binary) {
        if (!self) return;
        if (binary) self->beginLogin(binary);
        else self->startInstall();
    });
    return panel;
}

void AgyLoginPanel::comeForward() {
    // A job asked for in the chat opens the panel while the user may still be typing there: the
    // panel comes up in front and the user clicks it when they turn to it. Every other time it takes
    // the keyboard.
    if (TypingFocus::input(this)) {
        TypingFocus::showWithoutKeyboard(this);
        return;
    }
    show();
    raise();
    activateWindow();
}

AgyLoginPanel::AgyLoginPanel(World* world, std::function<void(bool)> completion)
    : QWidget(nullptr, Qt::Window), world_(world), completion_(std::move(completion)) {
    // close() therefore also destroys the panel, a little later. Anything that outlives the
    // current call has to hold it through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Accesso Antigravity"));
    setFixedSize(480, 380);  // taller only when a screen needs it (see setRoot)
    // On a display smaller than the panel its screens scroll rather than leave the display.
    auto* body = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(ScreenFit::scrollable(body, this));
    root_ = new QVBoxLayout(body);
    root_->setContentsMargins(24, 24, 24, 24);
    root_->setSpacing(10);
    // The search is a replaceable function. This default runs it on a pool thread, and the watcher
    // brings the result back to the thread that created it.
    findAgy = [](std::function<void(std::optional<QString>)> done) {
        auto* watcher = new QFutureWatcher<std::optional<QString>>();
        QObject::connect(watcher, &QFutureWatcher<std::optional<QString>>::finished, watcher, [watcher, done] {
            done(watcher->result());
            // The watcher does not belong to the panel, so a search still running when the panel
            // goes can finish; the watcher then has to remove itself.
            watcher->deleteLater();
        });
        // Set after the connection, so that even a very quick search cannot finish unnoticed.
        watcher->setFuture(QtConcurrent::run([] { return CLIWorkerSetup::findBinary(QStringLiteral("agy")); }));
    };
}

AgyLoginPanel::~AgyLoginPanel() {
    // Covers a panel destroyed without a close event: the caller still gets its answer. After a
    // normal close finished_ is already set and the completion is not run again.
    if (!finished_) finishWith(resultOK_);
    dropScript();
}

QString AgyLoginPanel::screenTitle() const { return title_ ? title_->text() : QString(); }

void AgyLoginPanel::say(const QString& s, double seconds) {
    using namespace AgyLoginPanelDetail;
    // The panel also works without a world; the pet then simply says nothing.
    if (world_) world_->pet.showBubble(s, seconds, false);
}

void AgyLoginPanel::setRoot(const std::vector<QWidget*>& views) {
    using namespace AgyLoginPanelDetail;
    // takeAt hands over the layout item but not the widget inside it, so each is disposed of
    // separately. The widget is hidden at once because its deletion waits for the event loop, and
    // the old screen would otherwise show under the new one.
    while (QLayoutItem* item = root_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();  // it may be the button being clicked
        }
        delete item;
    }
    // The equal stretches above and below keep a short screen centred vertically.
    root_->addStretch(1);
    for (QWidget* v : views) root_->addWidget(v, 0, Qt::AlignHCenter);
    root_->addStretch(1);
    // A screen with more to show than the usual height makes the window taller, never squeezes a text.
    root_->activate();
    // The height follows the content but never drops below the usual one: a hint of 300 gives 380,
    // a hint of 520 gives 520. Activating the layout first makes the hint count the widgets just
    // added.
    setFixedSize(480, std::max(380, root_->totalSizeHint().height()));
    // Before the first show there is nothing to refit here, since present does the fitting itself.
    if (isVisible()) ScreenFit::fit(this);
}

void AgyLoginPanel::renderInstalling() {
    using namespace AgyLoginPanelDetail;
    title_ = text(QStringLiteral("Sto installando Antigravity…"), 17, QFont::DemiBold);
    QProgressBar* busy = spinner();
    QLabel* line = text(QStringLiteral("scarico l'installer…"), 11, QFont::Normal, 420, true);
    // Room for two lines: the installer's lines change under it.
    line->setMinimumHeight(2 * QFontMetrics(line->font()).lineSpacing());
    // Kept so that runInstaller can replace this text with the installer's own output. The same
    // screen serves the download and the installation.
    installLineLabel_ = line;
    setRoot({text(QStringLiteral("🛠️"), 40), title_,
             text(QStringLiteral("Ci penso io: scarico e configuro tutto. Non devi fare niente."), 13, QFont::Normal, 420),
             busy, line});
}

// Puts the whole downloaded script in front of the user and stops there. Nothing goes on until a
// button is pressed: one leads to confirmInstall, the other closes the panel, which discards the
// file.
void AgyLoginPanel::renderReview(const QString& script, const QString& source) {
    using namespace AgyLoginPanelDetail;
    QPointer<AgyLoginPanel> self(this);
    title_ = text(QStringLiteral("Ecco l'installer di Antigravity"), 17, QFont::DemiBold);
    // The sentence on the screen names just the host, without the rest of the address.
    const QString host = QUrl(source).host();
    auto* scriptBox = codeBox(script, 420, 110);
    scriptView_ = scriptBox;
    // The command for the address the script really came from.
    auto* command = codeBox(AgyInstaller::officialCommand(), 420);
    commandView_ = command;
    auto* buttons = new QWidget();
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QPushButton* install = button(QStringLiteral("Installa ▶️"), true, [self] { if (self) self->confirmInstall(); });
    row->addWidget(install);
    row->addWidget(button(QStringLiteral("Annulla"), false, [self] { if (self) self->cancel(); }));
    setRoot({title_,
             text(QStringLiteral("L'ho scaricato da ") + host +
                      QStringLiteral(". Lo eseguo solo se me lo dici tu: qui sotto c'è tutto quello che farà."),
                  13, QFont::Normal, 420),
             scriptBox,
             text(QStringLiteral("Se preferisci, lancia tu questo comando nel Terminale:"), 11, QFont::Normal, 420, true),
             command, buttons});
    // The keyboard's Return and space press the screen's main button, as in any dialog.
    install->setFocus();
}

void AgyLoginPanel::renderAwaitingCode() {
    using namespace AgyLoginPanelDetail;
    QPointer<AgyLoginPanel> self(this);
    auto* row = new QWidget();
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    auto* field = new QLineEdit();
    field->setPlaceholderText(QStringLiteral("incolla qui il codice di Antigravity"));
    field->setFont(panelFont(13));
    field->setFixedWidth(300);
    // Return in the field and the confirm button both end in submitCode. The screen stays up after
    // a code is sent, until the session reports its outcome.
    connect(field, &QLineEdit::returnPressed, this, [self] { if (self) self->submitCode(); });
    codeField_ = field;
    h->addWidget(field);
    h->addWidget(button(QStringLiteral("📋 Incolla"), false, [self] { if (self) self->pasteCode(); }));
    title_ = text(QStringLiteral("Accedi col tuo Google"), 17, QFont::DemiBold);
    setRoot({text(QStringLiteral("🌐"), 40), title_,
             text(QStringLiteral("Ho aperto il browser. Accedi col tuo account Google: alla fine ti mostrerà un codice — "
                                 "copialo e incollalo qui sotto."),
                  13, QFont::Normal, 420),
             row, button(QStringLiteral("Conferma il codice"), true, [self] { if (self) self->submitCode(); }),
             spinner(),
             text(QStringLiteral("Sto aspettando il codice… se scade (Antigravity dà ~30s) basta premere di nuovo: si può "
                                 "rifare quante volte vuoi."),
                  11, QFont::Normal, 420, true),
             button(QStringLiteral("🌐 Il browser non si è aperto? Riaprilo"), false, [self] { if (self) self->reopenBrowser(); }),
             button(QStringLiteral("Annulla"), false, [self] { if (self) self->cancel(); }),
             button(QStringLiteral("Preferisci il Terminale?"), false, [self] { if (self) self->openTerminalFallback(); })});
    field->setFocus();
}

void AgyLoginPanel::renderError(const QString& message, Retry retry) {
    using namespace AgyLoginPanelDetail;
    QPointer<AgyLoginPanel> self(this);
    title_ = text(QStringLiteral("Non ci sei riuscito"), 17, QFont::DemiBold);
    // With no installer downloaded there is nothing to log into: trying again means downloading again.
    const bool download = retry == Retry::download;
    QPushButton* again = button(QStringLiteral("Riprova ⟳"), true, [self, download] {
        if (!self) return;
        if (download) self->startInstall();
        else self->startLogin();
    });
    const QString hint =
        download ? QStringLiteral("Non sono riuscito a scaricare l'installer. Premi «Riprova ⟳» e lo scarico di nuovo.")
                 : QStringLiteral("Ti riapro il browser e ti richiedo il codice: nessuna fretta, si può rifare quante "
                                  "volte vuoi.");
    setRoot({text(QStringLiteral("😕"), 40), title_, text(message, 13, QFont::Normal, 420), again,
             text(hint, 11, QFont::Normal, 420, true),
             button(QStringLiteral("Preferisci il Terminale?"), false, [self] { if (self) self->openTerminalFallback(); }),
             button(QStringLiteral("Chiudi"), false, [self] { if (self) self->cancel(); })});
    again->setFocus();
}

void AgyLoginPanel::startInstall() {
    using namespace AgyLoginPanelDetail;
    // An installer already running must not have its screen and script replaced by a new download.
    if (installing_) return;
    // A script left from an earlier attempt is deleted before its path is overwritten.
    dropScript();
    renderInstalling();
    // The returned task is not kept: a QCoro task starts at once and carries on without its
    // handle.
    fetchInstaller();
}

QCoro::Task<void> AgyLoginPanel::fetchInstaller() {
    using namespace AgyLoginPanelDetail;
    QPointer<AgyLoginPanel> self(this);
    // Named first: this compiler mishandles temporaries inside an awaited call.
    QCoro::Task<AgyInstaller::Download> fetching = AgyInstaller::download();
    const AgyInstaller::Download d = co_await std::move(fetching);
    if (!self || self->finished_) {
        // The panel ended during the download, before scriptPath_ was set, so dropScript cannot
        // know about this file and it is discarded here.
        if (d.path) AgyInstaller::discard(*d.path);
        co_return;
    }
    if (!d.path) {
        self->renderError(QStringLiteral("installazione non riuscita — riprova o fallo dal Terminale") +
                              QStringLiteral("\n(") + d.error + QLatin1Char(')'),
                          Retry::download);
        co_return;
    }
    // From here on the panel owns the file, until confirmInstall passes it on or dropScript
    // deletes it.
    self->scriptPath_ = d.path;
    self->renderReview(d.script, d.source);
}

void AgyLoginPanel::confirmInstall() {
    using namespace AgyLoginPanelDetail;
    // The path is taken away below, so a second click on the button finds none and does nothing.
    if (!scriptPath_ || installing_ || finished_) return;
    // Copied first, because the reset destroys the stored string.
    const QString path = *scriptPath_;
    scriptPath_.reset();  // the installer owns it now, and discards it when done
    installing_ = true;
    renderInstalling();
    if (installLineLabel_) installLineLabel_->setText(QStringLiteral("avvio l'installer…"));
    say(QStringLiteral("sto installando Antigravity da solo, un attimo… 🛠️"), 5.0);
    runInstaller(path);
}

// The path is taken by value: the coroutine keeps its own copy while it waits, after
// confirmInstall has returned and its local is gone.
QCoro::Task<void> AgyLoginPanel::runInstaller(QString scriptPath) {
    using namespace AgyLoginPanelDetail;
    QPointer<AgyLoginPanel> self(this);
    std::function<void(QString)> onLine = [self](QString line) {
        // A line is cut to 80 characters before the break points are added, so that long output
        // cannot make the label grow without limit.
        if (self && self->installLineLabel_) self->installLineLabel_->setText(wrappable(line.left(80)));
    };
    QCoro::Task<AgyInstaller::Result> running = AgyInstaller::installFrom(scriptPath, onLine);
    const AgyInstaller::Result result = co_await std::move(running);
    if (!self) co_return;
    // Cleared before looking at finished_, so the flag is right whichever way the function leaves.
    self->installing_ = false;
    if (self->finished_) co_return;
    // Success does not assume where the program was put: startLogin searches for it again and
    // reports an error if it is still not found.
    if (result.installed) self->startLogin();
    else self->renderError(QStringLiteral("installazione non riuscita — riprova o fallo dal Terminale"));
}

void AgyLoginPanel::dropScript() {
    if (scriptPath_) AgyInstaller::discard(*scriptPath_);
    // Forgetting the path makes a repeated call harmless, which matters because both finishWith
    // and the destructor come here.
    scriptPath_.reset();
}

void AgyLoginPanel::startLogin() {
    using namespace AgyLoginPanelDetail;
    // One attempt at a time: the earlier session is cancelled and released before the program is
    // searched for again.
    if (session_) {
        session_->cancel();
        session_.reset();
    }
    QPointer<AgyLoginPanel> self(this);
    findAgy([self](std::optional<QString> binary) {
        if (self && !self->finished_) self->beginLogin(binary);
    });
}

void AgyLoginPanel::beginLogin(std::optional<QString> binary) {
    using namespace AgyLoginPanelDetail;
    if (!binary) {
        renderError(QStringLiteral("Antigravity non risulta installato"));
        return;
    }
    const auto& make = AgyLoginDriver::factory();
    // With no factory connected the session stays null and ends in the same error as a session
    // that refuses to start.
    std::unique_ptr<AgyLoginDriver> session = make ? make() : nullptr;
    QPointer<AgyLoginPanel> self(this);
    const auto onOutcome = [self](AgyLoginDriver::Outcome outcome) {
        if (!self) return;
        if (outcome.success) {
            // Released before closing, so that finishWith finds no session and does not cancel a
            // login that has just succeeded.
            self->session_.reset();
            self->say(QStringLiteral("accesso fatto! ora posso lavorare sui tuoi file 🛠️"), 5.0);
            if (!self->finished_) {
                // Must be set before close(), because closeEvent passes this value on as the
                // caller's answer.
                self->resultOK_ = true;
                self->close();
            }
            return;
        }
        // A cancelled attempt is no failure to show: the panel is closing or already starting
        // another one, and an error screen would cover it.
        if (outcome.message == QLatin1String("annullato")) return;
        self->session_.reset();
        self->renderError(QStringLiteral("Il codice non è stato accettato (o è scaduto). Riprova."));
    };
    if (!session || !session->start(*binary, onOutcome)) {
        renderError(QStringLiteral("non riesco ad avviare l'accesso — prova dal Terminale"));
        return;
    }
    // Stored only once it has started; a session that failed to start is destroyed with the local
    // variable.
    session_ = std::move(session);
    say(QStringLiteral("ti ho aperto il browser: accedi con Google 🌐"), 6.0);
    renderAwaitingCode();
}

void AgyLoginPanel::submitCode() {
    using namespace AgyLoginPanelDetail;
    const QString code = codeField_ ? cleaned(codeField_->text()) : QString();
    if (code.isEmpty()) {
        say(QStringLiteral("incolla prima il codice che ti dà Google 🙏"), 3.0);
        return;
    }
    // Only hands the code over. Whether it was accepted arrives later through the outcome callback
    // in beginLogin.
    if (session_) session_->submitCode(code);
    say(QStringLiteral("controllo il codice… 🔑"), 4.0);
}

void AgyLoginPanel::pasteCode() {
    // Another program's copy is read off the main thread: the code goes in when it arrives.
    PasteGuard* guard = PasteGuard::install(codeField_);
    if (!guard) return;
    // The field may have been replaced by another screen before the text arrives, so it is guarded
    // too. The pasted text replaces what was typed and is not sent until the user confirms it.
    guard->paste(QClipboard::Clipboard, [field = QPointer<QLineEdit>(codeField_)](const QString& pasted) {
        if (field) field->setText(AgyLoginPanelDetail::cleaned(pasted));
    });
}

void AgyLoginPanel::reopenBrowser() {
    using namespace AgyLoginPanelDetail;
    const std::optional<QString> url = session_ ? session_->authURL() : std::nullopt;
    // A bare word such as "login" parses as a valid relative address, so a scheme is required as
    // well before the browser is asked to open it.
    if (url && QUrl(*url).isValid() && !QUrl(*url).scheme().isEmpty()) {
        QDesktopServices::openUrl(QUrl(*url));
        say(QStringLiteral("riaperto il browser: accedi con Google 🌐"), 4.0);
        return;
    }
    say(QStringLiteral("un attimo, sto ancora preparando il link… 🙏"), 3.0);
}

void AgyLoginPanel::openTerminalFallback() {
    using namespace AgyLoginPanelDetail;
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QStringLiteral("agy"));
    const QString terminal = terminalProgram();
    if (!terminal.isEmpty()) QProcess::startDetached(terminal, {});
    say(QStringLiteral("incolla `agy` nel Terminale e segui le istruzioni per attivarlo"), 6.0);
    if (!finished_) {
        // Choosing the terminal ends the panel with a no: a login completed there is not awaited,
        // so the caller has to ask again afterwards.
        resultOK_ = false;
        close();
    }
}

void AgyLoginPanel::cancel() {
    using namespace AgyLoginPanelDetail;
    if (finished_) return;
    resultOK_ = false;
    // The answer is not given here but in closeEvent, so this path and the window's own close
    // button end the same way.
    close();
}

void AgyLoginPanel::keyPressEvent(QKeyEvent* e) {
    // Escape closes the panel as its close button does.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(e);
}

void AgyLoginPanel::closeEvent(QCloseEvent* e) {
    using namespace AgyLoginPanelDetail;
    if (!finished_) finishWith(resultOK_);
    e->accept();
}

void AgyLoginPanel::finishWith(bool ok) {
    using namespace AgyLoginPanelDetail;
    // Set first, so that whatever the steps below trigger already sees a finished panel and
    // neither closes it nor finishes it again.
    finished_ = true;
    dropScript();  // never run: the user did not confirm it
    if (session_) {
        session_->cancel();
        session_.reset();
    }
    // Cleared before the completion runs, so the caller may open a new panel from inside it. The
    // comparison leaves another panel's registration alone.
    if (currentPanel() == this) currentPanel() = nullptr;
    // Moved out and emptied before the call, so the completion runs at most once even if it leads
    // back here.
    auto done = std::move(completion_);
    completion_ = {};
    if (done) done(ok);
}
