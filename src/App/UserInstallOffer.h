#pragma once

#include <functional>
#include <optional>

#include <QString>

class HandlerPrompts;

// The offer an unpacked release folder makes when it starts: to install itself for the user in
// ~/.local/opt/tarbik (replacing an older installation, whose running copies are asked to quit),
// or to open the newer copy already installed there. The pet makes it once it runs; a start beside
// a running pet makes it before handing over, because the pet that runs may be the very
// installation to replace.
namespace UserInstallOffer {

enum class Result {
    notOffered,  // not an unpacked release, or the user said not to ask again
    declined,    // "Non ora", "Non chiedermelo più" or the dialog closed
    failed,      // the installation failed and the user was told
    relaunch,    // the copy to start is remembered (AppMover::relaunchAfterQuit): the caller ends
};

// The whole offer as the pet makes it at start-up: the newer installed copy when there is one,
// else the installation. `dontAsk` is the stored "appMover.dontAsk"; `dontAskAgain` stores the
// user's "Non chiedermelo più".
Result offer(HandlerPrompts& prompts, bool dontAsk, const std::function<void()>& dontAskAgain);

// Installs the running release folder. On failure the alert ends with `afterFailure()`, the
// sentence that says which Tarbik the user goes on with.
Result install(HandlerPrompts& prompts, const std::function<QString()>& afterFailure);

// A start on a data folder another pet holds: when this is an unpacked release the offer would be
// made for, it is made now. The exit status when this process is done (the installed copy starts
// once it has ended), or nothing: then the start goes on as a plain second start. Reads the
// settings file without writing anything.
std::optional<int> besideRunningPet(const QString& dataFolder);

}  // namespace UserInstallOffer
