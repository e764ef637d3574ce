// The brain commands as the tray, the panel and the settings reach them.

#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <QProcess>
#include <QStandardPaths>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "App/AppDelegate.h"
#include "Core/Pet/OwedAnswers.h"
#include "App/BrainHandlers.h"
#include "App/HandlerPrompts.h"
#include "App/LocalModelHandlers.h"
#include "Brain/Router/LLMRouter.h"
#include "Core/World/World.h"
#include "Platform/Defaults.h"
#include "Storage/KeyPlace.h"
#include "UI/Windows/DialogStacking.h"

// Builds the handlers on the first call made once the world exists and returns that same object
// afterwards. Until then the result is null, so callers have to test the pointer before using it.
BrainHandlers* AppDelegate::brain() {
    if (!brain_ && world_)
        brain_ = std::make_unique<BrainHandlers>(*world_, [self = QPointer<AppDelegate>(this)] {
            // The QPointer turns null when the delegate is destroyed, so a callback that arrives
            // late does nothing instead of touching a dead object.
            if (self) self->refreshStatusPanel();
        });
    return brain_.get();
}

// These forwarders all go through brain(): the first one used creates the handlers, and a command
// that comes before the world exists is dropped without a message.
void AppDelegate::setBackendAuto() { if (auto* b = brain()) b->setBackendAuto(); }
void AppDelegate::setBackendGemini() { if (auto* b = brain()) b->setBackendGemini(); }
void AppDelegate::setBackendOllama() { if (auto* b = brain()) b->setBackendOllama(); }
void AppDelegate::setBackendZero() { if (auto* b = brain()) b->setBackendZero(); }
void AppDelegate::setBackendApple() { if (auto* b = brain()) b->setBackendApple(); }
void AppDelegate::setBackendClaudeCLI() { if (auto* b = brain()) b->setBackendClaudeCLI(); }
void AppDelegate::toggleAIForBackground() { if (auto* b = brain()) b->toggleAIForBackground(); }
void AppDelegate::autoPickGeminiModel() {
    if (auto* b = brain()) b->autoPickGeminiModel();
}

// Runs a modal dialog and only notes which button was pressed; the key is saved or removed after
// exec() has returned. Without handlers or a router there are no settings to read, so no dialog
// appears.
void AppDelegate::showGeminiKeyDialog() {
    BrainHandlers* b = brain();
    LLMRouter* r = b ? b->router() : nullptr;
    if (!r) return;
    const QString current = r->settings().geminiApiKey.value_or(QString());

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("API key Gemini"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("<b>API key Gemini</b>"), &dialog);
    // The text ends with a line about where the key is kept. The handlers' own keyPlace callback
    // supplies the place when one is set, otherwise KeyPlace::current() does.
    auto* info = new QLabel(QStringLiteral("Incolla qui sotto la tua API key personale di Google AI Studio.\n"
                                           "La ottieni gratis su https://aistudio.google.com/apikey\n") +
                                KeyPlace::dialogLine(b->keyPlace ? b->keyPlace() : KeyPlace::current()),
                            &dialog);
    info->setWordWrap(true);
    auto* field = new QLineEdit(current, &dialog);
    // The field starts with the saved key in it, so it is masked from the moment the dialog opens.
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(QStringLiteral("AIza••••••••••••••••••••••••••••••••••"));
    field->setMinimumWidth(380);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* save = buttons->addButton(QStringLiteral("Salva"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    QPushButton* remove = nullptr;
    // Removal is offered only when a key that is more than blanks is saved. Otherwise the pointer
    // stays null, which is why the click handler tests it before comparing.
    if (!current.trimmed().isEmpty()) remove = buttons->addButton(QStringLiteral("Rimuovi"), QDialogButtonBox::DestructiveRole);
    save->setDefault(true);
    // Starting from cancelled covers Esc and the window's close button: neither has to pass
    // through the click handler, and the saved key then stays as it was.
    enum { cancelled, saved, removed } answer = cancelled;
    // One clicked handler serves all three buttons, because a button with the destructive role
    // emits neither accepted nor rejected. Capturing the locals by reference works since exec()
    // blocks, so they outlive every click.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* clicked) {
        answer = clicked == save ? saved : (remove && clicked == remove ? removed : cancelled);
        dialog.done(answer == cancelled ? QDialog::Rejected : QDialog::Accepted);
    });
    layout->addWidget(title);
    layout->addWidget(info);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    DialogStacking::prepare(&dialog);
    dialog.exec();
    // The text is passed on exactly as typed, neither trimmed nor tested for being empty here.
    // After a cancel neither of these two lines acts.
    if (answer == saved) b->saveGeminiKey(field->text());
    if (answer == removed) b->removeGeminiKey();
}

