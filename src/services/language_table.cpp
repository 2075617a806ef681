/*
 * Loads the program's texts from language files and looks them up by number. A load reads a whole
 * file into a new list, checks that it holds program texts, and only then replaces the current
 * list, rebuilds the index by key and tells the observers. Startup tries the stored file, the
 * default and then the folder's files in name order. The names of element kinds and types are
 * built on top of the lookup, some by joining two texts. The program keys should be set before
 * loading, since without them the content check accepts whatever could be read.
 */
#include "services/language_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <system_error>
#include <utility>

#include "document/file_access.h"
#include "model/catalogue.h"
#include "services/data_folders.h"
#include "services/text_keys.h"

namespace kaln {

namespace {

constexpr std::string_view LANGUAGE_FILE_SUFFIX = ".lng";
constexpr std::string_view DEFAULT_LANGUAGE_FILE = "English.lng";

// Reads the entry lines of a language file in file order until `take` returns false or
// MAX_FILE_ENTRIES entries were read. False when the file cannot be read whole: missing, no
// regular file, or larger than MAX_LANGUAGE_FILE_BYTES.
template <typename Take> bool readLanguageFile(const std::filesystem::path& path, Take take) {
    std::vector<std::uint8_t> bytes;
    if (readRegularFile(path, bytes, MAX_LANGUAGE_FILE_BYTES) != FileReadStatus::Read)
        return false;
    readLanguageEntries(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        take);
    // An early stop asked for by `take` still counts as a successful read.
    return true;
}

// The files matching "*.lng" in the folder, sorted by file name so that the choice of the
// first one does not depend on the order the file system lists them in.
std::vector<std::string> languageFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A folder that is missing or cannot be opened gives an empty list, not an error.
    if (error)
        return names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        // A failed step ends the listing with the names gathered so far.
        if (error)
            break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (name.ends_with(LANGUAGE_FILE_SUFFIX))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Compares byte by byte and independently of the locale; the bytes of UTF-8 characters outside
// ASCII must match exactly.
bool equalsFoldingAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

} // namespace

LanguageTable::LanguageTable(std::filesystem::path languagesFolder)
    : languagesFolder_(std::move(languagesFolder)) {}

// Affects later loads and listings only; the texts already loaded stay.
void LanguageTable::setFolder(std::filesystem::path languagesFolder) {
    languagesFolder_ = std::move(languagesFolder);
}

void LanguageTable::setProgramKeys(std::vector<int32_t> keys) {
    // givesProgramTexts searches these with a binary search, which needs them sorted.
    std::sort(keys.begin(), keys.end());
    programKeys_ = std::move(keys);
}

// One non-empty text under one program key is enough, so a partly translated file is accepted.
// With no program keys set there is nothing to check against, and every file passes.
bool LanguageTable::givesProgramTexts(const std::vector<LanguageEntry>& entries) const {
    if (programKeys_.empty())
        return true;
    return std::any_of(entries.begin(), entries.end(), [&](const LanguageEntry& e) {
        return !e.text.empty() &&
               std::binary_search(programKeys_.begin(), programKeys_.end(), e.key);
    });
}

// Everything is gathered in a local list first, so a failed load leaves the current texts in place
// and tells no observer.
bool LanguageTable::loadLanguage(std::string_view fileName) {
    if (fileName.empty())
        return false;
    std::vector<LanguageEntry> entries;
    // The file name goes in front under key 0, where loadedFileName finds it. Being first, it also
    // wins over an entry with key 0 in the file itself.
    entries.push_back({0, std::string(fileName)});
    const bool opened = readLanguageFile(languagesFolder_ / fileName, [&](LanguageEntry entry) {
        entries.push_back(std::move(entry));
        return true;
    });
    // A file with none of the program's texts would leave it without menus or messages.
    if (!opened || !givesProgramTexts(entries))
        return false;

    entries_ = std::move(entries);
    firstIndexOfKey_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        firstIndexOfKey_.emplace(entries_[i].key, i); // emplace keeps the first of equal keys

    // A copy, so that an observer may remove itself while being told.
    const std::vector<Observer> observers = observers_;
    // Observers run after list and index are both replaced, so they can already read the new
    // texts. One removed by another during this loop is still called this time.
    for (const Observer& observer : observers)
        observer.call(*this);
    return true;
}

bool LanguageTable::loadAtStartup(std::string_view storedFileName) {
    // An empty stored name fails at once and leads on to the default file.
    if (loadLanguage(storedFileName))
        return true;
    if (loadLanguage(DEFAULT_LANGUAGE_FILE))
        return true;
    // The first by name that loads: one that cannot be read or gives none of the program's
    // texts is passed over.
    for (const std::string& file : languageFileNames(languagesFolder_))
        if (loadLanguage(file))
            return true;
    return false;
}

// A key without an entry gives an empty string, the same as an entry whose text is empty.
std::string LanguageTable::textOf(int32_t key) const {
    const auto found = firstIndexOfKey_.find(key);
    if (found == firstIndexOfKey_.end())
        return {};
    return entries_[found->second].text;
}

// The reference points into the entry list and ends with the next successful load; copy the name
// to keep it longer.
const std::string& LanguageTable::loadedFileName() const {
    static const std::string none;
    return entries_.empty() ? none : entries_.front().text;
}

std::vector<LanguageListEntry> LanguageTable::listLanguages() const {
    std::vector<LanguageListEntry> list;
    for (std::string& fileName : languageFileNames(languagesFolder_)) {
        // Counts the languages accepted so far, so files passed over below do not use up the
        // limit.
        if (list.size() == MAX_LISTED_LANGUAGES)
            break;
        // A cut file name would not load again, so such a file is left out.
        if (fileName.size() > MAX_LISTED_NAME_LENGTH)
            continue;
        bool named = false;
        std::string languageName;
        std::vector<LanguageEntry> entries;
        // The result can be ignored: a file that cannot be read leaves `named` false and is
        // dropped below.
        readLanguageFile(languagesFolder_ / fileName, [&](LanguageEntry entry) {
            // The first name entry wins, as it does for equal keys in a loaded table.
            if (entry.key == LANGUAGE_NAME_KEY && !named) {
                named = true;
                languageName = entry.text;
            }
            // Without program keys the name is all that is asked for.
            if (programKeys_.empty())
                return !named;
            entries.push_back(std::move(entry));
            return true;
        });
        // When no program keys are set, `entries` is still empty here and the second test passes
        // by itself.
        if (!named || !givesProgramTexts(entries))
            continue;
        cutUtf8(languageName, MAX_LISTED_NAME_LENGTH);
        list.push_back({std::move(fileName), std::move(languageName)});
    }
    return list;
}

// Every other language, and a table with nothing loaded, gets the English help.
std::string LanguageTable::helpFileForLanguage() const {
    // Only ASCII letters fold: "ESPAñOL" is Spanish, "ESPAÑOL" is not.
    return equalsFoldingAsciiCase(textOf(LANGUAGE_NAME_KEY), "espa\xC3\xB1ol") ? "kaln3d_es.chm"
                                                                               : "kaln3d_en.chm";
}

int LanguageTable::addLoadObserver(LoadObserver observer) {
    // Numbers count up and are not handed out again after a removal, so an outdated id does not
    // remove a newer observer.
    const int id = nextObserverId_++;
    observers_.push_back({id, std::move(observer)});
    return id;
}

void LanguageTable::removeLoadObserver(int id) {
    std::erase_if(observers_, [id](const Observer& observer) { return observer.id == id; });
}

std::filesystem::path languagesFolderBeside(const std::filesystem::path& executable) {
    return executable.parent_path() / "Languages";
}

std::filesystem::path applicationLanguagesFolder() {
    const std::filesystem::path executable = runningExecutable();
    // Without the executable's path the folder is looked for in the current working directory.
    if (executable.empty())
        return "Languages";
    return programDataFolder(executable, "Languages");
}

// Built on first use with its folder and program keys, but nothing is loaded here: texts are empty
// until a load succeeds.
LanguageTable& applicationLanguage() {
    static LanguageTable table = [] {
        LanguageTable t(applicationLanguagesFolder());
        t.setProgramKeys(std::vector<int32_t>(TEXT_KEYS.begin(), TEXT_KEYS.end()));
        return t;
    }();
    return table;
}

std::string textOf(int32_t key) {
    return applicationLanguage().textOf(key);
}

// ---------------------------------------------------------------------------------------------
// Element type names

namespace {

constexpr int32_t TRANSFORMATION_NAME_KEY = 50800; // + transformation 0-4
constexpr int32_t INTERSECTION_NAME_KEY = 50850;

// Indexed by kind 1-17.
constexpr std::array<int32_t, 18> KIND_NAME_KEYS = {
    0,     50100, 50110, 50111, 50115, 50120, 50125, 50130, 50150,
    50155, 50160, 50170, 50165, 50200, 50210, 50250, 50105, 50300,
};

// The types named "intersection (kind of the result)".
constexpr int32_t INTERSECTION_TYPES[] = {
    ET_PLANES_INTERSECTION_LINE,         ET_SPHERES_INTERSECTION_CIRCLE,
    ET_PLANE_SPHERE_INTERSECTION_CIRCLE, ET_INTERSECTION_STRAIGHT_FLAT,
    ET_INTERSECTION_STRAIGHT_SPHERE,     ET_INTERSECTION_STRAIGHT_STRAIGHT,
    ET_INTERSECTION_ROUND_FLAT,          ET_INTERSECTION_ROUND_SPHERE,
    ET_INTERSECTION_ROUND_ROUND,         ET_INTERSECTION_STRAIGHT_ROUND,
    ET_INTERSECTION_THREE_FLATS,
};

struct TypeKey {
    int32_t type;
    int32_t key;
};

// Searched from start to end, so the order is free. Several types may share a text, as 11800,
// 11805 and 11810 do with 50845.
constexpr TypeKey TYPE_NAME_KEYS[] = {
    {10000, 50500}, {10001, 50501}, {10002, 50502}, {10010, 50512}, {10015, 50510}, {10020, 50514},
    {10025, 50516}, {10030, 50520}, {10031, 50521}, {10045, 50523}, {10050, 50525}, {10055, 50530},
    {10060, 50535}, {10070, 50540}, {10071, 50541}, {10072, 50542}, {10075, 50545}, {10080, 50555},
    {10081, 50556}, {10085, 50550}, {10090, 50560}, {10091, 50561}, {10110, 50570}, {10300, 50505},
    {10305, 50507}, {10310, 50508}, {10315, 50509}, {10500, 50650}, {10501, 50651}, {10502, 50652},
    {10503, 50653}, {10510, 50655}, {10511, 50656}, {10512, 50657}, {10515, 50660}, {10520, 50665},
    {10525, 50670}, {10526, 50671}, {10527, 50672}, {10530, 50680}, {10550, 50685}, {10555, 50690},
    {10600, 50760}, {10605, 50750}, {10610, 50755}, {10700, 50766}, {10705, 50767}, {10710, 50768},
    {10715, 50769}, {10720, 50770}, {10725, 50775}, {10726, 50776}, {10727, 50777}, {10728, 50778},
    {10729, 50779}, {10730, 50780}, {10731, 50781}, {10732, 50782}, {10733, 50783}, {10734, 50784},
    {10790, 50810}, {11500, 50820}, {11700, 50840}, {11800, 50845}, {11805, 50845}, {11810, 50845},
    {20000, 50900},
};

// Gives "text (kind)": transformation 2, for example, takes the text of key 50802 and adds the
// name of the resulting kind in brackets.
std::string composedName(const LanguageTable& table, int32_t key, int32_t kind) {
    return table.textOf(key) + " (" + kindName(table, kind) + ")";
}

} // namespace

int32_t kindNameKey(int32_t kind) {
    // Kinds outside 1-17 get key 0, which stands for no name.
    if (kind < 1 || kind >= static_cast<int32_t>(KIND_NAME_KEYS.size()))
        return 0;
    return KIND_NAME_KEYS[kind];
}

std::string kindName(const LanguageTable& table, int32_t kind) {
    const int32_t key = kindNameKey(kind);
    // Key 0 must not be looked up, because in a loaded table it holds the language file's name.
    return key == 0 ? std::string() : table.textOf(key);
}

// Image types are tried first, then intersections, then the plain table; a code found in none of
// them gives an empty name.
std::string typeName(const LanguageTable& table, int32_t typeCode) {
    // Composed names carry the catalogue's kind of the resulting element.
    if (isImageType(typeCode))
        return composedName(table, TRANSFORMATION_NAME_KEY + imageTransformation(typeCode),
                            kindOf(typeCode));
    for (int32_t intersection : INTERSECTION_TYPES)
        if (intersection == typeCode)
            return composedName(table, INTERSECTION_NAME_KEY, kindOf(typeCode));
    for (const TypeKey& simple : TYPE_NAME_KEYS)
        if (simple.type == typeCode)
            return table.textOf(simple.key);
    return {};
}

} // namespace kaln
