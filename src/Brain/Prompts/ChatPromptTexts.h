#pragma once

// The fixed Italian texts of the chat prompt, one constant per block, without the line breaks that
// join them to their neighbours. Kept apart so the prompt's assembly reads at a glance.
namespace ChatPromptText {

extern const char* const capabilities;
extern const char* const hardwareHeading;
extern const char* const hardwareRuleBefore;
extern const char* const hardwareRuleAfter;
extern const char* const hardwareAntiPattern;
extern const char* const afterMealDrowsiness;
extern const char* const calendarRule;
extern const char* const styleTranslation;
extern const char* const styleMath;
extern const char* const styleFactualClosed;
extern const char* const toolsOne;
extern const char* const toolsTwo;
extern const char* const lengthRule;
extern const char* const formatRule;
extern const char* const affinitySignal;

}  // namespace ChatPromptText
