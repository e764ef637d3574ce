/*
 * Builds the diary window and fills it with the text of tarbik.md. A reload runs in one direction:
 * diaryMarkdown reads the file or falls back to an invitation, MarkdownRenderer turns that into
 * styled text, and StyledTextHtml::fill puts it into the text browser's document. A file-level
 * pointer lets show reuse a window that is still open. Colours come by two routes: labels get
 * theirs set by applyColors, while panels look theirs up through resolve callbacks. The layout
 * must exist before either colours or text are applied.
 */
#include "UI/Windows/Introspection/DiaryWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "Core/Text/MarkdownRenderer.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"
#include "UI/DesignKit/DesignKit.h"
#include "UI/DesignKit/RoundedPanelView.h"
#include "UI/Text/StyledTextHtml.h"
#include "UI/Windows/Introspection/IntrospectionWindowSupport.h"

namespace {
// Becomes null by itself when closing deletes the window, so the next show builds a new one
// instead of using a dead pointer.
QPointer<DiaryWindow> g_diaryCurrent;

// Starts from the label's own palette and replaces just the text role, so its other colours stay
// as they were.
void diarySetColor(QWidget* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}
}  // namespace

// An open window reads the file again here; a new one has already read it in its constructor. When
// a window exists, the world passed in is not used.
DiaryWindow* DiaryWindow::show(World* world) {
    if (g_diaryCurrent)
        g_diaryCurrent->reloadDiary();
    else
        g_diaryCurrent = new DiaryWindow(world);
    IntrospectionWindowSupport::bringToFront(g_diaryCurrent);
    return g_diaryCurrent.data();
}

DiaryWindow* DiaryWindow::current() { return g_diaryCurrent.data(); }

DiaryWindow::DiaryWindow(World* world) : QWidget(nullptr, Qt::Window), world_(world) {
    // Closed, the window gives its memory back (its drawing surface alone is about a megabyte); it is
    // built again, from the pet as it is then, when it next opens.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("📖 Diario di Tarbik"));
    resize(480, 600);
    setMinimumSize(380, 360);
    // Must come before the next two calls: both dereference labels, panels and the text view,
    // which are null until the layout is built.
    buildLayout();
    applyColors();
    reloadDiary();
    IntrospectionWindowSupport::centerOnScreen(this);
    // With this window as the receiver, Qt drops the connection when the window is destroyed, so a
    // later palette change cannot reach a closed window.
    connect(&DesignKit::Notifier::shared(), &DesignKit::Notifier::paletteChanged, this, &DiaryWindow::paletteChanged);
}

