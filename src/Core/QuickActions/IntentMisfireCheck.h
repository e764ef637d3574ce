#pragma once

// The rule-script battery's check of the intent recogniser and of the chat router's dice and
// calendar parsers: small talk must not be taken for a command, known commands must keep being
// recognised. Prints one line per case for a person to read; never fails the run.
namespace IntentMisfireCheck {

void run();

}  // namespace IntentMisfireCheck
