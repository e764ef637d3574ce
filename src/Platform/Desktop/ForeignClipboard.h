#pragma once

#include <optional>

#include <QString>

// Another program's clipboard, read through the `xclip` program. Asking the owner can wait for
// seconds (an owner that never answers), so a reading runs off the main thread and each question to
// the owner has a time-out. Qt's own clipboard answers from the main thread, and on Qt 6.4 an owner
// that is gone, or stops answering part way, can end the program inside that question.
namespace ForeignClipboard {

enum class Selection { clipboard, primary };

// How long a question to the owner may go without news, in seconds: as long as Qt's own wait for a
// clipboard owner, which also starts again while the owner keeps sending. A loaded machine starts the
// helper and gets its answer slowly, and a reader killed part way through a long copy can leave a
// simple owner (xclip) stuck on it, answering nobody after.
constexpr double kAskSeconds = 5.0;

struct Reading {
    std::optional<QString> text;
    bool secret = false;  // marked by a password manager
};

// `xclip` by absolute path, or nothing when it is not installed.
const std::optional<QString>& xclip();

// Reads the plain text of `selection` through `xclip` (an absolute path); a question is given up
// after `timeoutSeconds` without news from the helper (and after a few times that in all). With `skipSecret` a copy marked secret is only reported, never read.
Reading read(const QString& xclip, Selection selection, double timeoutSeconds, bool skipSecret);

}  // namespace ForeignClipboard
