/*
 * Drives the first-run wizard as one non-modal dialog whose pages are built from scratch each time
 * they are shown. showStep() throws the old page away, asks makePage() for the new one and saves
 * the step number, so a later start can resume there. The pages for the worker and the local model
 * draw whatever their cached check result says; without one they start an asynchronous check and
 * show a busy bar until its result rebuilds them. Choices go out as named actions to the app
 * delegate, and the page is then redrawn from the state in force. Callbacks that may outlive the
 * dialog hold it through a QPointer, because closing the dialog deletes it.
 */
#include "UI/Windows/Onboarding/OnboardingWizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cmath>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "Core/Pet/OwedAnswers.h"
#include "Brain/Apple/AppleIntelligenceBackend.h"
#include "Brain/ClaudeCLI/ClaudeCLIBackend.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Platform/Log.h"
#include "Platform/SingleInstance.h"
#include "Services/Calendar/CalendarService.h"
#include "Services/Trackers/DesktopIconTracker.h"
#include "Services/Worker/AgyLogin.h"
#include "Services/Worker/CLIWorkerSetup.h"
#include "UI/Skins/UserSkins.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/AgyLogin/AgyLoginPanel.h"
#include "UI/Windows/Onboarding/LocalModelSuitability.h"
#include "UI/Windows/Settings/SettingsAction.h"
#include "UI/Windows/Settings/SettingsRowKit.h"

TARBIK_DEFINE_LOG(lcOnboarding, "OnboardingWizard")

namespace OnboardingDetail {

// The one wizard that may exist. The dialog deletes itself on close, and the QPointer then turns
// null by itself, so show() knows to build a new one and current() returns null in between.
QPointer<OnboardingWizard>& currentWizard() {
    static QPointer<OnboardingWizard> w;
    return w;
}

// Holds the zero-based position in steps_, not a name: reordering or inserting steps changes which
// page a stored number resumes on.
const QString kStepKey = QStringLiteral("onboarding.step");
// Set both by finishing and by the user closing the window early; a program quit leaves it as it
// was.
const QString kCompletedKey = QStringLiteral("onboarding.completed");
// The coding agent's installer, for the user to run by hand, and its page.
const QString kAgyInstallLine = AgyLoginPanel::installCommand();

// Sizes in screen points, like the window's own.
QFont wizardFont(double points, QFont::Weight weight = QFont::Normal) {
    QFont f;
    // Pixels, not typographic points: 13 gives a 13-pixel font whatever the screen's DPI setting,
    // which keeps the text in proportion to the fixed window size.
    f.setPixelSize(int(std::lround(points)));
    f.setWeight(weight);
    return f;
}

// A wrapping label of a fixed width, so it always gets the height its lines need.
QLabel* label(const QString& text, double points, QFont::Weight weight, const QString& css, int width) {
    // Font, style sheet and width have to be in place before heightForWidth() is asked, since the
    // line breaks depend on them. The minimum height taken from it is what stops a layout from
    // squeezing the last lines away. The text is measured once, so a longer text set later is not
    // covered by that height.
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setFont(wizardFont(points, weight));
    if (!css.isEmpty()) l->setStyleSheet(css);
    l->setFixedWidth(width);
    l->setMinimumHeight(l->heightForWidth(width));
    return l;
}

QLabel* pageBody(const QString& text) { return label(text, 13, QFont::Normal, {}, 460); }
QLabel* sectionHint(const QString& text) {
    return label(text, 11, QFont::Normal, QStringLiteral("color: palette(mid);"), 460);
}
QLabel* statusLine(const QString& text, const QString& css = {}) { return label(text, 13, QFont::DemiBold, css, 460); }

QPushButton* smallButton(const QString& title, bool large, std::function<void()> action) {
    auto* b = new QPushButton(title);
    // Buttons inside a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of these instead of the wizard's own forward button.
    b->setAutoDefault(false);
    b->setFont(wizardFont(large ? 14 : 11, large ? QFont::DemiBold : QFont::Normal));
    if (large) b->setMinimumHeight(34);
    // The button is also the connection's context, so the action and whatever it captured go away
    // with the button when its page is replaced.
    QObject::connect(b, &QPushButton::clicked, b, std::move(action));
    return b;
}

QWidget* spacer(int h) {
    auto* w = new QWidget();
    w->setFixedHeight(h);
    // The mark by which PageScroll finds the blank rows it may hide; a spacer without it would
    // keep its height in the tightest layouts.
    w->setProperty("wizardSpacer", true);
    return w;
}

// A page's scroll area that, at the window's own size, draws a tall page's rows closer together
// (smaller gaps, then smaller margins, then without its blank spacers) rather than hiding the last
// lines behind the page's edge; it scrolls only once even the tightest layout does not fit, as on a
// screen smaller than the window.
class PageScroll : public QScrollArea {
public:
    // Borrows both layouts without owning them. They belong to the page widget that page() later
    // hands to this scroll area, so they live as long as that widget does.
    PageScroll(QVBoxLayout* outer, QVBoxLayout* column) : outer_(outer), column_(column) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        // Fitted before the base class handles the resize, so the scroll area works with the
        // spacing already chosen for the new height.
        fitTo(e->size().height() - 2 * frameWidth());
        QScrollArea::resizeEvent(e);
    }

private:
    struct Tightness {
        int spacing, margin;
        bool spacers;
    };
    // Changes the top and bottom margins only; the side margins stay, so the width left for the
    // fixed-width rows does not change. Spacers are shown again as well as hidden, because a
    // later, roomier fit has to bring them back.
    void apply(const Tightness& t) {
        column_->setSpacing(t.spacing);
        const QMargins m = outer_->contentsMargins();
        outer_->setContentsMargins(m.left(), t.margin, m.right(), t.margin);
        for (QWidget* s : widget()->findChildren<QWidget*>())
            if (s->property("wizardSpacer").toBool()) s->setVisible(t.spacers);
    }
    // Tries the layouts from loosest to tightest and stops at the first that fits, so a page that
    // fits as designed keeps its gap of 10. Starting from the loosest every time lets a page open
    // up again when it gets more room. If none fits, the last one stays applied and the area
    // scrolls.
    void fitTo(int room) {
        if (!widget() || room <= 0) return;
        // Ordered by how much they show: with ten gaps between rows, going from spacing 10 to 4
        // gains 60 pixels, dropping the margins from 24 to 8 gains another 32, and only after that
        // do the spacers go. A new entry has to be placed so that the heights keep shrinking.
        static const Tightness steps[] = {{10, 24, true}, {9, 24, true}, {8, 24, true}, {7, 24, true},
                                          {6, 24, true},  {5, 24, true}, {4, 24, true}, {4, 16, true},
                                          {4, 8, true},   {4, 8, false}, {2, 8, false}};
        for (const Tightness& t : steps) {
            apply(t);
            // The height is asked anew after each apply(), since changing the spacing or hiding a
            // spacer makes the layout compute its minimum again.
            if (widget()->minimumSizeHint().height() <= room) return;
        }
    }
    QVBoxLayout* outer_;
    QVBoxLayout* column_;
};

