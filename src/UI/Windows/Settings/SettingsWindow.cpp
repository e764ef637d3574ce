/*
 * Keeps one settings window, shows the section picked in its sidebar, and replaces that section's
 * whole column whenever something it displays changes. A sidebar row becomes
 * `selectedSectionIndex_`, from which showSection builds a fresh column through viewForSection.
 * Palette changes, the location switch, brain backups and a new local model list all end in that
 * same rebuild. Opening a section, unlike rebuilding it, may also start a background query to the
 * local model server. The answer line floats above the column and survives rebuilds.
 */
#include "UI/Windows/Settings/SettingsWindow.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Brain/Ollama/OllamaBackend.h"
#include "Brain/Ollama/OllamaSetup.h"
#include "Core/Moves/HidingHush.h"
#include "Core/Pet/OwedAnswers.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Services/RealWorld/PetLocation.h"
#include "Services/Worker/WorkerModelCatalog.h"
#include "Storage/BrainSnapshot.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/Windows/ScreenFit.h"
#include "UI/Windows/WindowFront.h"
#include "UI/Windows/Settings/SettingsTabs.h"

namespace SettingsWindowDetail {
// The pointer clears itself when the window is destroyed, which happens on close, so `current()`
// then gives null and `show()` makes a new window. It is returned by reference so that `show()`
// can store into it.
QPointer<SettingsWindow>& currentWindow() {
    static QPointer<SettingsWindow> w;
    return w;
}

// A section's picture when the program ships none: its emoji, drawn at icon size.
QIcon emojiIcon(const QString& emoji) {
    QPixmap pm(44, 44);
    // A new pixmap starts with undefined pixels, so it must be cleared before the emoji is drawn.
    // Its 44 pixels are twice the sidebar's icon size of 22.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f;
    f.setPixelSize(32);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, emoji);
    p.end();
    return QIcon(pm);
}

QColor contentBackground() {
    if (DesignKit::currentPalette() == DesignKit::Palette::vetroScuro) return QColor::fromRgbF(0.075, 0.075, 0.075);
    return QApplication::palette().color(QPalette::Window);
}

// Outside the dark glass palette the sidebar is set off from the window colour: 15% brighter in
// dark appearance, about 4% darker in light. `lighter` multiplies the brightness, so a pure black
// base would stay black.
QColor sidebarBackground() {
    if (DesignKit::currentPalette() == DesignKit::Palette::vetroScuro) return QColor::fromRgbF(0.11, 0.11, 0.12);
    const QColor base = QApplication::palette().color(QPalette::Window);
    return DesignKit::isDarkAppearance() ? base.lighter(115) : base.darker(104);
}
}  // namespace SettingsWindowDetail

// The position in this list is the sidebar row, the value of `selectedSectionIndex_` and the case
// number in viewForSection, so a section added or moved here must be added or moved there too.
// `iconAsset` also serves as the section's identity in the comparisons with "cervello", "worker"
// and "avanzate".
const std::vector<SettingsWindow::Section>& SettingsWindow::sections() {
    static const std::vector<Section> list = {
        {QStringLiteral("Identità"), QStringLiteral("identita"), QStringLiteral("👤")},
        {QStringLiteral("Cervello"), QStringLiteral("cervello"), QStringLiteral("🧠")},
        {QStringLiteral("Worker"), QStringLiteral("worker"), QStringLiteral("🛠️")},
        {QStringLiteral("Crescita"), QStringLiteral("crescita"), QStringLiteral("🌱")},
        {QStringLiteral("Aspetto"), QStringLiteral("aspetto"), QStringLiteral("🎨")},
        {QStringLiteral("Voce"), QStringLiteral("voce"), QStringLiteral("🔊")},
        {QStringLiteral("Memoria"), QStringLiteral("memoria"), QStringLiteral("💾")},
        {QStringLiteral("Comportamento"), QStringLiteral("comportamento"), QStringLiteral("⚙️")},
        {QStringLiteral("Avanzate"), QStringLiteral("avanzate"), QStringLiteral("🎛️")},
    };
    return list;
}

SettingsWindow* SettingsWindow::current() { return SettingsWindowDetail::currentWindow().data(); }

SettingsWindow* SettingsWindow::show(World* world, QObject* appDelegate) {
    auto& cur = SettingsWindowDetail::currentWindow();
    // An open window keeps the world and handler object it was created with; the arguments count
    // only when a new one is made.
    if (!cur) cur = new SettingsWindow(world, appDelegate);
    if (!cur->isVisible()) ScreenFit::fit(cur);
    WindowFront::present(cur);
    cur->sectionOpened();
    return cur.data();
}

void SettingsWindow::reloadCurrent() {
    if (SettingsWindow* w = current()) w->reloadTabs();
}

