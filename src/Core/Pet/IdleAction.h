#pragma once

// The payload of the idle state: what the pet does while standing still.
enum class IdleAction { lookAround, stretch, yawn, sit };
