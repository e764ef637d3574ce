#pragma once

class QWidget;

// The dialogs the pet opens (file choosers, questions, prompts) come above its own floating windows
// (the chat, the status panel, the pickers), as a modal dialog sits above floating panels: a
// parentless dialog would otherwise open in the window manager's normal layer, under every window
// kept on top, with its buttons hidden behind them.
namespace DialogStacking {

// The pet's window a dialog opened now belongs to: the one the user is in, else the front-most
// floating window of the pet that has a frame, else none.
QWidget* ownerWindow(const QWidget* except = nullptr);

// Before the dialog shows: it floats like the pet's windows, is the transient of the owner window
// (so the window manager keeps it above that window and gives it the focus) and fits on the screen.
void prepare(QWidget* dialog);

}  // namespace DialogStacking
