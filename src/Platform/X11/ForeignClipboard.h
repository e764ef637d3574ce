#pragma once

#include <optional>

#include <QString>

// Another program's clipboard, read by the program itself over an X connection of its own. Asking
// the owner can wait for seconds (an owner that never answers), so a reading runs off the main thread
// and each question to the owner has a time-out. Qt's own clipboard answers from the main thread, and
// on Qt 6.4 an owner that is gone, or stops answering part way, can end the program inside that
// question. No helper program is needed: without an X display (or when it cannot be reached) there is
// simply nothing to read.
namespace ForeignClipboard {

enum class Selection { clipboard, primary };

// How long a question to the owner may go without news, in seconds: as long as Qt's own wait for a
// clipboard owner, which also starts again while the owner keeps sending (a large copy comes in
// parts). A reading ends after `kRunCap` times that in all, however the owner keeps sending.
constexpr double kAskSeconds = 5.0;
constexpr int kRunCap = 4;

// The most of a copy that is kept, in bytes; a longer copy is still taken to its end from the owner
// (a simple owner left part way through a long copy can stay stuck on it, answering nobody after),
// and what is past this is dropped.
constexpr qint64 kMaxBytes = 256 * 1024;

struct Reading {
    std::optional<QString> text;
    bool secret = false;  // marked by a password manager
};

// Reads the plain text of `selection` on the calling thread (blocking: call it off the main thread);
// a question is given up after `timeoutSeconds` without news from the owner. With `skipSecret` a copy
// marked secret is only reported, never read. Nothing when no program owns the selection, it offers
// no text, does not answer in time, or there is no X display to ask on.
Reading read(Selection selection, double timeoutSeconds, bool skipSecret);

// The program is quitting: a reading under way ends at once and none starts after, so no question to
// another program holds the quit up to its time-out.
void stopAll();

}  // namespace ForeignClipboard
