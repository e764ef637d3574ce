#include "Storage/ChatUpdates.h"

ChatUpdates& ChatUpdates::shared() {
    static ChatUpdates* instance = new ChatUpdates;
    return *instance;
}
