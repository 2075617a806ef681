#include "expr/random.h"

#include <cstdint>
#include <ctime>

namespace kaln {

namespace {

// Seconds since the epoch times 100, as the program has always seeded it.
std::uint32_t randomState = static_cast<std::uint32_t>(std::time(nullptr)) * 100u;

} // namespace

int nextRandom() {
    // The classic linear congruential step; the high bits are the better ones.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

void seedRandom(unsigned seed) {
    randomState = seed;
}

} // namespace kaln