SettingsWindow::SettingsWindow(World* world, QObject* appDelegate)
    : QWidget(nullptr, Qt::Window), world_(world), appDel_(appDelegate) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("⚙️ Impostazioni · tarbik"));
    setObjectName(QStringLiteral("settingsWindow"));
    resize(780, 560);
    setMinimumSize(640, 420);
    // The centring uses the size set by `resize` above, so it has to come after it. On a free area
    // of 1440 × 900 at the origin the centres are (719, 449) and (389, 279), which puts the window
    // at (330, 170).
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Selecting the first row in here builds no column, because row 0 already equals
    // `selectedSectionIndex_`. The first column comes from applyPalette at the end of the
    // constructor.
    buildSidebar();
    root->addWidget(sidebar_);
    contentBG_ = new RoundedPanelView(this);
    contentBG_->setCornerRadius(0);
    contentBG_->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = SettingsWindowDetail::contentBackground();
        v.borderWidth = 0;
    };
    auto* bgLayout = new QVBoxLayout(contentBG_);
    bgLayout->setContentsMargins(0, 0, 0, 0);
    contentContainer_ = new QWidget(contentBG_);
    auto* containerLayout = new QVBoxLayout(contentContainer_);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    bgLayout->addWidget(contentContainer_);
    root->addWidget(contentBG_, 1);
    // Over the top of the section, outside what a rebuild replaces and outside the layout: a line
    // that comes while the user is clicking must not push the rows down under the pointer.
    answerLine_ = new QLabel(contentBG_);
    answerLine_->setObjectName(QStringLiteral("settingsAnswer"));
    answerLine_->setWordWrap(true);
    answerLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answerLine_->hide();
    // The answer line is in no layout, so it has to be placed again by hand each time this panel
    // changes size.
    contentBG_->installEventFilter(this);
    answerTimer_ = new QTimer(this);
    answerTimer_->setSingleShot(true);
    connect(answerTimer_, &QTimer::timeout, answerLine_, &QWidget::hide);

    connect(&DesignKit::Notifier::shared(), &DesignKit::Notifier::paletteChanged, this, &SettingsWindow::applyPalette);
    // What changes while the window is open shows in it at once: the place's sharing turned on or
    // off from the chat, a brain backup made by a button or in the background (counted in "Avanzate").
    connect(&Defaults::shared(), &Defaults::changed, this, [this](const QString& key) {
        // Only this key causes a rebuild. Reacting to all of them would replace the column after
        // each switch the user flips in it.
        if (key == QLatin1String(PetLocation::shareWithBrainKey)) reloadTabs();
    });
    connect(&BrainSnapshot::events(), &BrainSnapshotEvents::changed, this, [this] {
        if (selectedSectionIndex_ >= 0 && selectedSectionIndex_ < int(sections().size()) &&
            sections()[size_t(selectedSectionIndex_)].iconAsset == QLatin1String("avanzate"))
            reloadTabs();
    });
    // Must come after the sidebar, the content panel and the answer line exist, as it uses all
    // three without checking. It also builds the first column.
    applyPalette();
    SettingsRowKit::guardWheel(this);
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::buildSidebar() {
    sidebar_ = new QListWidget(this);
    sidebar_->setFixedWidth(210);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setIconSize(QSize(22, 22));
    sidebar_->setSpacing(1);
    QFont f;
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    for (const Section& s : sections()) {
        const QString asset = QStringLiteral(":/settings/%1.png").arg(s.iconAsset);
        const QIcon icon = QFile::exists(asset) ? QIcon(asset) : SettingsWindowDetail::emojiIcon(s.fallbackEmoji);
        auto* item = new QListWidgetItem(icon, s.title, sidebar_);
        item->setSizeHint(QSize(180, 32));
        item->setFont(f);
    }
    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means the list has no current item. Ignoring the row already selected keeps the
        // constructor's first selection from building a section too early.
        if (row < 0 || row >= int(sections().size()) || row == selectedSectionIndex_) return;
        selectedSectionIndex_ = row;
        showSection();
        sectionOpened();
    });
    sidebar_->setCurrentRow(0);
}

void SettingsWindow::selectSection(int index) {
    if (index < 0 || index >= int(sections().size())) return;
    // Goes through the sidebar so that its row signal does the rest. Choosing the row already
    // selected emits nothing, so it does not rebuild the section; reloadTabs does.
    sidebar_->setCurrentRow(index);
}

