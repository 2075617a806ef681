#pragma once

// The pseudo-random generator behind the RANDOM function: one process-wide sequence of
// integers 0..RANDOM_MAX, seeded at program start from the clock.

namespace kaln {

inline constexpr int RANDOM_MAX = 32767;

// The next value of the sequence, 0..RANDOM_MAX.
int nextRandom();

// Restarts the sequence; tests use it to get a known sequence.
void seedRandom(unsigned seed);

} // namespace kaln
