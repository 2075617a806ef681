#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The lines of a language file ("*.lng"): "key = text" entries, ";" comments, UTF-8. The
// desktop's language table reads its files with these rules; the web module reads the same
// files handed in as bytes.

namespace kaln {

// The keys of the two named lines; every other key is the number written in the file.
constexpr int32_t LANGUAGE_NAME_KEY = 1;
constexpr int32_t LANGUAGE_AUTHOR_KEY = 2;

// Entry 0 is the loaded file's name, so a file holds at most this many entries.
constexpr int MAX_FILE_ENTRIES = 499;
// Longer lines are cut to this many bytes.
constexpr std::size_t MAX_LINE_LENGTH = 259;

struct LanguageEntry {
    int32_t key = 0;
    std::string text;
};

// Cuts `text` to at most maxBytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& text, std::size_t maxBytes);

// One entry line of a language file, or nothing when the line is a comment or not an entry.
bool parseLanguageLine(std::string_view line, LanguageEntry& entry);

// Hands the entries of a language file's whole text to `take` in file order, until it
// returns false or MAX_FILE_ENTRIES entries were taken.
void readLanguageEntries(std::string_view fileText, const std::function<bool(LanguageEntry)>& take);

// The texts of one language file by key; a key the file lacks gives an empty text, and of
// equal keys the first counts.
class LanguageTexts {
  public:
    LanguageTexts() = default;
    // Entry 0 is `fileName`, then the file's entries.
    LanguageTexts(std::string_view fileName, std::string_view fileText);

    std::string textOf(int32_t key) const;
    const std::vector<LanguageEntry>& entries() const { return entries_; }

  private:
    std::vector<LanguageEntry> entries_;
    std::unordered_map<int32_t, std::size_t> firstIndexOfKey_;
};

} // namespace kaln
