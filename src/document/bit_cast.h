#pragma once

#include <bit>

// std::bit_cast where the standard library has it; libc++ before 14 (the web build's) has
// not, and there the compiler's built-in does the same.

namespace kaln {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From> constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}
#endif

} // namespace kaln
