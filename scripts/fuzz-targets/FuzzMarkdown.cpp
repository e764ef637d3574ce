// Markdown as the models and the diary write it.
#include <cstdint>

#include "Core/Text/MarkdownRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)MarkdownRenderer::attributed(text, 14);
    (void)MarkdownRenderer::plain(text);
    return 0;
}
