#include "UI/Windows/InteractionView.h"

#include "Core/Food/DroppedFileIntent.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/World/World.h"
#include "Platform/Desktop/ScreenMapping.h"
#include "Platform/Log.h"
#include "UI/PetView/OverlayCoordinateSpace.h"
#include "UI/Windows/DialogStacking.h"
#include "UI/Windows/OverlayWindow.h"
#include "UI/Windows/PasteGuard.h"

TARBIK_DEFINE_LOG(lcInteractionView, "InteractionView")

namespace {

constexpr double kAreaMargin = 6;
constexpr int kHeaderMax = 60;
constexpr int kHeaderCut = 57;

QString joinedNames(const QList<QUrl>& urls) {
    QStringList names;
    for (const QUrl& u : urls) names << QFileInfo(u.toLocalFile()).fileName();
    return names.join(QStringLiteral(", "));
}

bool isTranscribable(const QList<QUrl>& urls) {
    static const QStringList audio = {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"),
                                      QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                      QStringLiteral("aiff"), QStringLiteral("aif"), QStringLiteral("caf")};
    for (const QUrl& u : urls)
        if (audio.contains(QFileInfo(u.toLocalFile()).suffix().toLower())) return true;
    return false;
}

// The instruction dialog: a short question, the files, a box to type in and two buttons.
std::optional<QString> runTextDialog(const InteractionView::TextRequest& req) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Tarbik"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(req.message);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto* informative = new QLabel(req.informative);
    informative->setWordWrap(true);
    informative->setMaximumWidth(360);
    auto* text = new QPlainTextEdit;
    PasteGuard::install(text);
    text->setFixedSize(360, 90);
    QFont f = text->font();
    f.setPointSize(13);
    text->setFont(f);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(req.confirm, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addWidget(text);
    layout->addWidget(buttons);
    text->setFocus();
    DialogStacking::prepare(&dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return text->toPlainText();
}

}  // namespace

InteractionView::InteractionView(QWidget* parent) : QWidget(parent), askText(runTextDialog) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    resize(64, 64);
    move(-100, -100);
}

Rect InteractionView::interactionRect(Point pet, double r, bool onCeiling) {
    const double side = 2 * r + 2 * kAreaMargin;
    return {pet.x - r - kAreaMargin, onCeiling ? pet.y - 2 * r - kAreaMargin : pet.y - kAreaMargin, side, side};
}

QString InteractionView::droppedFilesHeader(const QList<QUrl>& urls) {
    const QString joined = joinedNames(urls);
    if (joined.size() <= kHeaderMax) return joined;
    return joined.left(kHeaderCut) + QStringLiteral("…");
}

std::optional<QList<QUrl>> InteractionView::acceptableDrop(const QList<QUrl>& urls) {
    if (urls.isEmpty()) return std::nullopt;
    for (const QUrl& u : urls)
        if (!u.isLocalFile() || u.toLocalFile().isEmpty()) return std::nullopt;
    return urls;
}

void InteractionView::setScreenFrame(const Rect& frame, double primaryHeight) {
    screenFrame_ = frame;
    primaryHeight_ = primaryHeight;
}

Point InteractionView::pointerInWorld(const QPointF& globalQt) const {
    return ScreenMapping::fromQt(globalQt, primaryHeight_ > 0 ? primaryHeight_ : ScreenMapping::primaryHeight());
}

void InteractionView::repositionForPet() {
    if (!world) return;
    const Pet& pet = world->pet;
    const Rect area = interactionRect({pet.x, pet.y}, world->petBodyRadius(), pet.orientation == Orientation::ceiling);
    // World → the overlay's local y-up frame → the widget's y-down coordinates.
    const Rect local = OverlayCoordinateSpace::toLocal(area, screenFrame_.origin);
    const double h = parentWidget() ? parentWidget()->height() : screenFrame_.height();
    const QRect q = ScreenMapping::toQt(local, h).toAlignedRect();
    if (geometry() != q) setGeometry(q);
    if (ownerWindow) ownerWindow->setInteractionArea(q);
}

