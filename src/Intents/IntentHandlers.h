/*
 * Gives the built-in intents one common shape, so that a table can hold any handler as a plain
 * function pointer: the match is read-only input, the context does the outside work, and nothing
 * is returned. A caller therefore cannot learn from a handler whether it succeeded; failures are
 * told to the user in the reply or left to the context. The volume handlers may return before
 * their answer exists. The three functions at the top return values instead and serve the
 * handlers.
 */
#pragma once

#include <QStringList>

#include "Intents/Intent.h"
#include "Intents/IntentContext.h"

// The answers of the built-in intents. Each either calls a world operation that answers by itself,
// opens a window, or composes a reply for IntentContext::popInterceptReplyPublic under a short
// kebab-case tag. None keeps state between calls.
namespace IntentHandlers {

// The city-time patterns, shared by the table row and its handler (which reads the city from
// their first capture group in the message as typed).
const QStringList& cityTimePatterns();

// The thermal state in words.
QString thermalPhrase(int state);
// "stato termico: " and the phrase, or only "stato termico sconosciuto".
QString thermalStateLine(int state);

// Does not use the match, like systemLetGo, systemAvoidList's counterpart systemShowAvoidList and
// systemShowStory.
void systemHelp(const IntentMatch& m, IntentContext& w);
void systemLetGo(const IntentMatch& m, IntentContext& w);
void locationShareOff(const IntentMatch& m, IntentContext& w);
void locationShareOn(const IntentMatch& m, IntentContext& w);
void locationWhatIKnow(const IntentMatch& m, IntentContext& w);
void spacePinOff(const IntentMatch& m, IntentContext& w);
void spaceZone(const IntentMatch& m, IntentContext& w);
void spacePinOn(const IntentMatch& m, IntentContext& w);
void chaseOff(const IntentMatch& m, IntentContext& w);
void chaseOn(const IntentMatch& m, IntentContext& w);
void laserOff(const IntentMatch& m, IntentContext& w);
void laserOn(const IntentMatch& m, IntentContext& w);
void systemRewriteStyle(const IntentMatch& m, IntentContext& w);
void systemShowAvoidList(const IntentMatch& m, IntentContext& w);
// Needs both m.userMessage and m.lower filled in; the "city" slot is optional.
void systemCityTime(const IntentMatch& m, IntentContext& w);
void petWhatDoing(const IntentMatch& m, IntentContext& w);
// Reads the wish for sunrise or sunset from m.lower, so that field must be lower-cased.
void worldSunTimes(const IntentMatch& m, IntentContext& w);
void systemTime(const IntentMatch& m, IntentContext& w);
void systemDate(const IntentMatch& m, IntentContext& w);
void petLogCount(const IntentMatch& m, IntentContext& w);
void petLogsEaten(const IntentMatch& m, IntentContext& w);
void petFilesEaten(const IntentMatch& m, IntentContext& w);
void petCarrots(const IntentMatch& m, IntentContext& w);
void systemShowStory(const IntentMatch& m, IntentContext& w);
void evoFull(const IntentMatch& m, IntentContext& w);
void evoEvolutionsCount(const IntentMatch& m, IntentContext& w);
void evoDiaryUpdates(const IntentMatch& m, IntentContext& w);
void evoPersonalitySyncs(const IntentMatch& m, IntentContext& w);
void petPersonalityTell(const IntentMatch& m, IntentContext& w);
void petDiaryTell(const IntentMatch& m, IntentContext& w);
void quickIpInfo(const IntentMatch& m, IntentContext& w);
void quickPing(const IntentMatch& m, IntentContext& w);
void quickTopProcesses(const IntentMatch& m, IntentContext& w);
// Needs the "app" slot; without it the user is asked which application to open. Dice and coin
// requests are sent on to the quick actions.
void quickAppLaunch(const IntentMatch& m, IntentContext& w);
void quickNowPlaying(const IntentMatch& m, IntentContext& w);
void quickTrashSize(const IntentMatch& m, IntentContext& w);
void quickDownloadsToday(const IntentMatch& m, IntentContext& w);
void macModel(const IntentMatch& m, IntentContext& w);
void macRam(const IntentMatch& m, IntentContext& w);
void macCpu(const IntentMatch& m, IntentContext& w);
void macOs(const IntentMatch& m, IntentContext& w);
void macUptime(const IntentMatch& m, IntentContext& w);
void macStorage(const IntentMatch& m, IntentContext& w);
// Answers questions about battery wear as well as charge, judging by m.lower.
void macBatteryStatus(const IntentMatch& m, IntentContext& w);
void macBatteryTime(const IntentMatch& m, IntentContext& w);
void macWifi(const IntentMatch& m, IntentContext& w);
void macConnection(const IntentMatch& m, IntentContext& w);
void macVolumeRead(const IntentMatch& m, IntentContext& w);
void macVolumeUp(const IntentMatch& m, IntentContext& w);
void macVolumeDown(const IntentMatch& m, IntentContext& w);
// May raise the volume instead, when the message asks for the mute to be lifted.
void macVolumeMute(const IntentMatch& m, IntentContext& w);
void macVolumeMax(const IntentMatch& m, IntentContext& w);
// Takes the level from the "target" slot, or 50 when that is no whole number.
void macVolumeSet(const IntentMatch& m, IntentContext& w);
void macLanguages(const IntentMatch& m, IntentContext& w);
void macCurrentLanguage(const IntentMatch& m, IntentContext& w);
void macMonitors(const IntentMatch& m, IntentContext& w);
void macRunningApps(const IntentMatch& m, IntentContext& w);
void macTimezone(const IntentMatch& m, IntentContext& w);
void macAge(const IntentMatch& m, IntentContext& w);
void macSerial(const IntentMatch& m, IntentContext& w);
void macStatus(const IntentMatch& m, IntentContext& w);
void macRamUsage(const IntentMatch& m, IntentContext& w);
// Tells a missing reading from one below 1 %, which macRamUsage does not.
void macCpuUsage(const IntentMatch& m, IntentContext& w);
void macThermal(const IntentMatch& m, IntentContext& w);

}  // namespace IntentHandlers
