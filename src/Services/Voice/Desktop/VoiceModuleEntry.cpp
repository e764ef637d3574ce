// The voice module's entry points (built into tarbik-voice.so, never into the pet itself).
#include <QtGlobal>

#include "Services/Voice/Desktop/QtAudioOutput.h"
#include "Services/Voice/Desktop/QtSpeechSynth.h"
#include "Services/Voice/Desktop/VoiceModule.h"

extern "C" Q_DECL_EXPORT SpeechSynth* tarbikVoiceCreateSpeechSynth(bool warmUp) { return new QtSpeechSynth(warmUp); }
extern "C" Q_DECL_EXPORT AudioOutput* tarbikVoiceCreateAudioOutput() { return new QtAudioOutput(); }