// Follows the same pattern as brain(): built on first use, null while there is no world. It takes
// two callbacks, the first to refresh the status panel and the second to show the installation
// dialog.
LocalModelHandlers* AppDelegate::localModels() {
    if (!localModels_ && world_)
        localModels_ = std::make_unique<LocalModelHandlers>(
            *world_,
            [self = QPointer<AppDelegate>(this)] {
                if (self) self->refreshStatusPanel();
            },
            [self = QPointer<AppDelegate>(this)] {
                if (self) self->presentOllamaInstallDialog();
            });
    return localModels_.get();
}

void AppDelegate::downloadGemma4FromSettings() {
    if (auto* l = localModels()) l->downloadGemma4FromSettings();
}
void AppDelegate::refreshOllamaModels() {
    if (auto* l = localModels()) l->refreshOllamaModels();
}
// Used with a listed model's name and also by the custom model dialog below, so both ways of
// choosing end in the same switch.
void AppDelegate::pickOllamaModel(const QString& model) {
    if (auto* l = localModels()) l->switchOllamaModel(model);
}
void AppDelegate::toggleLocalBrain() {
    if (auto* l = localModels()) l->toggleLocalBrain();
}
void AppDelegate::unloadOllamaNow() {
    if (auto* l = localModels()) l->unloadOllamaNow();
}