// The caller owns the returned view, which showSection either places in the container or deletes.
// For an unknown index the result is a plain widget and not a scroll area, which is why `content_`
// can be null.
QWidget* SettingsWindow::viewForSection(int index) const {
    const SettingsTabContext ctx{world_, appDel_};
    switch (index) {
    case 0: return SettingsTabs::makeTabIdentita(ctx);
    case 1: return SettingsTabs::makeTabCervello(ctx);
    case 2: return SettingsTabs::makeTabWorker(ctx);
    case 3: return SettingsTabs::makeTabCrescita(ctx);
    case 4: return SettingsTabs::makeTabAspetto(ctx);
    case 5: return SettingsTabs::makeTabVoce(ctx);
    case 6: return SettingsTabs::makeTabMemoria(ctx);
    case 7: return SettingsTabs::makeTabComportamento(ctx);
    case 8: return SettingsTabs::makeTabAvanzate(ctx);
    default: return new QWidget();
    }
}

// The order matters: the new column is built first, then focus and scroll position are read from
// the old one, and only then does `content_` change to the new one.
void SettingsWindow::showSection() {
    QWidget* view = viewForSection(selectedSectionIndex_);
    if (!contentContainer_) {
        delete view;
        return;
    }
    // A rebuild keeps the keyboard on the same control of the new column (built the same way).
    int focusedAt = -1;
    // The "section" property tells a rebuild from a move to another section. Focus, like the
    // scroll position below, carries over only for a rebuild.
    if (content_ && content_->property("section").toInt() == selectedSectionIndex_) {
        const QList<QWidget*> old = content_->findChildren<QWidget*>();
        // Gives -1 when the focus is outside the old column, and then no focus is moved. Otherwise
        // the position is reused: widget 12 of the old column hands over to widget 12 of the new
        // one.
        focusedAt = int(old.indexOf(QApplication::focusWidget()));
    }
    // The old column may hold the very control whose handler asked for this rebuild.
    for (QWidget* old : contentContainer_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so without hiding, the old column would share the
        // container with the new one until then.
        old->hide();
        old->deleteLater();
    }
    int scrollBack = 0;
    if (content_ && content_->property("section").toInt() == selectedSectionIndex_)
        scrollBack = content_->verticalScrollBar() ? content_->verticalScrollBar()->value() : 0;
    content_ = qobject_cast<QScrollArea*>(view);
    view->setParent(contentContainer_);
    view->setProperty("section", selectedSectionIndex_);
    contentContainer_->layout()->addWidget(view);
    view->show();
    if (content_ && scrollBack > 0) {
        // A column just added has not been laid out, so its scroll bar may still have a range of
        // 0, and `setValue` would cut a position of 300 down to 0. Sizing the contents first gives
        // the bar its range.
        content_->widget()->adjustSize();
        content_->verticalScrollBar()->setValue(scrollBack);
    }
    if (content_ && focusedAt >= 0) {
        const QList<QWidget*> fresh = content_->findChildren<QWidget*>();
        // The new column can hold fewer widgets than the old one, for instance after a list got
        // shorter.
        if (focusedAt < fresh.size()) fresh[focusedAt]->setFocus(Qt::OtherFocusReason);
    }
}

bool SettingsWindow::brainSectionShown() const {
    return selectedSectionIndex_ >= 0 && selectedSectionIndex_ < int(sections().size()) &&
           sections()[size_t(selectedSectionIndex_)].iconAsset == QLatin1String("cervello");
}

bool SettingsWindow::localModelsSectionShown() const {
    return brainSectionShown() || (selectedSectionIndex_ >= 0 && selectedSectionIndex_ < int(sections().size()) &&
                                   sections()[size_t(selectedSectionIndex_)].iconAsset == QLatin1String("worker"));
}

// Called when the user opens a section and not from reloadTabs. That separation prevents a loop,
// because relistLocalModels itself ends in reloadTabs.
void SettingsWindow::sectionOpened() {
    if (localModelsSectionShown()) relistLocalModels();
}

QCoro::Task<void> SettingsWindow::relistLocalModels() {
    // Opened again while the server is being asked: the answer under way may predate the server,
    // so it is asked once more after it.
    if (relistingLocalModels_) {
        // However many openings arrive during one query, they set the same flag and lead to a
        // single further query.
        relistAgain_ = true;
        co_return;
    }
    relistingLocalModels_ = true;
    // The window may be closed and destroyed while the query is suspended. This guard must be
    // checked after each wait, before any member is touched.
    QPointer<SettingsWindow> self(this);
    QStringList models;
    do {
        // Cleared before asking, so that a request arriving during the wait is still seen by the
        // loop condition.
        relistAgain_ = false;
        // Named before awaiting: this compiler can destroy a temporary of an awaiting expression twice,
        // and the one crash met here (under load, not met again) pointed that way.
        auto listTask = OllamaSetup::listInstalledModels();
        models = co_await listTask;
        if (!self) co_return;
    } while (relistAgain_);
    relistingLocalModels_ = false;
    // The worker's local engine is installed when the server answers with models, not otherwise.
    const std::optional<bool> engineBefore = WorkerModelCatalog::installed(WorkerCLI::ollama);
    WorkerModelCatalog::noteLocalModels(models);
    // No answer reads as an empty list: it could be a server that is down as well as one without
    // models, so only a list the server gave replaces the one shown.
    const bool newList = !models.isEmpty() && models != OllamaBackend::cachedInstalledModels();
    if (newList) OllamaBackend::setCachedInstalledModels(std::move(models));
    // The engine state is compared as well as the list, since its title can change while the
    // cached list stays. The section is checked now because the user may have moved elsewhere
    // during the wait.
    if ((newList || WorkerModelCatalog::installed(WorkerCLI::ollama) != engineBefore) && localModelsSectionShown())
        reloadTabs();
}

