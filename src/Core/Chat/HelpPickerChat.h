#pragma once

#include <functional>

// Asking in chat what the pet can do opens the same help card as the desktop shell does.
namespace HelpPickerChat {

// Set once at start-up by the shell; answers false when the card could not be opened.
void setOpener(std::function<bool()> opener);
// Opens the card; false when there is no opener (no desktop shell) or it failed.
bool open();

}  // namespace HelpPickerChat
