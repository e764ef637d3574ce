#include "Core/Chat/HelpPickerChat.h"

namespace {
std::function<bool()>& helpPickerOpener() {
    static std::function<bool()> opener;
    return opener;
}
}  // namespace

namespace HelpPickerChat {

void setOpener(std::function<bool()> opener) { helpPickerOpener() = std::move(opener); }

bool open() {
    const auto& opener = helpPickerOpener();
    return opener && opener();
}

}  // namespace HelpPickerChat
