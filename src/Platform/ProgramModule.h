#pragma once

#include <QString>

// Features that need a large Qt library (playback and speech, the one-shot position) live in small
// modules built beside the program (tarbik-voice.so, tarbik-location.so) and loaded when the feature
// is first used, so the pet does not carry those libraries all day. A module exports plain C
// factory functions that return objects behind interfaces the pet already has.
namespace ProgramModule {

// Where the modules are: the program's own folder, or TARBIK_MODULE_DIR when set (tests point it at
// an empty folder to try a machine without them).
QString folder();
// The path of module `name` ("tarbik-voice").
QString path(const QString& name);
// `symbol` of module `name`, loading the module the first time (it then stays loaded). Nothing, with
// the loader's reason in `error`, when the module is missing or cannot be loaded.
void* resolve(const QString& name, const char* symbol, QString* error);

}  // namespace ProgramModule