// A page: its emoji and title, then its rows, centred in the window.
QWidget* page(const QString& emoji, const QString& title, const std::vector<QWidget*>& rows) {
    auto* root = new QWidget();
    // The equal stretches above and below the column centre a short page vertically; on a tall one
    // they shrink to nothing.
    auto* outer = new QVBoxLayout(root);
    outer->setContentsMargins(28, 24, 28, 24);
    outer->addStretch(1);
    auto* column = new QVBoxLayout();
    auto* scroll = new PageScroll(outer, column);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setSpacing(10);
    auto* e = label(emoji, 56, QFont::Normal, {}, 460);
    column->addWidget(e, 0, Qt::AlignHCenter);
    column->addWidget(label(title, 17, QFont::DemiBold, {}, 460), 0, Qt::AlignHCenter);
    for (QWidget* w : rows) column->addWidget(w, 0, Qt::AlignHCenter);
    outer->addLayout(column);
    outer->addStretch(1);
    // Handed over last, when the rows and layouts are complete, so the first fitting already
    // measures the whole page.
    scroll->setWidget(root);
    return scroll;
}

// The engines as the page names them: Antigravity without its program's name.
QString engineName(WorkerCLI cli) {
    return cli == WorkerCLI::antigravity ? QStringLiteral("Antigravity") : WorkerCLIs::displayName(cli);
}

// "a Claude Code", "ad Antigravity".
QString toEngine(WorkerCLI cli) {
    const QString name = engineName(cli);
    // Italian puts "ad" before a word starting with the same vowel. The test is for a capital A,
    // so it relies on the display names being capitalised.
    return (name.startsWith(QLatin1Char('A')) ? QStringLiteral("ad ") : QStringLiteral("a ")) + name;
}

