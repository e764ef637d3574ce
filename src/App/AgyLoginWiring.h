#pragma once

class World;

// Connects the Antigravity access panel (its login attempts and the gate before a job) to the
// worker's login session and checks. Called once at start-up.
namespace AgyLoginWiring {
void install(World* world);
}
