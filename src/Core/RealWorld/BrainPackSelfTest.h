#pragma once

// The brain-pack checks that close `--realworld-test`: the chat prompt's length rule, the
// personality seed and the first diary, the single injection of the avoid rules, the recall block
// and the desire prompt. Prints its lines; returns the number of failed checks.
namespace BrainPackSelfTest {
int run();
// The grown lines: error notes and near-duplicates cleaned out, dreams deduplicated in the diary.
int runGrowth();
}