QString terminalProgram() {
    // The first program found wins. x-terminal-emulator leads because on Debian-based systems it
    // points to the terminal chosen for the machine; the others are tried by name. An empty result
    // means none is on the PATH.
    for (const char* name : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

}  // namespace OnboardingDetail


OnboardingWizard* OnboardingWizard::current() { return OnboardingDetail::currentWizard().data(); }

// Reuses the open wizard if there is one, in which case the two arguments are ignored and the page
// stays where the user left it. The returned pointer is good only until the dialog closes, so it
// should not be stored as a plain pointer.
OnboardingWizard* OnboardingWizard::show(World* world, QObject* appDelegate) {
    using namespace OnboardingDetail;
    auto& cur = currentWizard();
    if (!cur) cur = new OnboardingWizard(world, appDelegate);
    // A wizard already on screen is only raised, not fitted again, so it is not refitted under the
    // user's hands.
    if (!cur->isVisible()) ScreenFit::fit(cur);
    // Named with its class because this class's own static show() hides the one inherited from
    // QDialog.
    cur->QDialog::show();
    cur->raise();
    cur->activateWindow();
    return cur.data();
}

OnboardingWizard::OnboardingWizard(World* world, QObject* appDelegate)
    : QDialog(nullptr), world_(world), appDel_(appDelegate) {
    using namespace OnboardingDetail;
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Benvenuto in Tarbik"));
    setObjectName(QStringLiteral("onboardingWizard"));
    setFixedSize(580, 540);
    // The size must be set before this line, since rect() gives the half-size subtracted from the
    // screen's centre. availableGeometry() leaves out the panels.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // The order here is the order of the pages and the meaning of the saved step number. The flag
    // decides whether the skip button is shown; the first and last pages have nothing to skip.
    steps_ = {{StepID::welcome, QStringLiteral("Ciao!"), false},
              {StepID::permissions, QStringLiteral("Permessi"), true},
              {StepID::brain, QStringLiteral("Il cervello"), true},
              {StepID::worker, QStringLiteral("Il Worker"), true},
              {StepID::ollama, QStringLiteral("Cervello locale"), true},
              {StepID::done, QStringLiteral("Tutto pronto"), false}};
    // This function and the next have to be set before showStep() at the end of the constructor: a
    // wizard that resumes on step 3 or 4 calls one of them while it builds its very first page.
    checkWorker = [](std::function<void(WorkerCheck)> done) { runWorkerCheck(std::move(done)); };
    machineSuitsLocalModel = [] { return LocalModelSuitability::thisMachineSuits(); };
    // Sees the program's quit before the windows close (closeEvent tells the two apart).
    qApp->installEventFilter(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 20, 0, 16);
    root->setSpacing(0);
    headerTitle_ = new QLabel(this);
    headerTitle_->setFont(wizardFont(20, QFont::Bold));
    headerTitle_->setContentsMargins(24, 0, 24, 0);
    progressLabel_ = new QLabel(this);
    progressLabel_->setFont(wizardFont(11));
    progressLabel_->setStyleSheet(QStringLiteral("color: palette(mid);"));
    progressLabel_->setContentsMargins(24, 2, 24, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Holds one live page at a time. showStep() removes every direct child widget, so nothing
    // permanent may be parented here.
    contentContainer_ = new QWidget(this);
    auto* containerLayout = new QVBoxLayout(contentContainer_);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    root->addWidget(headerTitle_);
    root->addWidget(progressLabel_);
    root->addSpacing(12);
    root->addWidget(line);
    // On a screen smaller than the wizard the step scrolls; the buttons stay in sight under it.
    root->addWidget(ScreenFit::scrollable(contentContainer_, this), 1);
    root->addSpacing(14);
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(24, 0, 24, 0);
    backButton_ = new QPushButton(QStringLiteral("‹ Indietro"), this);
    skipButton_ = new QPushButton(QStringLiteral("Salta"), this);
    nextButton_ = new QPushButton(QStringLiteral("Avanti ›"), this);
    backButton_->setAutoDefault(false);
    skipButton_->setAutoDefault(false);
    // Together with auto-default switched off on the other buttons, this makes Enter move the
    // wizard forward.
    nextButton_->setDefault(true);
    buttons->addWidget(backButton_);
    buttons->addStretch(1);
    buttons->addWidget(skipButton_);
    buttons->addSpacing(10);
    buttons->addWidget(nextButton_);
    root->addLayout(buttons);
    connect(backButton_, &QPushButton::clicked, this, &OnboardingWizard::goBack);
    connect(skipButton_, &QPushButton::clicked, this, &OnboardingWizard::goNext);  // skipping is moving on
    connect(nextButton_, &QPushButton::clicked, this, &OnboardingWizard::goNext);

    // The stored number may come from a different list of steps, so it is brought into range: with
    // six steps, 9 opens the last page and -3 the first.
    const int stored = Defaults::shared().intValue(kStepKey, 0);
    showStep(std::clamp(stored, 0, int(steps_.size()) - 1));
}

OnboardingWizard::~OnboardingWizard() = default;

// Needs no wizard to be open. On any other page there is nothing to do, because the permissions
// page reads the grants afresh whenever it is built.
void OnboardingWizard::permissionsChanged() {
    OnboardingWizard* w = current();
    if (w && w->showing(StepID::permissions)) w->rebuild();
}

// Asynchronous results ask this before redrawing, so a check that ends after the user moved on
// does not rebuild an unrelated page.
bool OnboardingWizard::showing(StepID id) const { return index_ >= 0 && index_ < int(steps_.size()) && steps_[index_].id == id; }

void OnboardingWizard::showStep(int i) {
    using namespace OnboardingDetail;
    // An index outside the list is ignored, which is why goBack() can subtract one without
    // checking: on the first page it asks for -1 and nothing happens.
    if (i < 0 || i >= int(steps_.size())) return;
    index_ = i;
    headerTitle_->setText(steps_[i].title);
    progressLabel_->setText(QStringLiteral("Passo %1 di %2").arg(i + 1).arg(steps_.size()));
    for (QWidget* old : contentContainer_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden at once because deletion waits for the event loop; otherwise the old and the new
        // page would both be visible in the container until then.
        old->hide();
        old->deleteLater();  // it may hold the very button being clicked
    }
    QWidget* p = makePage(steps_[i].id);
    p->setParent(contentContainer_);
    contentContainer_->layout()->addWidget(p);
    // A widget given to a parent that is already visible stays hidden until it is shown
    // explicitly.
    p->show();
    backButton_->setVisible(i != 0);
    skipButton_->setVisible(steps_[i].canSkip);
    nextButton_->setText(i == int(steps_.size()) - 1 ? QStringLiteral("Inizia! 🎉") : QStringLiteral("Avanti ›"));
    nextButton_->setFocus();
    // Saved on every change of page, not just at the end, so that closing, quitting or restarting
    // finds the current page. It is not flushed here; the closing paths and the restart do that.
    Defaults::shared().setInt(kStepKey, i);
}

void OnboardingWizard::goNext() {
    using namespace OnboardingDetail;
    // Any index at or past the last step ends the wizard, so the last page's forward button
    // finishes instead of asking for a page that does not exist.
    if (index_ >= int(steps_.size()) - 1) {
        finish();
        return;
    }
    showStep(index_ + 1);
}

void OnboardingWizard::goBack() { showStep(index_ - 1); }

void OnboardingWizard::finish() {
    using namespace OnboardingDetail;
    // Set before close(), which runs closeEvent() right away; the flag tells it that the settings
    // are already written.
    finished_ = true;
    Defaults& d = Defaults::shared();
    d.setBool(kCompletedKey, true);
    // Back to the first page, so opening the wizard again after finishing starts from the
    // beginning. Closing it early leaves the number alone instead.
    d.setInt(kStepKey, 0);
    d.flush();
    close();
}

// Escape in a QDialog calls reject(), which would merely hide the window. Going through close()
// makes Escape run closeEvent() and delete the dialog like the window's close button.
void OnboardingWizard::reject() { close(); }

bool OnboardingWizard::eventFilter(QObject* watched, QEvent* e) {
    // A filter installed on the application sees the events of other objects too, hence the check
    // on the receiver. The quit event arrives before the windows are asked to close, so the flag
    // is up when closeEvent() reads it.
    if (watched == qApp && e->type() == QEvent::Quit) {
        quitting_ = true;
        // A quit some window refused leaves the program running: a later close is the user's again.
        QTimer::singleShot(0, this, [this] { quitting_ = false; });
    }
    // The event is observed, not consumed: returning true for it would keep the program from
    // quitting.
    return QDialog::eventFilter(watched, e);
}

void OnboardingWizard::closeEvent(QCloseEvent* e) {
    using namespace OnboardingDetail;
    // The user closing it ends the automatic showing at start; the page stays remembered. A quit
    // closes every window before the program ends: that leaves the first start where it was, so the
    // next start resumes on this page.
    if (!finished_ && !quitting_) {
        // The step number is left as showStep() saved it. Someone who closes on "Passo 3 di 6" has
        // completed set and step 2 stored, so the wizard opened by hand later comes back to that
        // third page.
        Defaults::shared().setBool(kCompletedKey, true);
        Defaults::shared().flush();
    }
    // Not the dialog's own handler: it would reject, which closes again.
    e->accept();
}

void OnboardingWizard::send(const char* action) {
    using namespace OnboardingDetail;
    // Without a delegate the request is dropped silently; the buttons can therefore be pressed in
    // a wizard built with none.
    if (appDel_) SettingsAction::send(appDel_, action);
}

void OnboardingWizard::say(const QString& text, double seconds) {
    using namespace OnboardingDetail;
    // The pet speaks the line, so without a world there is nobody to say it and the text is lost.
    if (world_) OwedAnswers::showNow(world_->pet, text, seconds);
}

QWidget* OnboardingWizard::makePage(StepID id) {
    using namespace OnboardingDetail;
    // There is no default case, so a compiler that warns about unhandled enumerators points at a
    // new step lacking a page. The empty widget after the switch keeps the result non-null for
    // showStep(), which uses it unchecked.
    switch (id) {
    case StepID::welcome: return makeWelcomePage();
    case StepID::permissions: return makePermissionsPage();
    case StepID::brain: return makeBrainPage();
    case StepID::worker: return makeWorkerPage();
    case StepID::ollama: return makeOllamaPage();
    case StepID::done: return makeDonePage();
    }
    return new QWidget();
}

QWidget* OnboardingWizard::makeWelcomePage() {
    using namespace OnboardingDetail;
    const QString name = world_ ? world_->personality.name : QStringLiteral("Tarbik");
    std::vector<QWidget*> rows{
        pageBody(QStringLiteral("Vivo sul tuo desktop: cammino, mi arrampico sulle finestre, dormo, sogno e — "
                                "soprattutto — cresco e cambio con te.\n\nSono già attivo e funzionante così com'è: questo "
                                "wizard ti aiuta solo ad attivare, se vuoi, qualche superpotere in più.")),
        spacer(8),
    };
    for (const char* line : {"🔐  Permessi (per arrampicarmi e accorgermi quando sei via)",
                             "🧠  Quanto sveglio vuoi il mio cervello",
                             "🛠️  Il Worker, per farmi fare lavoretti veri sui tuoi file"}) {
        // label() centres its text; these lines form a list, so they are turned back to the left,
        // in a slightly narrower column than the paragraph above them.
        auto* l = label(QString::fromUtf8(line), 13, QFont::Normal, {}, 440);
        l->setAlignment(Qt::AlignLeft);
        rows.push_back(l);
    }
    rows.push_back(sectionHint(QStringLiteral("Puoi saltare tutto e cambiare ogni cosa dopo, dalle Impostazioni.")));
    return page(QStringLiteral("🐰"), QStringLiteral("Ciao, sono ") + name + QStringLiteral("!"), rows);
}

QWidget* OnboardingWizard::makePermissionsPage() {
    using namespace OnboardingDetail;
    bool trusted = false;
    // Asks again on each build instead of trusting a remembered answer, so the button that
    // rebuilds this page picks up a service switched on in the meantime. Without a world or a
    // tracker the permission reads as not granted.
    if (world_ && world_->iconTracker) trusted = world_->iconTracker->recheckAccessibility();
    const auto row = [](const QString& name, const QString& description, QPushButton* button) {
        auto* w = new QWidget();
        w->setFixedWidth(470);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        auto* text = new QVBoxLayout();
        text->setSpacing(1);
        auto* n = new QLabel(name);
        n->setFont(wizardFont(13, QFont::DemiBold));
        auto* d = new QLabel(description);
        d->setFont(wizardFont(11));
        d->setWordWrap(true);
        // Of the row's 470 pixels the text takes 320 and the gap 12, which leaves 138 for the
        // button. The height on the next line is measured for the same 320, so the two numbers
        // must change together.
        d->setFixedWidth(320);
        d->setMinimumHeight(d->heightForWidth(320));
        d->setStyleSheet(QStringLiteral("color: palette(mid);"));
        text->addWidget(n);
        text->addWidget(d);
        h->addLayout(text, 1);
        h->addWidget(button, 0);
        return w;
    };
    const bool calendarGranted =
        CalendarService::shared().authorizationStatus() == CalendarService::Authorization::fullAccess;
    // Copied into the click handlers below, which can then tell that the wizard is gone rather
    // than follow a dead pointer.
    QPointer<OnboardingWizard> self(this);
    // A granted permission reads so; the page is rebuilt when the grant comes back.
    const auto grantButton = [&self](bool granted, const char* action) {
        // The outer lambda borrows self only while the page is built, but the click handler copies
        // it, since it lives as long as the button. The action pointer is kept too, so callers
        // must pass string literals.
        QPushButton* b = smallButton(granted ? QStringLiteral("Concesso ✓") : QStringLiteral("Concedi…"), false,
                                     [self, action] { if (self) self->send(action); });
        // A granted permission leaves its button in place as a label but makes it unclickable, so
        // the same request is not sent twice.
        b->setEnabled(!granted);
        return b;
    };
    const auto grantedMark = [](bool granted) { return granted ? QStringLiteral("  ✅") : QString(); };
    auto* access = grantButton(trusted, "promptAccessibility");
    // There is no privacy page for the Trash on Linux: the button tells how it works instead.
    auto* disk = smallButton(QStringLiteral("Come funziona…"), false, [self] {
        if (self)
            self->say(QStringLiteral("su Linux non serve un permesso: il Cestino lo leggo già (~/.local/share/Trash)"), 5.0);
    });
    auto* calendar = grantButton(calendarGranted, "requestCalendarAccess");
    return page(QStringLiteral("🔐"), QStringLiteral("Permessi"),
                {pageBody(QStringLiteral("Mi servono per vivere bene sul desktop. Sono facoltativi: puoi concederli ora o "
                                         "quando vuoi.")),
                 spacer(6),
                 row(QStringLiteral("🧗  Accessibilità") + grantedMark(trusted),
                     QStringLiteral("per arrampicarmi sulle finestre e accorgermi quando sei via"), access),
                 row(QStringLiteral("🗑️  Accesso al disco"), QStringLiteral("per leggere quanto è pieno il Cestino (opzionale)"),
                     disk),
                 row(QStringLiteral("📅  Calendario") + grantedMark(calendarGranted),
                     QStringLiteral("per tenere d'occhio i tuoi impegni (opzionale)"),
                     calendar),
                 spacer(6),
                 smallButton(QStringLiteral("↻ Verifica di nuovo"), false, [self] { if (self) self->rebuild(); }),
                 spacer(2),
                 sectionHint(QStringLiteral("L'accessibilità si accende col servizio AT-SPI del desktop (in GNOME: "
                                            "Impostazioni → Accessibilità). Se l'hai appena attivata e non la vedo, "
                                            "riavviami: il wizard ripartirà da questo passo.")),
                 smallButton(QStringLiteral("↻ Riavvia Tarbik ora"), false, [self] { if (self) self->relaunchTarbik(); })});
}

void OnboardingWizard::relaunchTarbik() {
    using namespace OnboardingDetail;
    // The program itself by its absolute path and its own arguments, never through a shell. It
    // starts once this one has written its settings, so it resumes on this page.
    const QString program = QCoreApplication::applicationFilePath();
    // Checked before quitting: if the program's file was moved or replaced by something not
    // executable, the pet stays running and asks for a manual restart.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        say(QStringLiteral("riavviami a mano per applicare il permesso 🙏"), 5.0);
        return;
    }
    // The first argument is the program's own name and is passed separately; started as "tarbik
    // --x", only "--x" is handed on.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Uses the application as context and captures plain values, because the wizard may already be
    // deleted when aboutToQuit comes. The flush comes before the successor starts, so the new
    // process reads the step saved by this one.
    connect(qApp, &QCoreApplication::aboutToQuit, qApp, [program, args] {
        Defaults::shared().flush();
        if (!SingleInstance::startSuccessor(program, args))
            qCWarning(lcOnboarding).noquote() << "OnboardingWizard: relaunch failed";
    });
    // This sends the quit event that eventFilter() watches for, so closing the wizard on the way
    // out does not count as the user dismissing it.
    QCoreApplication::quit();
}

QWidget* OnboardingWizard::makeBrainPage() {
    using namespace OnboardingDetail;
    // The cast gives null when there is no world or the router is of another type. The current
    // brain is then "auto", which matches no row, and no radio is checked.
    LLMRouter* router = world_ ? dynamic_cast<LLMRouter*>(world_->services().router.get()) : nullptr;
    const QString currentBrain = router ? rawValue(router->effectiveBackendKind()) : QStringLiteral("auto");
    const bool apple = AppleIntelligenceBackend::availability().isAvailable();
    const bool claude = ClaudeCLIBackend::binaryPath().has_value();
    QPointer<OnboardingWizard> self(this);
    auto* box = new QWidget();
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    // Radio buttons exclude each other by themselves only among siblings of one parent. Each of
    // these goes into a row of its own, so the explicit group is what keeps a single one checked.
    auto* group = new QButtonGroup(box);
    const auto radio = [&](const QString& title, const QString& value) {
        auto* r = new QRadioButton();
        r->setObjectName(value);
        auto* row = new WrappingButtonRow(r, title, box);
        row->titleLabel()->setFont(wizardFont(13));
        row->setFixedWidth(460);
        // The row is placed at its size hint, which a wrapping label computes for another width:
        // it gets the height of all its lines at the width it really has.
        const int textWidth = 460 - r->sizeHint().width() - row->layout()->spacing();
        row->titleLabel()->setMinimumHeight(row->titleLabel()->heightForWidth(textWidth));
        group->addButton(r);
        r->setChecked(value == currentBrain);
        // clicked comes from the user, not from setChecked(), so marking the current brain while
        // building does not send a switch. The value has to be one of those chooseBrain() knows,
        // or the click has no effect.
        connect(r, &QRadioButton::clicked, this, [self, value] { if (self) self->chooseBrain(value); });
        v->addWidget(row);
    };
    // Offered only where it is available, and the recommendation moves with it: the row for "zero"
    // carries the recommended text only when this one is missing.
    if (apple) radio(QStringLiteral("🍎 Apple Intelligence — sul tuo Mac, gratis e privato (consigliato)"), QStringLiteral("apple"));
    radio(apple ? QStringLiteral("🌱 Zero — offline, gratis, immediato")
                : QStringLiteral("🌱 Zero — offline, gratis, immediato (consigliato per iniziare)"),
          QStringLiteral("zero"));
    radio(QStringLiteral("🧠 Cervello potenziato — chat più ricca, imparo ed evolvo (nel cloud, serve la chiave)"),
          QStringLiteral("gemini"));
    if (claude)
        radio(QStringLiteral("🤖 Claude — col tuo piano Claude, usa Claude Code installato sul computer"), QStringLiteral("claudeCLI"));
    radio(QStringLiteral("🏠 Locale privato — sul tuo computer, gratis (vedi passo dopo)"), QStringLiteral("ollama"));
    return page(QStringLiteral("🧠"), QStringLiteral("Quanto sveglio mi vuoi?"),
                {pageBody(QStringLiteral("Scegli il cervello che uso per chiacchierare. Lo cambi quando vuoi.")), spacer(6), box,
                 spacer(6), smallButton(QStringLiteral("🔑 (debug) Chiave Gemini diretta…"), false, [self] {
                     if (!self) return;
                     self->send("showGeminiKeyDialog");
                     // Queued so that the redraw happens after this click has been handled
                     // completely, and guarded again because the wizard may close before it runs.
                     QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
                 })});
}

void OnboardingWizard::chooseBrain(const QString& id) {
    using namespace OnboardingDetail;
    static const QStringList known{QStringLiteral("zero"), QStringLiteral("gemini"), QStringLiteral("ollama"),
                                   QStringLiteral("apple"), QStringLiteral("claudeCLI")};
    // An unknown id or a missing delegate sends nothing, yet the page is rebuilt all the same, so
    // the radio the user clicked falls back to the brain still in use.
    if (appDel_ && known.contains(id)) SettingsAction::send(appDel_, "pickBackend:", id);
    // Rebuilt after the handler ran, so the radios show the brain really in use.
    QPointer<OnboardingWizard> self(this);
    QMetaObject::invokeMethod(this, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
}

// The callback is taken by value and therefore lives in the coroutine for the whole wait. The
// wizard itself is not touched here; the callback has to check whether it still exists.
QCoro::Task<void> OnboardingWizard::runWorkerCheck(std::function<void(WorkerCheck)> done) {
    // All three asked at once; the page waits for the slowest (the strict login check).
    auto agy = CLIWorkerSetup::detectAgyForGate();
    // QCoro tasks start running when they are created, before anyone awaits them. With checks of
    // 2, 5 and 1 seconds the three answers are in after about 5 seconds, not 8; awaiting each call
    // on the spot would add them up.
    auto claude = CLIWorkerSetup::detectAsync(WorkerCLI::claude, true);
    // The local server is only asked when it already runs: setting it up is the next page's business.
    auto localUp = OllamaSetup::isDaemonUp();
    WorkerCheck check;
    check.antigravity = co_await agy;
    check.others.push_back({WorkerCLI::claude, co_await claude});
    // The local engine has three outcomes: no server running leaves it out of the list altogether,
    // a server without models is listed as not ready, and one installed model is enough to make it
    // ready.
    if (co_await localUp) {
        auto models = OllamaSetup::listInstalledModels();
        const QStringList installed = co_await models;
        check.others.push_back({WorkerCLI::ollama, installed.isEmpty() ? WorkerReadiness::notLoggedIn(QStringLiteral("ollama"))
                                                                       : WorkerReadiness::ready(QStringLiteral("ollama"))});
    }
    done(check);
}

QWidget* OnboardingWizard::makeWorkerPage() {
    using namespace OnboardingDetail;
    const QString title = QStringLiteral("Il Worker — lavoretti veri");
    QPointer<OnboardingWizard> self(this);
    // No cached result means either that nothing was asked yet or that the answer is on its way;
    // both show the busy bar. The checking flag separates the two, so leaving the page and coming
    // back during the check does not start a second one.
    if (!workerReadiness_) {
        if (!workerChecking_ && checkWorker) {
            workerChecking_ = true;
            checkWorker([self](WorkerCheck check) {
                if (!self) return;
                // Stored even if the user is on another page by now: the next time this page is
                // built it has its answer at once. Both results are in place before the flag drops
                // and before any redraw.
                self->workerReadiness_ = check.antigravity;
                self->otherEngines_ = std::move(check.others);
                self->workerChecking_ = false;
                // Never inside the build that asked: the page is replaced once this one is shown.
                QMetaObject::invokeMethod(
                    self, [self] { if (self && self->showing(StepID::worker)) self->rebuild(); }, Qt::QueuedConnection);
            });
        }
        auto* bar = new QProgressBar();
        // A range from 0 to 0 turns the bar into a moving busy indicator, as there is no progress
        // to measure.
        bar->setRange(0, 0);
        bar->setFixedWidth(120);
        return page(QStringLiteral("🛠️"), title, {pageBody(QStringLiteral("Controllo se Antigravity è installato…")), bar});
    }
    std::vector<QWidget*> rows{
        pageBody(QStringLiteral("Con il Worker posso leggere e scrivere documenti veri sui tuoi file (PDF, Word, testo…). "
                                "Uso Antigravity, un motore di lavoro che si attiva una volta sola.")),
        spacer(6),
    };
    // A ready engine to switch to comes first: it is what makes the first job work right away.
    std::vector<QWidget*> engines;
    // The rows are built once and inserted in one of two places, before or after the status of the
    // main engine, depending on the result. Both insertions test the same value, so the widgets
    // are added exactly once.
    const bool offersAnother = appendEngineRows(engines);
    if (offersAnother) rows.insert(rows.end(), engines.begin(), engines.end());
    switch (workerReadiness_->kind) {
    case WorkerReadiness::Kind::ready:
        rows.push_back(statusLine(QStringLiteral("✅ Antigravity è pronto! Posso già mettermi al lavoro."),
                                  QStringLiteral("color: #34c759;")));
        break;
    case WorkerReadiness::Kind::notLoggedIn:
        rows.push_back(statusLine(QStringLiteral("🔑 Installato! Manca solo l'accesso col tuo Google.")));
        rows.push_back(smallButton(QStringLiteral("🔓 Accedi con Google"), true, [self] { if (self) self->presentAgyLoginPanel(); }));
        rows.push_back(sectionHint(QStringLiteral("Apro il browser: accedi col tuo account Google, copia il codice che ti dà "
                                                  "e incollalo qui in Tarbik.")));
        rows.push_back(smallButton(QStringLiteral("Preferisci farlo a mano? (Terminale)"), false, [self] {
            if (!self) return;
            self->copyAndOpenTerminal(QStringLiteral("agy"));
            self->say(QStringLiteral("incolla `agy` nel Terminale e segui le istruzioni per attivarlo"), 6.0);
            // Dropping the cached result is what makes the rebuild below start a new check instead
            // of drawing the same state again.
            self->workerReadiness_.reset();
            self->rebuild();
        }));
        break;
    case WorkerReadiness::Kind::needsNode:
        rows.push_back(statusLine(QStringLiteral("⚙️ Manca Node.js (serve solo per altri motori).")));
        break;
    case WorkerReadiness::Kind::notInstalled:
        rows.push_back(statusLine(QStringLiteral("Non ce l'hai ancora — ecco come installarlo.")));
        rows.push_back(smallButton(QStringLiteral("⬇️ Installa e attiva"), true, [self] { if (self) self->presentAgyLoginPanel(); }));
        // Downloaded code never runs unseen: the panel shows the installer and waits for the user's go.
        rows.push_back(sectionHint(QStringLiteral("Scarico l'installer ufficiale e te lo mostro: parte solo quando premi "
                                                  "«Installa ▶️». Poi apro il browser per l'accesso Google. Niente Terminale.")));
        rows.push_back(smallButton(QStringLiteral("Preferisci farlo a mano? (Terminale)"), false, [self] {
            if (!self) return;
            self->copyAndOpenTerminal(kAgyInstallLine);
            self->say(QStringLiteral("ho copiato il comando + aperto il Terminale: incolla e premi Invio"), 6.0);
        }));
        break;
    }
    if (!offersAnother) rows.insert(rows.end(), engines.begin(), engines.end());
    rows.push_back(sectionHint(QStringLiteral("È opzionale: puoi saltarlo e attivarlo dopo da Impostazioni → Worker.")));
    return page(QStringLiteral("🛠️"), title, rows);
}

// Needs workerReadiness_ to hold a value, as it is read without a test. Returns true only when it
// added buttons for switching engine; the caller then puts these rows on top. If Antigravity is
// chosen but not logged in and Claude is ready, the page names the ready engine, warns that jobs
// go to one that is not, and offers the switch.
bool OnboardingWizard::appendEngineRows(std::vector<QWidget*>& rows) {
    using namespace OnboardingDetail;
    // A job goes to the engine chosen in the settings (Antigravity until one is chosen): say which
    // engines could take it, and offer a ready one when that engine cannot.
    std::vector<std::pair<WorkerCLI, WorkerReadiness>> engines{{WorkerCLI::antigravity, *workerReadiness_}};
    engines.insert(engines.end(), otherEngines_.begin(), otherEngines_.end());
    QStringList readyNames;
    std::vector<WorkerCLI> ready;
    for (const auto& [cli, readiness] : engines)
        if (readiness.isReady()) {
            ready.push_back(cli);
            readyNames << engineName(cli);
        }
    const WorkerCLI chosen = world_ ? world_->workerDefaultCLI() : WorkerCLI::antigravity;
    // A chosen engine that is not in the list, such as the local one while its server is down,
    // counts as not ready, and the user is offered the ones that are.
    const bool chosenReady = std::find(ready.begin(), ready.end(), chosen) != ready.end();
    // Antigravity ready and chosen: its own line already says all.
    if (chosenReady && ready.size() == 1 && chosen == WorkerCLI::antigravity) return false;
    rows.push_back(spacer(4));
    // With no engine ready there is nothing to switch to, so the page only says that jobs cannot
    // start and the main engine's own rows keep their place above.
    if (ready.empty()) {
        rows.push_back(pageBody(QStringLiteral("Per ora nessun motore di lavoro è pronto: finché non ne attivi uno, i tuoi "
                                               "«lavora: …» non possono partire.")));
        return false;
    }
    rows.push_back(pageBody((ready.size() == 1 ? QStringLiteral("Motore pronto: ") : QStringLiteral("Motori pronti: ")) +
                            readyNames.join(QStringLiteral(", ")) + QLatin1Char('.')));
    if (chosenReady) {
        rows.push_back(sectionHint(QStringLiteral("I tuoi «lavora: …» vanno ") + toEngine(chosen) + QLatin1Char('.')));
        return false;
    }
    rows.push_back(statusLine(QStringLiteral("⚠️ I tuoi «lavora: …» ora vanno ") + toEngine(chosen) +
                              QStringLiteral(", che non è pronto.")));
    QPointer<OnboardingWizard> self(this);
    for (WorkerCLI cli : ready) {
        // Computed here and copied into the handler, so the button keeps its own engine after the
        // loop and this function have ended.
        const QString raw = WorkerCLIs::rawValue(cli);
        rows.push_back(smallButton(QStringLiteral("Usa ") + engineName(cli) + QStringLiteral(" per i lavori"), true, [self, raw] {
            if (!self || !self->appDel_) return;
            SettingsAction::send(self->appDel_, "pickWorkerCLI:", raw);
            // Rebuilt after the handler ran, so the page shows the engine really chosen.
            QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
        }));
    }
    rows.push_back(spacer(8));
    return true;
}

void OnboardingWizard::presentAgyLoginPanel() {
    using namespace OnboardingDetail;
    QPointer<OnboardingWizard> self(this);
    // The path the last check found; looking the program up again would block this thread.
    const QString known = workerReadiness_ && !workerReadiness_->binary.isEmpty() ? workerReadiness_->binary
                                                                                  : QStringLiteral("agy");
    // The panel can outlast the wizard, so the callback checks first. A successful login is taken
    // at its word and stored as ready without another check; any other outcome clears the result.
    AgyLoginPanel::present(world_, [self, known](bool loggedIn) {
        if (!self) return;
        // Logged in: ready. Otherwise the page checks again when it is next built.
        if (loggedIn) self->workerReadiness_ = WorkerReadiness::ready(known);
        else self->workerReadiness_.reset();
        QMetaObject::invokeMethod(
            self, [self] { if (self && self->showing(StepID::worker)) self->rebuild(); }, Qt::QueuedConnection);
    });
}

void OnboardingWizard::copyAndOpenTerminal(const QString& text) {
    using namespace OnboardingDetail;
    // The text is only placed on the clipboard, and the terminal starts with no arguments: nothing
    // runs until the user pastes it. Without a terminal program the copied text is still there to
    // use.
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
    const QString terminal = terminalProgram();
    if (!terminal.isEmpty()) QProcess::startDetached(terminal, {});
}

QWidget* OnboardingWizard::makeOllamaPage() {
    using namespace OnboardingDetail;
    const QString emoji = QStringLiteral("🧠"), title = QStringLiteral("Cervello locale (opzionale)");
    // An unset function counts as an unsuitable machine, so the page then advises against the
    // download instead of offering it.
    if (!(machineSuitsLocalModel && machineSuitsLocalModel()))
        return page(emoji, title,
                    {pageBody(QStringLiteral("Il cervello locale dà il meglio su computer con almeno 16 GB di RAM e 8 "
                                             "processori. Il tuo ne ha meno: qui sarebbe lento e pesante, quindi te lo "
                                             "sconsiglio. Puoi sempre attivarlo dopo da Impostazioni → Cervello.")),
                     sectionHint(QStringLiteral("Premi “Avanti” per saltare questo passo."))});
    QPointer<OnboardingWizard> self(this);
    std::vector<QWidget*> rows{
        pageBody(QStringLiteral("Il tuo computer ce la fa — perfetto! 🎉 Posso ospitare gemma4, un cervello locale "
                                "potente: chiacchiere ricche, gratis e 100% private (niente internet, niente costi).")),
        spacer(6),
    };
    // Borrows the rows by reference and is called only while the page is built. It closes the two
    // states that wait for a decision; the busy ones do without it.
    const auto tail = [&] {
        rows.push_back(sectionHint(QStringLiteral("È opzionale: puoi saltarlo e attivarlo dopo dalle Impostazioni.")));
        rows.push_back(smallButton(QStringLiteral("→ Salta, non scaricare ora"), false, [self] { if (self) self->goNext(); }));
    };
    // Has to be tested before the status: during a download the old status is still stored and
    // would bring back the download button.
    if (ollamaPulling_) {
        auto* l = pageBody(QStringLiteral("Scarico gemma4…"));
        auto* bar = new QProgressBar();
        bar->setFixedWidth(380);
        bar->setRange(0, 0);
        // The progress callback writes to whichever label and bar were stored last. Coming back to
        // this page during a download makes new ones, and the bar looks busy until the next report
        // gives it a range.
        ollamaProgressLabel_ = l;
        ollamaProgressBar_ = bar;
        rows.insert(rows.end(), {l, bar, sectionHint(QStringLiteral("≈9,6 GB: ci vuole un po'. Puoi continuare a usare Tarbik intanto."))});
    } else if (!ollamaStatus_) {
        startOllamaCheck();
        auto* bar = new QProgressBar();
        bar->setRange(0, 0);
        bar->setFixedWidth(120);
        rows.insert(rows.end(), {pageBody(QStringLiteral("Controllo…")), bar});
    } else if (ollamaStatus_->kind == OllamaStatus::Kind::notInstalled) {
        rows.push_back(statusLine(QStringLiteral("Prima serve Ollama, il motore che fa girare gemma4.")));
        // Its official installer is shown for the user to run; the pet runs no downloaded code.
        rows.push_back(smallButton(QStringLiteral("⬇️ Come installare Ollama"), true, [self] {
            if (self) self->send("presentOllamaInstallDialog");
        }));
        rows.push_back(sectionHint(QStringLiteral("Ti mostro il comando ufficiale e la pagina di ollama.com: lo installi "
                                                  "tu, poi torna qui.")));
        tail();
    } else {
        rows.push_back(smallButton(QStringLiteral("⬇️ Scarica gemma4 (≈9,6 GB)"), true, [self] { if (self) self->downloadGemma4(); }));
        rows.push_back(sectionHint(QStringLiteral("Lo imposto io come tuo cervello locale appena finisce.")));
        tail();
    }
    return page(emoji, title, rows);
}

void OnboardingWizard::startOllamaCheck() {
    using namespace OnboardingDetail;
    // One check at a time: the page calls this on every build without a status, and the flag stays
    // up until runOllamaCheck() has stored its answer.
    if (ollamaChecking_) return;
    ollamaChecking_ = true;
    const QPointer<OnboardingWizard> me(this);
    runOllamaCheck(me);
}

QCoro::Task<void> OnboardingWizard::runOllamaCheck(QPointer<OnboardingWizard> self) {
    using namespace OnboardingDetail;
    // Each awaited task is held in a named variable for the whole wait.
    auto check = OllamaSetup::status();
    const OllamaStatus status = co_await check;
    // The wizard may have been closed during the wait. The pointer was copied into the coroutine,
    // so it can be tested before any member is touched.
    if (!self) co_return;
    self->ollamaStatus_ = status;
    self->ollamaChecking_ = false;
    // The status is stored in any case, so a user who left gets the finished page on returning;
    // the redraw is needed only if the page is still in view.
    if (self->showing(StepID::ollama)) self->rebuild();
}

void OnboardingWizard::downloadGemma4() {
    using namespace OnboardingDetail;
    // Raised before the rebuild, so the redrawn page replaces the download button with the label
    // and bar, which exist before the first progress report can arrive.
    ollamaPulling_ = true;
    rebuild();
    const QPointer<OnboardingWizard> me(this);
    runGemmaDownload(me);
}

QCoro::Task<void> OnboardingWizard::runGemmaDownload(QPointer<OnboardingWizard> self) {
    using namespace OnboardingDetail;
    auto up = OllamaSetup::isDaemonUp();
    // The server is started only when it does not answer already; the pull below goes through it
    // either way.
    if (!co_await up) {
        auto start = OllamaSetup::startDaemon();
        co_await start;
    }
    auto pull = OllamaSetup::pullModel(QStringLiteral("gemma4"), [self](const OllamaPullProgress& p) {
        if (!self || !self->ollamaProgressLabel_ || !self->ollamaProgressBar_) return;
        // Reports without sizes show their status text alone. A total below 1 is refused here
        // because the next lines divide by it.
        if (!p.total || *p.total < 1 || !p.completed) {
            self->ollamaProgressLabel_->setText(QStringLiteral("gemma4: ") + p.status);
            return;
        }
        // Thousandths instead of bytes, because the bar counts in int and 9.6 billion bytes would
        // not fit. At 2,400,000,000 of 9,600,000,000 the bar stands at 250 and the label reads
        // "2289 / 9155 MB".
        self->ollamaProgressBar_->setRange(0, 1000);
        self->ollamaProgressBar_->setValue(int(1000.0 * double(*p.completed) / double(*p.total)));
        self->ollamaProgressLabel_->setText(QString::asprintf("Scarico gemma4… %.0f / %.0f MB", *p.completed / 1048576.0,
                                                              *p.total / 1048576.0));
    });
    const bool ok = co_await pull;
    if (!self) co_return;
    self->ollamaPulling_ = false;
    // The status from before the download is dropped, so the next build of the page checks the
    // installation again.
    self->ollamaStatus_.reset();
    if (ok) {
        Defaults::shared().setString(QStringLiteral("Ollama.model"), QStringLiteral("gemma4"));
        // Sent after the model name is stored, so the setting is already there when the switch is
        // handled. A failed download reaches neither line and leaves the current brain alone.
        self->send("setBackendOllama");
        // The switch runs once this turn of the event loop is over and says its own line: the
        // wizard's line is queued behind the switch and follows that line instead of being
        // replaced by it before it was ever drawn.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self && self->world_)
                    self->world_->pet.showBubbleAfterCurrent(QStringLiteral("gemma4 è pronto: ora sono intelligentissimo 🧠"),
                                                             4.0);
            },
            Qt::QueuedConnection);
    } else {
        // Said without queuing, as no switch runs in this case whose own line could replace it.
        self->say(QStringLiteral("download gemma4 non riuscito, riprova"), 4.0);
    }
    if (self->showing(StepID::ollama)) self->rebuild();
}

