#pragma once

#include <functional>

#include <QString>

class World;

// "Mostrami gli appunti": the last texts the user copied, shown in the shell's picker.
namespace ClipboardHistoryChat {

bool isClipboardHistoryIntent(const QString& text);
// The shell's picker; unset (or answering false) while the shell has none.
void setPickerOpener(std::function<bool()> opener);
// True when the picker opened (and the pet said what there is).
bool openClipboardPicker(World& world);
// How a text put back on the clipboard is named: whole up to 28 characters, else its first 25 and "…".
QString pastedPreview(const QString& text);
// The pet confirms a text put back on the clipboard, showing what it was and saying so aloud.
void confirmPaste(World& world, const QString& text);

}  // namespace ClipboardHistoryChat
