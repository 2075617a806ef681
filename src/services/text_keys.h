#pragma once

#include <array>
#include <cstdint>

// Every language-text key the program looks up, by name. The keys are listed once, in
// text_keys.def; the enum and the list the language-file tests walk both come from there.

namespace kaln {

enum TextKey : int32_t {
#define TEXT_KEY(name, key) name = key,
#include "services/text_keys.def"
#undef TEXT_KEY
};

inline constexpr auto TEXT_KEYS = std::to_array<TextKey>({
#define TEXT_KEY(name, key) name,
#include "services/text_keys.def"
#undef TEXT_KEY
});

} // namespace kaln
