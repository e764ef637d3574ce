#pragma once

#include <functional>
#include <memory>

#include "Services/Voice/SpeechEngines.h"

// The voice's engines (Qt TextToSpeech on speech-dispatcher, Qt Multimedia playback) live in the
// tarbik-voice module, loaded when the pet first speaks or plays something: a silent pet never
// loads them. The stand-ins below load it on first use; without the module the pet stays silent,
// loses nothing, and the missing-module handler is called once.
namespace VoiceModule {

inline constexpr const char* kName = "tarbik-voice";

// Called once, on the main thread, the first time the module is needed and cannot be loaded.
void setMissingHandler(std::function<void()> handler);
// `warmUp`: load the module and start the engine now (the voice is on).
std::shared_ptr<SpeechSynth> speechSynth(bool warmUp);
std::shared_ptr<AudioOutput> audioOutput();

}  // namespace VoiceModule

// What the module exports (plain C, so no C++ name ties the two builds together).
extern "C" {
using TarbikVoiceSynthFactory = SpeechSynth* (*)(bool warmUp);
using TarbikVoiceOutputFactory = AudioOutput* (*)();
}
