#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "document/language_texts.h"

// The numbered texts of one language file. Every text the user reads is looked up here by key
// when it is shown; a key the file lacks gives an empty text.

namespace kaln {

// A language file is a few kilobytes; one beyond this is no language file and is not read.
constexpr std::uint64_t MAX_LANGUAGE_FILE_BYTES = std::uint64_t{1} << 20;
// Limits of the language list shown by the options page.
constexpr std::size_t MAX_LISTED_LANGUAGES = 100;
constexpr std::size_t MAX_LISTED_NAME_LENGTH = 98;

struct LanguageListEntry {
    std::string fileName;     // for example "English.lng"
    std::string languageName; // the text of the file's Language line
};

class LanguageTable {
  public:
    using LoadObserver = std::function<void(const LanguageTable&)>;

    LanguageTable() = default;
    explicit LanguageTable(std::filesystem::path languagesFolder);

    const std::filesystem::path& folder() const { return languagesFolder_; }
    void setFolder(std::filesystem::path languagesFolder);

    // The keys the program asks for. Once set, a file that gives a text for none of them
    // (an empty file, or one of another program) is passed over like a missing one, and
    // not listed. Without them every file is taken.
    void setProgramKeys(std::vector<int32_t> keys);

    // Reads folder / fileName; on failure (empty name, missing, unreadable or larger than
    // MAX_LANGUAGE_FILE_BYTES, or without any of the program's texts) nothing changes. On
    // success the observers are told, in the order they were added.
    bool loadLanguage(std::string_view fileName);

    // The stored name, then "English.lng", then the first "*.lng" of the folder by name that
    // loads. False when none of them loads: the program cannot run without texts.
    bool loadAtStartup(std::string_view storedFileName);

    // The text of the first entry with this key; key 0 gives the loaded file's name.
    std::string textOf(int32_t key) const;

    // Entry 0 (key 0, the file name) and then the file's entries in file order; empty
    // before the first successful load.
    const std::vector<LanguageEntry>& entries() const { return entries_; }
    const std::string& loadedFileName() const;

    // The "*.lng" files of the folder that have a Language line (and one of the program's
    // texts), sorted by file name.
    std::vector<LanguageListEntry> listLanguages() const;

    // "kaln3d_es.chm" when the language name is "español" (ASCII letters in any case),
    // otherwise "kaln3d_en.chm".
    std::string helpFileForLanguage() const;

    // Called after every successful load, e.g. to give the menus their new texts. The id
    // removes the observer again.
    int addLoadObserver(LoadObserver observer);
    void removeLoadObserver(int id);

  private:
    struct Observer {
        int id;
        LoadObserver call;
    };

    // Whether the entries give a text for one of the program's keys (any, without keys).
    bool givesProgramTexts(const std::vector<LanguageEntry>& entries) const;

    std::filesystem::path languagesFolder_;
    std::vector<int32_t> programKeys_; // sorted
    std::vector<LanguageEntry> entries_;
    std::unordered_map<int32_t, std::size_t> firstIndexOfKey_;
    std::vector<Observer> observers_;
    int nextObserverId_ = 1;
};

// "Languages" beside the given program file.
std::filesystem::path languagesFolderBeside(const std::filesystem::path& executable);
// "Languages" beside the running program (found through /proc/self/exe) or in its installed
// data folder (data_folders.h), or "Languages" in the current folder when the program's own
// path cannot be read.
std::filesystem::path applicationLanguagesFolder();

// The one table of the application, reading from applicationLanguagesFolder() and asking for
// the keys of text_keys.def.
LanguageTable& applicationLanguage();
// Shorthand for applicationLanguage().textOf(key).
std::string textOf(int32_t key);
// The same text for a Qt widget.
inline QString qtext(int32_t key) {
    return QString::fromStdString(textOf(key));
}

// The key of a kind's name (kinds 1-17), 0 for any other number.
int32_t kindNameKey(int32_t kind);
std::string kindName(const LanguageTable& table, int32_t kind);

// The name of an element type for the construction list, the step-by-step caption, the status
// bar and dialog titles. Images and intersections are composed: "<transformation> (<kind>)",
// "<intersection> (<kind>)". Empty for a code outside the catalogue.
std::string typeName(const LanguageTable& table, int32_t typeCode);

} // namespace kaln