void SettingsWindow::reloadTabs() {
    if (selectedSectionIndex_ < 0 || selectedSectionIndex_ >= int(sections().size())) return;
    showSection();
    // Setting the row here only brings the sidebar in line; blocking its signals keeps that from
    // counting as a choice by the user.
    QSignalBlocker block(sidebar_);
    sidebar_->setCurrentRow(selectedSectionIndex_);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == contentBG_ && event->type() == QEvent::Resize) placeAnswer();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::placeAnswer() {
    // Leaves 24 points on each side: a panel 570 wide gives a line of 522. The lower bound stops a
    // very narrow panel from giving a negative width.
    const int width = std::max(0, contentBG_->width() - 2 * 24);
    answerLine_->ensurePolished();  // its style sheet's padding counts in its height
    answerLine_->setGeometry(24, 12, width, answerLine_->heightForWidth(width));
    answerLine_->raise();
}

void SettingsWindow::showAnswer(const QString& text, double seconds) {
    answerLine_->setText(text);
    // Placed after the text is set, because the height depends on how the text wraps.
    placeAnswer();
    answerLine_->show();
    // Longer than in the balloon, which the user's eyes were not on; a waiting line goes once
    // its outcome replaces it.
    answerTimer_->start(int(std::clamp(seconds, 10.0, 60.0) * 1000));
}

QString SettingsWindow::shownAnswer() const { return answerLine_->isVisible() ? answerLine_->text() : QString(); }

bool SettingsWindow::takeHeldAnswers(World& world) {
    SettingsWindow* w = current();
    Pet& pet = world.pet;
    // A minimised window still counts as visible in Qt, so it is tested separately. On any of
    // these conditions the queue is left untouched for the pet.
    if (pet.bubbleQueue.empty() || !HidingHush::active(pet) || !w || !w->isVisible() || w->isMinimized()) return false;
    for (const SpeechBubble& b : pet.bubbleQueue)
        if (OwedAnswers::owed(b)) w->showAnswer(b.text, b.duration);
    // Empties the whole queue, including the bubbles that are not owed and were not shown here.
    // The caller gets true even when none was owed.
    pet.bubbleQueue.clear();
    return true;
}

void SettingsWindow::applyPalette() {
    const auto c = DesignKit::Colors::make(DesignKit::currentPalette());
    // The accent's tint laid on the content background, opaque: the line lies over the rows.
    const QColor under = SettingsWindowDetail::contentBackground();
    const double a = 0.16;
    // Each channel is 84% background and 16% accent: 0.075 under an accent of 1.0 gives 0.063 +
    // 0.16 = 0.223.
    const QColor tint = QColor::fromRgbF(under.redF() * (1 - a) + c.accent.redF() * a, under.greenF() * (1 - a) + c.accent.greenF() * a,
                                         under.blueF() * (1 - a) + c.accent.blueF() * a);
    answerLine_->setStyleSheet(QStringLiteral("QLabel#settingsAnswer { background: %1; color: %2; border-radius: 8px;"
                                              " padding: 8px 12px; font-size: 13px; }")
                                   .arg(tint.name(), c.text.name(QColor::HexArgb)));
    // The new style sheet can change the padding and font, and with them the height of the line.
    placeAnswer();
    sidebar_->setStyleSheet(QStringLiteral("QListWidget { background: %1; color: %2; padding: 8px 6px; border: none; }"
                                           "QListWidget::item { border-radius: 6px; padding-left: 6px; }"
                                           "QListWidget::item:selected { background: %3; color: %2; }")
                                .arg(SettingsWindowDetail::sidebarBackground().name(), c.text.name(QColor::HexArgb),
                                     [&] {
                                         QColor a = c.accent;
                                         a.setAlphaF(0.28);
                                         return a.name(QColor::HexArgb);
                                     }()));
    contentBG_->update();
    // Builds the column again under the new palette. The section is the same, so scroll position
    // and focus are kept.
    showSection();
}
