/*
 * Checks the language files in the source tree against TEXT_KEYS, both through LanguageTable and
 * line by line with parseLanguageLine, which also shows repeated keys and overlong lines. The
 * parameterised tests run once for each row of SHIPPED_FILES; the others cover the list of
 * languages, the key registry and the start-up choice. A key added to TEXT_KEYS needs a text in
 * each of these files, or the tests fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;

const fs::path SHIPPED_FOLDER = fs::path(KALN_SOURCE_DIR) / "Languages";

struct ShippedFile {
    const char* fileName;
    const char* languageName;
    const char* helpFile;
};

// Names are compared as UTF-8 bytes. The escape \xB1 ends before "ol" because o is no hex digit; a
// letter from a to f there would be read as part of it.
const ShippedFile SHIPPED_FILES[] = {
    {"English.lng", "English", "kaln3d_en.chm"},
    {"Spanish.lng", "espa\xC3\xB1ol", "kaln3d_es.chm"},
};

// GoogleTest prints the parameter with this operator when a test fails.
std::ostream& operator<<(std::ostream& out, const ShippedFile& f) {
    return out << f.fileName;
}

// Every line of a file as written, without the loader's entry limit or line cut.
std::vector<std::string> rawLines(const fs::path& path) {
    std::vector<std::string> lines;
    // Binary mode keeps a carriage return in the line on every platform, so the test for line
    // feeds only can see it. A file that can't be opened gives no lines, which the entry count
    // then reports.
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LanguageFilesTest : public ::testing::TestWithParam<ShippedFile> {};

TEST_P(LanguageFilesTest, HasATextForEveryKey) {
    LanguageTable table(SHIPPED_FOLDER);
    ASSERT_TRUE(table.loadLanguage(GetParam().fileName));
    EXPECT_EQ(table.textOf(1), GetParam().languageName);
    EXPECT_FALSE(table.textOf(2).empty()) << "author";
    // EXPECT rather than ASSERT, so one run names all the missing keys.
    for (int32_t key : TEXT_KEYS)
        EXPECT_FALSE(table.textOf(key).empty()) << GetParam().fileName << " lacks " << key;
    EXPECT_EQ(table.helpFileForLanguage(), GetParam().helpFile);
}

TEST_P(LanguageFilesTest, FitsTheFileLimitsAndHoldsOnlyKnownKeys) {
    const std::set<int32_t> known(TEXT_KEYS.begin(), TEXT_KEYS.end());
    std::set<int32_t> seen;
    int entries = 0;
    for (const std::string& line : rawLines(SHIPPED_FOLDER / GetParam().fileName)) {
        EXPECT_LE(line.size(), MAX_LINE_LENGTH) << line;
        EXPECT_TRUE(line.empty() || line.back() != '\r') << "line feeds only: " << line;
        LanguageEntry entry;
        // Lines that hold no entry are left out of the count, but the length and line-end checks
        // above have already covered them.
        if (!parseLanguageLine(line, entry))
            continue;
        ++entries;
        // A key written twice would silently lose its second text.
        EXPECT_TRUE(seen.insert(entry.key).second) << "twice: " << line;
        if (entry.key != LANGUAGE_NAME_KEY && entry.key != LANGUAGE_AUTHOR_KEY) {
            EXPECT_TRUE(known.contains(entry.key)) << "not a key the program asks for: " << line;
        }
    }
    EXPECT_LE(entries, MAX_FILE_ENTRIES);
    // With no key repeated and none unknown, this exact count also means that none is missing; the
    // 2 are the language's name and author.
    EXPECT_EQ(entries, static_cast<int>(TEXT_KEYS.size()) + 2);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFilesTest, ::testing::ValuesIn(SHIPPED_FILES),
                         [](const ::testing::TestParamInfo<ShippedFile>& info) {
                             // GoogleTest allows no dot in a test name. Seven letters fit both
                             // "English" and "Spanish"; a shorter name such as "French.lng" would
                             // keep its dot and need another cut.
                             return std::string(info.param.fileName).substr(0, 7);
                         });

TEST(LanguageFilesListTest, BothLanguagesAreOffered) {
    // Once in the sources, once where the build puts them beside the program.
    for (const fs::path& folder :
         {SHIPPED_FOLDER, languagesFolderBeside(fs::path(KALN3D_EXECUTABLE))}) {
        const std::vector<LanguageListEntry> list = LanguageTable(folder).listLanguages();
        for (const ShippedFile& file : SHIPPED_FILES) {
            const auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) {
                return entry.fileName == file.fileName;
            });
            // Must stop here on failure, since the next line dereferences `found`.
            ASSERT_NE(found, list.end()) << folder << " " << file.fileName;
            EXPECT_EQ(found->languageName, file.languageName);
        }
    }
}

TEST(LanguageFilesListTest, RegistryHasNoDuplicatesAndStaysInTheKeyRanges) {
    const std::set<int32_t> unique(TEXT_KEYS.begin(), TEXT_KEYS.end());
    EXPECT_EQ(unique.size(), TEXT_KEYS.size());
    // Language and Author take two of a file's entries.
    EXPECT_LE(TEXT_KEYS.size() + 2, static_cast<std::size_t>(MAX_FILE_ENTRIES));
    for (int32_t key : TEXT_KEYS) {
        // Both ends of each range are included: 10950 passes, 10951 does not.
        const bool inRange = (key >= 10000 && key <= 10950) || (key >= 20000 && key <= 20630) ||
                             (key >= 30000 && key <= 30520) || (key >= 50100 && key <= 50900) ||
                             (key >= 60000 && key <= 60120);
        EXPECT_TRUE(inRange) << key;
    }
}

TEST(LanguageFilesListTest, StartUpFindsEnglishWhenNothingIsStored) {
    LanguageTable table(SHIPPED_FOLDER);
    ASSERT_TRUE(table.loadAtStartup(""));
    // Key 0 answers with the name of the loaded file, not with a text from it.
    EXPECT_EQ(table.textOf(0), "English.lng");
}

} // namespace
} // namespace kaln