bool InteractionView::pressAllowed() {
    Pet& pet = world->pet;
    using K = PetState::Kind;
    switch (pet.state.kind()) {
    case K::eat:
    case K::thinking:
    case K::askingFeed:
    case K::askingSelfSnack:
        return false;
    case K::climb:
    case K::swinging:
        pet.showBubble(QStringLiteral("fammi finire il rampino!"), 1.5, false);
        return false;
    default:
        return true;
    }
}

void InteractionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !world) return;
    if (!pressAllowed()) return;
    // A press after a double click (a triple click) arms a carry like a single one.
    const Point p = pointerInWorld(event->globalPosition());
    dragOffset = {p.x - world->pet.x, p.y - world->pet.y};
    pendingFirstClick = true;
}

void InteractionView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !world) return;
    if (!pressAllowed()) return;
    pendingFirstClick = false;
    isDragging = false;
    qCInfo(lcInteractionView).noquote() << "InteractionView: doppio clic, menu a torta";
    if (doubleClickHandler) doubleClickHandler();
}

void InteractionView::mouseMoveEvent(QMouseEvent* event) {
    if (!world || !(event->buttons() & Qt::LeftButton)) return;
    if (pendingFirstClick) {
        pendingFirstClick = false;
        isDragging = true;
        world->beginCarry();
    }
    if (!isDragging) return;
    if (!world->carriedHangsFromCursor()) {
        const Point p = pointerInWorld(event->globalPosition());
        world->pet.x = p.x - dragOffset.x;
        world->pet.y = p.y - dragOffset.y;
    }
    repositionForPet();
}

void InteractionView::mouseReleaseEvent(QMouseEvent* event) {
    pendingFirstClick = false;
    if (!isDragging || !world) return;
    isDragging = false;
    world->endCarry();
    if (event->modifiers() & Qt::AltModifier) world->pinHere(QStringLiteral("drop-alt"), true);
}

