/*
 * Splits the text of a language file into keyed entries and answers lookups by key.
 * readLanguageEntries cuts the text into lines, hands each one to parseLanguageLine and passes
 * what that accepts to a callback; the LanguageTexts constructor gives a callback that stores them
 * all behind an entry for the file name. textOf goes through a map from key to position in that
 * list, so the entries themselves stay in file order.
 */
#include "document/language_texts.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace kaln {

namespace {

constexpr std::string_view LANGUAGE_WORD = "Language";
constexpr std::string_view AUTHOR_WORD = "Author";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The two words match only in this exact case: "language" has no leading digit and so gives key 0.
int32_t keyOfWord(std::string_view word) {
    if (word == LANGUAGE_WORD)
        return LANGUAGE_NAME_KEY;
    if (word == AUTHOR_WORD)
        return LANGUAGE_AUTHOR_KEY;
    // Only the leading digits count; no digits, or a number out of range, gives key 0.
    if (word.empty() || word.front() < '0' || word.front() > '9')
        return 0;
    int32_t key = 0;
    // from_chars stops at the first character that is no digit, so "12abc" gives 12; the test
    // above has already turned away a minus sign, which from_chars would accept.
    const auto parsed = std::from_chars(word.data(), word.data() + word.size(), key);
    return parsed.ec == std::errc() ? key : 0;
}

} // namespace

void cutUtf8(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return;
    std::size_t cut = maxBytes;
    // text[cut] is the first byte to go; if it continues a character, the cut moves back to where
    // that character starts. "aé" cut to 2 bytes: text[2] is the second byte of é, so cut becomes
    // 1 and "a" is left.
    while (cut > 0 && isUtf8Continuation(text[cut]))
        --cut;
    text.resize(cut);
}

bool parseLanguageLine(std::string_view line, LanguageEntry& entry) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return false;
    std::size_t wordStart = 0;
    while (wordStart < line.size() && isBlank(line[wordStart]))
        ++wordStart;
    std::size_t wordEnd = wordStart;
    // The word ends at a blank, not at the "=": "12=Text" is one word here, and keyOfWord takes
    // the 12 from its front.
    while (wordEnd < line.size() && !isBlank(line[wordEnd]))
        ++wordEnd;
    const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
    if (word.starts_with(';'))
        return false;

    std::size_t textStart = equals + 1;
    // Blanks before the text are dropped, those at the end of the line stay. A further "=" belongs
    // to the text, since the first one was searched for.
    while (textStart < line.size() && isBlank(line[textStart]))
        ++textStart;
    entry.key = keyOfWord(word);
    entry.text = std::string(line.substr(textStart));
    return true;
}

void readLanguageEntries(std::string_view fileText,
                         const std::function<bool(LanguageEntry)>& take) {
    if (fileText.starts_with(UTF8_BOM))
        fileText.remove_prefix(UTF8_BOM.size());
    int taken = 0;
    while (taken < MAX_FILE_ENTRIES && !fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        std::string line(fileText.substr(0, end));
        // Without a newline at the end, end + 1 would wrap from npos to 0 and nothing would be
        // consumed, so the whole rest is taken off instead.
        fileText.remove_prefix(end == std::string_view::npos ? fileText.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        cutUtf8(line, MAX_LINE_LENGTH);
        LanguageEntry entry;
        if (!parseLanguageLine(line, entry))
            continue;
        ++taken;
        if (!take(std::move(entry)))
            break;
    }
}

LanguageTexts::LanguageTexts(std::string_view fileName, std::string_view fileText) {
    // The file name goes in first so that key 0 finds it, even when lines without a number also
    // got key 0.
    entries_.push_back({0, std::string(fileName)});
    readLanguageEntries(fileText, [&](LanguageEntry entry) {
        entries_.push_back(std::move(entry));
        return true;
    });
    for (std::size_t i = 0; i < entries_.size(); ++i)
        firstIndexOfKey_.emplace(entries_[i].key, i); // emplace keeps the first of equal keys
}

std::string LanguageTexts::textOf(int32_t key) const {
    const auto found = firstIndexOfKey_.find(key);
    return found == firstIndexOfKey_.end() ? std::string() : entries_[found->second].text;
}

} // namespace kaln
