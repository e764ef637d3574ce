#pragma once

// `--absence-test`: the return loop's pure rules (absence tiers, relationship buckets, the canned
// pools, the diary note, the dream decision and the fragment's shortening) on in-memory fixtures.
// Never creates a world, never touches the diary, the statistics, the settings or a model.
namespace AbsenceSelfTest {
// Exit status: 0 when every check passed.
int run();
}