// Asks for a model id and hands it to pickOllamaModel(). Nothing here checks that the model has
// been downloaded; the dialog text only asks for it.
void AppDelegate::showCustomOllamaModelDialog() {
    if (!world_) return;
    QString current = world_->defaults().stringValue(QStringLiteral("Ollama.model"));
    // An unset or empty setting still gives the field a usable example to edit.
    if (current.isEmpty()) current = QStringLiteral("qwen2.5:0.5b");
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Modello Ollama personalizzato"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* info = new QLabel(QStringLiteral("Inserisci l'id del modello (es. \"qwen2.5:1.5b\"). Deve essere già scaricato con "
                                           "`ollama pull <id>`. Su computer lenti: <1B parametri consigliato."),
                            &dialog);
    info->setWordWrap(true);
    auto* field = new QLineEdit(current, &dialog);
    field->setMinimumWidth(280);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* save = buttons->addButton(QStringLiteral("Salva"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    // With just an accept and a reject button the box's standard signals are enough, unlike in the
    // key dialog with its third button.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(info);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    DialogStacking::prepare(&dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    // Blanks around a pasted id are dropped, so " qwen2.5:1.5b " becomes "qwen2.5:1.5b". A field
    // with only blanks changes nothing, even after Salva.
    const QString id = field->text().trimmed();
    if (!id.isEmpty()) pickOllamaModel(id);
}

void AppDelegate::presentOllamaInstallDialog() {
    // Installing a program is the user's call: the pet shows the official instructions and opens
    // the page or copies the command, and never downloads or runs an installer itself.
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Ollama"));
    box.setText(QStringLiteral("Ollama non è installato"));
    box.setInformativeText(QStringLiteral(
        "Per installarlo segui le istruzioni ufficiali su ollama.com/download/linux.\n\n"
        "Il sito propone di eseguire in un terminale:\n\n    curl -fsSL https://ollama.com/install.sh | sh\n\n"
        "È un programma scaricato che va eseguito come amministratore: leggilo prima, se vuoi, e lancialo tu."));
    QPushButton* open = box.addButton(QStringLiteral("Apri ollama.com"), QMessageBox::AcceptRole);
    QPushButton* copy = box.addButton(QStringLiteral("Copia il comando"), QMessageBox::ActionRole);
    box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    DialogStacking::prepare(&box);
    box.exec();
    // Annulla and Esc match neither branch, so the dialog then closes without any effect.
    if (box.clickedButton() == open) {
        // The browser is tried first, whether or not there is a world; the world is needed only to
        // let the pet report a failure. A successful opening stays silent.
        if (!QDesktopServices::openUrl(QUrl(QStringLiteral("https://ollama.com/download/linux"))) && world_)
            OwedAnswers::showNow(world_->pet, QStringLiteral("non riesco ad aprire il browser: vai su ollama.com/download/linux"), 6.0);
    } else if (box.clickedButton() == copy) {
        // The clipboard is filled even without a world. Only the pet's confirmation depends on it.
        QGuiApplication::clipboard()->setText(QStringLiteral("curl -fsSL https://ollama.com/install.sh | sh"));
        if (world_)
            OwedAnswers::showNow(world_->pet, QStringLiteral("ho copiato il comando: incollalo in un terminale e premi Invio"), 6.0);
    }
}

namespace {
// The desktop's terminal program, by absolute path: the Debian alternative first, then the usual ones.
QString terminalProgram() {
    // The list order is the preference. findExecutable() searches the PATH and gives an empty
    // string for a name it does not find, so the first one installed wins.
    for (const char* name : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    // An empty result means that none of the names was found; the caller then falls back to the
    // copied command.
    return {};
}
}  // namespace

void AppDelegate::showInstallLlamaInstructions() {
    HandlerAlert alert;
    alert.message = QStringLiteral("Scaricare llama3.2:1b");
    alert.informative = QStringLiteral(
        "llama3.2:1b è un modello locale che parla italiano discreto, occupa\n"
        "~770 MB di RAM e usa ~1.3 GB di disco.\n\n"
        "⚠️ Velocità dipende dal computer:\n"
        "• Apple Silicon (M1/M2/M3): 2-5 s per risposta — comodo\n"
        "• Intel: 15-30 s per risposta — usabile ma lento\n"
        "• Su un computer con poca RAM (8 GB): tienine d'occhio l'attività\n\n"
        "Per installarlo apri il Terminale ed esegui:\n"
        "    ollama pull llama3.2:1b\n\n"
        "Quando finisce, torna qui e scegli \"🐯 IT  llama3.2 1b\" dal menu.");
    // The order matters: the prompt reports the chosen button by its position, so here 0 is copy,
    // 1 is open the terminal and 2 is cancel. Moving a button means changing the tests below.
    alert.buttons = {QStringLiteral("Copia comando negli appunti"), QStringLiteral("Apri Terminale"),
                     QStringLiteral("Annulla")};
    const int answer = prompts()->run(alert).button;
    // Any other result, cancel included, leaves before the clipboard is touched. The world is
    // tested after the prompt because every path below speaks through the pet.
    if ((answer != 0 && answer != 1) || !world_) return;
    const QString command = QStringLiteral("ollama pull llama3.2:1b");
    bool opened = false;
    if (answer == 1) {
        const QString terminal = terminalProgram();
        // The terminal starts without arguments, so the command is not run for the user, who
        // pastes it. Being detached, the terminal does not end with this program. An empty path or
        // a failed start leaves opened false.
        opened = !terminal.isEmpty() && QProcess::startDetached(terminal, {});
    }
    // The copy is made for both answers, so a terminal that could not be opened still leaves the
    // user with the command. For example, answer 1 with no terminal found reaches the last message
    // below, which says just that.
    QClipboard* clip = QGuiApplication::clipboard();
    if (clip) clip->setText(command);
    if (answer == 0)
        OwedAnswers::showNow(world_->pet, QStringLiteral("comando copiato! incollalo nel terminale"), 3.5);
    else if (opened)
        OwedAnswers::showNow(world_->pet, QStringLiteral("ti ho aperto il Terminale + copiato il comando"), 4.0);
    else
        OwedAnswers::showNow(world_->pet, QStringLiteral("non trovo un terminale da aprire: ho copiato il comando, incollalo tu"), 5.0);
}
