#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaln {

inline constexpr std::size_t MAX_RECENT_FILES = 10;
inline constexpr int32_t RECENT_FILE_FIRST_COMMAND = 32787; // entry i runs command 32787 + i
inline constexpr int32_t RECENT_FILES_EMPTY_COMMAND = 32786;
inline constexpr int32_t RECENT_FILES_CLEAR_COMMAND = 32797;

// The most recently used document paths, most recent first, at most ten.
class RecentFiles {
  public:
    // Puts `path` at the front; an entry naming the same file (see sameFile) goes, and with
    // ten entries left the oldest one too.
    void add(const std::string& path);
    // Appends an entry read back from the settings, in stored order, while there is room.
    void appendStored(const std::string& path);
    void clear() { entries_.clear(); }

    const std::vector<std::string>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& at(std::size_t i) const { return entries_[i]; }

    // The menu text of entry i: "&", the number, a space and the path.
    std::string menuLabel(std::size_t i) const;

  private:
    std::vector<std::string> entries_;
};

} // namespace kaln
