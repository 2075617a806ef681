#pragma once

namespace kaln {

// The document's unit for angles typed or shown; any other value behaves as radians.
enum AngleUnit : int { Radians = 0, Degrees = 1, Grads = 2 };

} // namespace kaln