void DiaryWindow::buildLayout() {
    bgPanel_ = new RoundedPanelView(this);
    bgPanel_->setCornerRadius(0);
    // Looks the palette up on each call instead of capturing a colour, so a theme change needs no
    // new callback.
    bgPanel_->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = DesignKit::Colors::make(DesignKit::currentPalette()).cardBG;
    };
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(bgPanel_);

    avatar_ = new RoundedPanelView(bgPanel_);
    avatar_->setCornerRadius(11);
    avatar_->setFixedSize(44, 44);
    avatar_->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = DesignKit::Colors::make(DesignKit::currentPalette()).accent;
    };
    auto* book = IntrospectionWindowSupport::makeLabel(22, QFont::Normal, avatar_);
    book->setText(QStringLiteral("📖"));
    book->setAlignment(Qt::AlignCenter);
    auto* al = new QVBoxLayout(avatar_);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(book);

    titleLabel = IntrospectionWindowSupport::makeLabel(14, QFont::Bold, bgPanel_);
    titleLabel->setText(QStringLiteral("Il diario di Tarbik"));
    subtitleLabel = IntrospectionWindowSupport::makeLabel(11, QFont::Normal, bgPanel_);
    subtitleLabel->setText(QStringLiteral("quello che sono — e imparo vivendo con te"));
    hintLabel = IntrospectionWindowSupport::makeLabel(10, QFont::Normal, bgPanel_);
    hintLabel->setText(QStringLiteral("sola lettura · si aggiorna da solo mentre vivo"));

    headerLine_ = new RoundedPanelView(bgPanel_);
    headerLine_->setCornerRadius(0);
    headerLine_->setFixedHeight(1);
    headerLine_->resolve = [](RoundedPanelView& v) {
        v.backgroundColor = DesignKit::Colors::make(DesignKit::currentPalette()).border;
    };

    textView = new QTextBrowser(bgPanel_);
    textView->setReadOnly(true);
    // Left on, a click on a link would make the browser load its target in place of the diary.
    textView->setOpenLinks(false);
    textView->setFrameShape(QFrame::NoFrame);
    // Without a fill of its own the viewport lets the card colour of the panel behind it show
    // through.
    textView->viewport()->setAutoFillBackground(false);
    textView->setAttribute(Qt::WA_TranslucentBackground);
    textView->document()->setDocumentMargin(16);

    auto* reload = new QPushButton(QStringLiteral("↻ Aggiorna"), bgPanel_);
    connect(reload, &QPushButton::clicked, this, &DiaryWindow::reloadDiary);

    auto* v = new QVBoxLayout(bgPanel_);
    v->setContentsMargins(0, 18, 0, 14);
    v->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 0, 20, 0);
    header->setSpacing(12);
    header->addWidget(avatar_);
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 3, 0, 0);
    titles->setSpacing(3);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    titles->addStretch(1);
    header->addLayout(titles, 1);
    v->addLayout(header);
    v->addSpacing(14);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(20, 0, 20, 0);
    line->addWidget(headerLine_);
    v->addLayout(line);
    v->addSpacing(4);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(textView);
    // The stretch gives the text all the spare height when the window grows; header and footer
    // keep theirs.
    v->addLayout(body, 1);
    v->addSpacing(10);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 0, 16, 0);
    footer->addWidget(hintLabel, 1);
    footer->addSpacing(10);
    footer->addWidget(reload);
    v->addLayout(footer);
}

void DiaryWindow::applyColors() {
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    diarySetColor(titleLabel, c.text);
    diarySetColor(subtitleLabel, c.secondaryText);
    diarySetColor(hintLabel, c.tertiaryText);
    bgPanel_->update();
    avatar_->update();
    headerLine_->update();
}

// Recolouring the labels is not enough: the text colour is handed over while the document is
// filled, so the document is filled again. This also takes the reader back to the top.
void DiaryWindow::paletteChanged() {
    applyColors();
    reloadDiary();
}

// A file that yields no bytes and one holding just whitespace end the same way: "  \n" trims to an
// empty string, which selects the invitation. The read is capped at the store's own size limit.
QString DiaryWindow::diaryMarkdown(const QString& folder) {
    // Through the door: a pipe or a device in the diary's place shows the empty page, like a folder.
    const auto read = FileUtil::readAtMost(folder + QStringLiteral("/tarbik.md"), TarbikMDStore::maxFileBytes);
    QString text;
    if (read.bytes) text = QString::fromUtf8(*read.bytes).trimmed();
    if (text.isEmpty())
        text = QStringLiteral(
            "# Il diario è ancora vuoto\n"
            "Non ho ancora scritto niente di me.\n"
            "\n"
            "*Vivi un po' con me — chiacchiera, lasciami sognare — e questa pagina si riempirà da sola.*");
    return text;
}

void DiaryWindow::reloadDiary() {
    const DesignKit::Colors c = DesignKit::Colors::make(DesignKit::currentPalette());
    const StyledText styled = MarkdownRenderer::attributed(diaryMarkdown(TarbikMDStore::baseDir()), 15);
    StyledTextHtml::fill(*textView->document(), styled, c.text);
    // A fresh reading starts at the top.
    textView->moveCursor(QTextCursor::Start);
    // Moving the cursor need only bring the first line into view; setting the bar to zero shows
    // the document's top margin as well.
    textView->verticalScrollBar()->setValue(0);
}