void InteractionView::dragEnterEvent(QDragEnterEvent* event) {
    const auto urls = acceptableDrop(event->mimeData()->urls());
    qCDebug(lcInteractionView).noquote() << "InteractionView: drag entered, files:" << bool(urls);
    if (!urls) {
        // Only files can be eaten: the pointer shows the refusal and the pet says why.
        event->ignore();
        if (world) world->pet.showBubble(QStringLiteral("Posso mangiare solo file!"), 2.0, false);
        return;
    }
    if (world) world->pet.openMouth = true;
    enteredUrls_ = urls;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void InteractionView::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptableDrop(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void InteractionView::dragLeaveEvent(QDragLeaveEvent*) {
    enteredUrls_.reset();
    closeMouth();
}

void InteractionView::closeMouth() {
    if (world && !world->pet.state.is(PetState::Kind::eat)) world->pet.openMouth = false;
}

void InteractionView::dropEvent(QDropEvent* event) {
    auto urls = acceptableDrop(event->mimeData()->urls());
    // Under X11 the drop's data can come back empty when read a second time; the files are the
    // ones the drag brought in.
    if (!urls && event->mimeData()->urls().isEmpty()) urls = enteredUrls_;
    enteredUrls_.reset();
    qCDebug(lcInteractionView).noquote() << "InteractionView: drop, files:" << bool(urls);
    if (urls) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        qCInfo(lcInteractionView).noquote() << "InteractionView: file lasciati sul pet:" << urls->size();
        showDroppedFilesMenu(*urls);
    } else {
        event->ignore();
    }
    closeMouth();
}

QMenu* InteractionView::buildDroppedFilesMenu(const QList<QUrl>& urls) {
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* header = menu->addAction(droppedFilesHeader(urls));
    header->setEnabled(false);
    menu->addSeparator();
    const QPointer<InteractionView> self(this);
    const auto add = [&](const QString& title, void (InteractionView::*handler)(const QList<QUrl>&)) {
        QAction* a = menu->addAction(title);
        connect(a, &QAction::triggered, this, [self, handler, urls] {
            if (self) (self.data()->*handler)(urls);
        });
    };
    add(QStringLiteral("🍽️  Mangialo"), &InteractionView::handleDroppedEat);
    add(QStringLiteral("💬  Dì a Tarbik cosa fare…"), &InteractionView::handleDroppedCustomPrompt);
    add(QStringLiteral("📝  Cosa c'è nel testo?"), &InteractionView::handleDroppedSummarize);
    menu->addSeparator();
    add(QStringLiteral("🛠️  Lavoraci sul serio…"), &InteractionView::handleDroppedWork);
    if (world && transcribeEnabled && transcribeEnabled() && isTranscribable(urls)) {
        menu->addSeparator();
        add(QStringLiteral("🎙️  Trascrivi questo audio"), &InteractionView::handleDroppedTranscribe);
        add(QStringLiteral("🎙️  Trascrivi per ELAN (con speaker)"), &InteractionView::handleDroppedTranscribeELAN);
    }
    if (const auto package = skinPackageCandidate(urls); package && importSkin) {
        menu->addSeparator();
        QAction* a = menu->addAction(QStringLiteral("🧩  Importa come skin"));
        connect(a, &QAction::triggered, this, [self, path = *package] {
            if (self && self->importSkin) self->importSkin(path);
        });
    }
    return menu;
}

std::optional<QString> InteractionView::skinPackageCandidate(const QList<QUrl>& urls) {
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    const QFileInfo f(urls.first().toLocalFile());
    const QString ext = f.suffix().toLower();
    if (f.isDir() || (f.isFile() && (ext == QLatin1String("zip") || ext == QLatin1String("tarbikskin"))))
        return f.absoluteFilePath();
    return std::nullopt;
}

void InteractionView::showDroppedFilesMenu(const QList<QUrl>& urls) {
    if (!world) return;
    QMenu* menu = buildDroppedFilesMenu(urls);
    qCInfo(lcInteractionView).noquote() << "InteractionView: menu dei file:" << droppedFilesHeader(urls);
    menu->popup(QCursor::pos());
}

void InteractionView::tellNotAvailable() {
    if (!world) return;
    world->pet.showBubble(QStringLiteral("Con i file non so ancora farlo: presto imparerò!"), 3.0, false);
}

void InteractionView::handleDroppedEat(const QList<QUrl>& urls) {
    if (!world) return;
    world->processDroppedFiles(urls, DroppedFileIntent::eat());
}

void InteractionView::handleDroppedSummarize(const QList<QUrl>& urls) {
    if (!world) return;
    world->processDroppedFiles(urls, DroppedFileIntent::summarize());
}

void InteractionView::handleDroppedCustomPrompt(const QList<QUrl>& urls) {
    const auto text = askText({QStringLiteral("Cosa dico al tarbik?"), QStringLiteral("File: ") + joinedNames(urls),
                               QStringLiteral("Manda")});
    if (!text || text->trimmed().isEmpty() || !world) return;
    world->processDroppedFiles(urls, DroppedFileIntent::customPrompt(text->trimmed()));
}

void InteractionView::handleDroppedWork(const QList<QUrl>& urls) {
    const auto text = askText(
        {QStringLiteral("Cosa devo farci, sul serio?"),
         QStringLiteral("File: ") + joinedNames(urls) +
             QStringLiteral("\n\nLavorerò davvero su questi file (anche PDF/Word) e salverò i risultati in "
                            "Documenti/Tarbik/worker/."),
         QStringLiteral("Mettiti al lavoro")});
    if (!text || text->trimmed().isEmpty() || !world) return;
    world->processDroppedFiles(urls, DroppedFileIntent::work(text->trimmed()));
}

void InteractionView::handleDroppedTranscribe(const QList<QUrl>& urls) {
    if (!world) return;
    world->transcribeAudio(urls);
}

void InteractionView::handleDroppedTranscribeELAN(const QList<QUrl>& urls) {
    if (!world) return;
    world->transcribeForELAN(urls);
}
