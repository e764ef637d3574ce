#pragma once

// The brain-pack checks that close `--realworld-test`. The first pack: the chat prompt's length
// rule, the personality seed and the first diary, the single injection of the avoid rules, the
// recall block, the desire prompt, and the style rules taught in chat (capture, list, removal, and
// no intent stealing those sentences). The second: "d'ora in poi", the grown lines cleaned of error
// notes and near-duplicates, dreams deduplicated in the diary, and the spontaneous fallbacks.
// Each prints its lines and returns its number of failed checks. Run them inside a private home:
// they load the shared phrasings and grown lines, and the second builds a world.
namespace BrainPackSelfTest {
int brainPackSelfTest();
int brainPack2SelfTest();
}
