#pragma once

#include <vector>

#include "Model/ClipboardEntry.h"

// Remarks on copied text and the clipboard history.
struct ClipboardState {
    int clipboardLastChangeCount = 0;
    double clipboardCheckAccum = 0;
    double lastClipboardCommentAt = 0;
    std::vector<ClipboardEntry> clipboardHistory;
    double clipboardSelfPasteUntil = 0;
};