QWidget* OnboardingWizard::makeDonePage() {
    using namespace OnboardingDetail;
    // Where the settings are depends on the desktop: without a notification area there is no icon
    // to click, but the status panel's key always works.
    const QString where =
        QSystemTrayIcon::isSystemTrayAvailable()
            ? QStringLiteral("nel menu dell'icona di Tarbik → ⚙️ Impostazioni (oppure nel pannello di stato, che apri "
                             "con Ctrl+Alt+P)")
            : QStringLiteral("in ⚙️ Impostazioni, nel pannello di stato che apri con Ctrl+Alt+P");
    // Only the skins this copy really has are promised.
    QStringList names;
    // Different skin ids can share a display name, and each name is listed once. The order is that
    // of the choosable skins, which decides the three that get named below.
    for (const QString& id : UserSkins::choosableSkins()) {
        const QString name = SettingsRowKit::skinDisplayName(id);
        if (!names.contains(name)) names << name;
    }
    QString looks;
    // Three wordings: with no skins the text speaks of the built-in looks; up to three names are
    // all listed; with five the first three appear followed by an ellipsis.
    if (names.isEmpty())
        looks = QStringLiteral("🎨 E se vuoi cambiarmi faccia: in Impostazioni → Aspetto puoi darmi l'aspetto di uno dei 17 "
                               "regni, una SKIN disegnata da te (una cartella, uno .zip o un .tarbikskin) oppure "
                               "lasciarmi seguire il regno del mio DNA. Scegli quando ti va.");
    else
        looks = QStringLiteral("🎨 E se vuoi cambiarmi faccia: in Impostazioni → Aspetto puoi darmi una SKIN (") +
                (names.size() > 3 ? names.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral("…")
                                  : names.join(QStringLiteral(", "))) +
                QStringLiteral(", o una disegnata da te) oppure lasciarmi seguire il regno del mio DNA. Sono disponibili "
                               "da subito — scegli quando ti va.");
    return page(QStringLiteral("🎉"), QStringLiteral("Tutto pronto!"),
                {pageBody(QStringLiteral("Da qui in poi pensa a me io: cresco da solo mentre usi il computer. Trovi tutte le "
                                         "opzioni — cervello, worker, voce, accessori — ") +
                          where + QLatin1Char('.')),
                 pageBody(looks),
                 sectionHint(QStringLiteral("Vuoi rivedere questa procedura? Impostazioni → Avanzate → “Rifai il primo "
                                            "avvio”."))});
}
