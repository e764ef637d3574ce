#pragma once

#include <functional>

#include <QString>

class World;

// The life-story report ("Wrapped") as the chat reaches it. The desktop shell registers the opener
// of its window; until one is registered, asking for the report says it is not there yet.
namespace WrappedReport {

// Opens the report window; true when it opened. Empty until the shell sets it.
std::function<bool()>& opener();

// True when the report opened.
bool open();

// The chat's request: the user's line and the pet's answer go to the chat history, the answer is
// shown for 2.5 s (not spoken) and the event log notes it. The answer says the report opens only
// when it did.
void openFromChat(World& world, const QString& userMessage);

}  // namespace WrappedReport
