#include "Platform/Random.h"

Random& Random::system() {
    thread_local SeededRandom random;
    return random;
}
