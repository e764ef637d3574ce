// "Mostrami gli appunti": the last texts the user copied, shown in the shell's picker.

#include "Core/Chat/ClipboardHistoryChat.h"

#include <QRegularExpression>

#include "Core/Pet/OwedAnswers.h"
#include "Core/World/Services/Voice.h"
#include "Core/World/World.h"
#include "Core/World/WorldServices.h"
#include "Storage/TextCut.h"

namespace {

std::function<bool()>& clipboardPickerOpener() {
    static std::function<bool()> opener;
    return opener;
}

}  // namespace

namespace ClipboardHistoryChat {

void setPickerOpener(std::function<bool()> opener) { clipboardPickerOpener() = std::move(opener); }

bool isClipboardHistoryIntent(const QString& text) {
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> out;
        for (const char* p : {R"(\b(mostra(?:mi)?|fammi\s+vedere|dammi|fai\s+vedere)\s+(?:i\s+|gli\s+)?appunt)",
                              R"(^\s*appunti\s+recenti\??\s*$)", R"(^\s*(?:lista\s+|storia\s+)?clipboard\??\s*$)",
                              R"(\bclipboard\s+(?:storia|history|recenti)\b)",
                              R"(\b(?:storia|cronologia)\s+(?:degli\s+)?appunti\b)",
                              R"(\bcosa\s+ho\s+(?:copiato|negli\s+appunti)\b)"})
            out.emplace_back(QString::fromUtf8(p), QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::UseUnicodePropertiesOption);
        return out;
    }();
    for (const auto& re : patterns)
        if (re.isValid() && re.match(text).hasMatch()) return true;
    return false;
}

bool openClipboardPicker(World& world) {
    const auto& opener = clipboardPickerOpener();
    if (!opener || !opener()) return false;
    Voice& voice = *world.services().voice;
    Pet& pet = world.pet;
    if (!world.clipboard.clipboardHistory.empty()) {
        pet.showBubble(QStringLiteral("ecco i tuoi ultimi appunti, clicca quale vuoi"), 3.5, false);
        if (voice.enabled()) voice.speakInternal(QStringLiteral("ecco i tuoi appunti"));
    } else {
        pet.showBubble(QStringLiteral("non ho ancora appunti in memoria"), 3.0, false);
        if (voice.enabled()) voice.speakInternal(QStringLiteral("non ho ancora appunti"));
    }
    return true;
}

QString pastedPreview(const QString& text) {
    // Counted and cut in characters as the user sees them: an emoji or an accented letter is never split.
    if (TextCut::graphemeCount(text) < 29) return text;
    return TextCut::leftGraphemes(text, 25) + QStringLiteral("…");
}

void confirmPaste(World& world, const QString& text) {
    // The click on the picker asked for it: the line shows at once, ahead of the pet's own chatter.
    OwedAnswers::showNow(world.pet, QStringLiteral("incollato: \"") + pastedPreview(text) + QLatin1Char('"'), 3.0);
    Voice& voice = *world.services().voice;
    if (voice.enabled()) voice.speakInternal(QStringLiteral("incollato negli appunti"));
}

}  // namespace ClipboardHistoryChat
