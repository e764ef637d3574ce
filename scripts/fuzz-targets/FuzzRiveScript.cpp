// Rule scripts: compiling any text, then matching a message made of the same bytes.
#include <cstdint>

#include "Brain/ZeroBrain/RiveScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const RiveScript script = RiveScript::compile(text);
    const QString message = script.normalize(text.left(200));
    for (const RiveTrigger& t : script.triggers(QStringLiteral("random")))
        if (t.regex) (void)t.regex->match(message).hasMatch();
    (void)script.compileTrigger(text.left(400));
    return 0;
}
