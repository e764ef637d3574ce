#pragma once

#include <functional>

class HandlerPrompts;
class World;

// Starting the pet's statistics over (a new-born pet with the same memory, diary and personality).
namespace StatsReset {

// Asks first; only a confirmed reset replaces and saves the statistics. True when it happened.
bool resetStats(World& world, HandlerPrompts& prompts, const std::function<void()>& refreshPanel);

}  // namespace StatsReset
