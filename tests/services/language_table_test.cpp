/*
 * Exercises the language table with real files: a test writes .lng files into a temporary folder,
 * points a LanguageTable at it, loads one and compares what textOf, entries or listLanguages give
 * back. Line parsing is checked first, without any file, because the later tests build on its key
 * rules. After that come loading, the start-up fallback, the language list and the help file
 * choice, and then the element names composed from loaded texts. Failed loads matter as much as
 * good ones, since a table has to keep its old texts through them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {
namespace {

namespace fs = std::filesystem;

// A fresh languages folder per test, removed afterwards.
class LanguageFolder {
  public:
    // The process id keeps test programs running side by side apart, and the counter separates the
    // folders made within one process.
    LanguageFolder() {
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() / ("kaln_language_test_" + std::to_string(::getpid()) +
                                             "_" + std::to_string(counter++));
        // Process ids are reused, so a run that was killed may have left a folder of this name.
        // Its old files would turn up in the language list and in the start-up fallback.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~LanguageFolder() {
        // The overload with an error code reports a failed removal there instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // The destructor deletes the folder, so a copy would delete it a second time, or while the
    // other object still uses it.
    LanguageFolder(const LanguageFolder&) = delete;
    LanguageFolder& operator=(const LanguageFolder&) = delete;

    const fs::path& path() const { return path_; }

    // Binary mode passes carriage returns, byte order marks and NUL bytes on exactly as given. The
    // stream closes when the function returns, so the file is complete before a test loads it;
    // writing the same name again replaces the content.
    void write(const std::string& fileName, const std::string& content) const {
        std::ofstream out(path_ / fileName, std::ios::binary);
        out << content;
    }

  private:
    fs::path path_;
};

// "Language = <name>" followed by numbered entries first..first+count-1 with texts "t<key>".
std::string numberedFile(const std::string& name, int first, int count) {
    // The language line is an entry too: a count of 300 gives 301 entries in the file, and 302 in
    // the table once the file name is added as entry 0.
    std::string content = "Language = " + name + "\n";
    for (int key = first; key < first + count; ++key)
        content += std::to_string(key) + " = t" + std::to_string(key) + "\n";
    return content;
}

// ---------------------------------------------------------------------------------------------
// Lines

struct LineCase {
    const char* line;
    bool isEntry;
    // Key and text are compared only where isEntry is true; the other rows carry 0 and an empty
    // text as filler.
    int32_t key;
    const char* text;
};

// GoogleTest finds this by the type's namespace and prints the line for a parameter; without it a
// failure would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << '"' << c.line << '"';
}

class LanguageLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LanguageLineTest, ParsesKeyAndText) {
    const LineCase& c = GetParam();
    LanguageEntry entry;
    // Stops at a wrong verdict, so that key and text are not compared when the parser did not
    // accept the line.
    ASSERT_EQ(parseLanguageLine(c.line, entry), c.isEntry) << c.line;
    if (c.isEntry) {
        EXPECT_EQ(entry.key, c.key) << c.line;
        EXPECT_EQ(entry.text, c.text) << c.line;
    }
}

// The first "=" divides a line, so "10001 = a = b" gives the text "a = b"; blanks after it are
// dropped, blanks at the end stay. The key comes from the first word: its leading digits (12 from
// "12abc"), 1 for Language, 2 for Author, otherwise 0. 99999999999 does not fit 32 bits and also
// gives 0. A semicolon makes a comment only as the first character that is not blank, and a line
// without "=" is no entry.
INSTANTIATE_TEST_SUITE_P(
    Rules, LanguageLineTest,
    ::testing::Values(LineCase{"10001 = New", true, 10001, "New"},
                      LineCase{"10001=New", true, 10001, "New"},
                      LineCase{"  20005 = Construction", true, 20005, "Construction"},
                      LineCase{"\t10001\t=\tTabbed", true, 10001, "Tabbed"},
                      LineCase{"Language = English", true, 1, "English"},
                      LineCase{"Author = Someone", true, 2, "Someone"},
                      // Without a blank the first word is "Language=English": no digits, key 0.
                      LineCase{"Language=English", true, 0, "English"},
                      LineCase{"language = English", true, 0, "English"},
                      LineCase{"Languages = English", true, 0, "English"},
                      LineCase{"12abc = x", true, 12, "x"}, LineCase{"abc = x", true, 0, "x"},
                      LineCase{"-5 = x", true, 0, "x"}, LineCase{"99999999999 = x", true, 0, "x"},
                      LineCase{"10001 = New ; old", true, 10001, "New ; old"},
                      LineCase{"10001 = a = b", true, 10001, "a = b"},
                      LineCase{"10001 =   kept trailing  ", true, 10001, "kept trailing  "},
                      LineCase{"10001 = \\n stays", true, 10001, "\\n stays"},
                      LineCase{"10001 =", true, 10001, ""}, LineCase{"; 10001 = New", false, 0, ""},
                      LineCase{";10001 = New", false, 0, ""},
                      LineCase{"   ;10001 = New", false, 0, ""},
                      LineCase{"10001 New", false, 0, ""}, LineCase{"", false, 0, ""},
                      LineCase{"   ", false, 0, ""}));

// ---------------------------------------------------------------------------------------------
// Loading and lookup

TEST(LanguageTableTest, LoadsEntriesWithFileNameAsEntryZero) {
    LanguageFolder folder;
    // Mixes both line endings' trouble spots: the comment contains "=" and must still be skipped,
    // the fourth line is empty but for its carriage return, and the last line ends without any
    // line end.
    folder.write("Test.lng", "; a comment = not an entry\r\n"
                             "Language = Testish\r\n"
                             "Author = Me\r\n"
                             "\r\n"
                             "10001 = New\r\n"
                             "no equals sign\r\n"
                             "10002=Open...\r\n"
                             "20025 = Save the changes to");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Test.lng"));

    EXPECT_EQ(table.textOf(0), "Test.lng");
    EXPECT_EQ(table.loadedFileName(), "Test.lng");
    EXPECT_EQ(table.textOf(1), "Testish");
    EXPECT_EQ(table.textOf(2), "Me");
    EXPECT_EQ(table.textOf(10001), "New"); // the carriage return is dropped
    EXPECT_EQ(table.textOf(10002), "Open...");
    EXPECT_EQ(table.textOf(20025), "Save the changes to"); // last line without a line feed
    // A key the file does not have gives an empty text, not an error.
    EXPECT_EQ(table.textOf(10003), "");

    // Five lines are entries (Language, Author, 10001, 10002 and 20025) and the file name in front
    // makes six. They stay in file order, so index 1 is Language and index 3 is 10001.
    ASSERT_EQ(table.entries().size(), 6u);
    EXPECT_EQ(table.entries()[1].key, 1);
    EXPECT_EQ(table.entries()[3].key, 10001);
}

TEST(LanguageTableTest, FirstOfTwoEqualKeysCounts) {
    LanguageFolder folder;
    // The rule has to hold for numbered keys and for the named key 1 alike, hence two pairs.
    folder.write("Twice.lng", "10001 = first\n10001 = second\nLanguage = A\nLanguage = B\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Twice.lng"));
    EXPECT_EQ(table.textOf(10001), "first");
    EXPECT_EQ(table.textOf(1), "A");
}

TEST(LanguageTableTest, LanguageLineWithoutBlankGivesNoLanguageName) {
    LanguageFolder folder;
    folder.write("NoBlank.lng", "Language=English\n10001 = New\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("NoBlank.lng"));
    EXPECT_EQ(table.textOf(1), "");
    // Stored under key 0, where the file name wins every lookup.
    EXPECT_EQ(table.entries()[1].key, 0);
    EXPECT_EQ(table.textOf(0), "NoBlank.lng");
}

TEST(LanguageTableTest, TakesAtMost499EntriesFromAFile) {
    LanguageFolder folder;
    // Comments and blank lines between entries do not count against the limit.
    std::string content = "Language = Big\n";
    // Writes 600 numbered entries, well past the limit. The language line is entry 1 and key 1000
    // entry 2, so key k is entry k - 998: 1497 is number 499 and 1498 would be number 500.
    for (int key = 1000; key < 1600; ++key)
        content += "; comment\n\n" + std::to_string(key) + " = t" + std::to_string(key) + "\n";
    folder.write("Big.lng", content);
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Big.lng"));

    // 499 entries from the file and the file name, which does not count against the limit.
    EXPECT_EQ(table.entries().size(), 500u);
    EXPECT_EQ(table.textOf(1), "Big");
    EXPECT_EQ(table.textOf(1497), "t1497"); // entry 499
    EXPECT_EQ(table.textOf(1498), "");      // would be entry 500
}

TEST(LanguageTableTest, CutsLongLinesTo259Bytes) {
    LanguageFolder folder;
    const std::string prefix = "10001 = ";
    const std::string longText(300, 'x');
    // Byte 259 of the second line falls inside a two-byte UTF-8 letter: the whole letter goes.
    const std::string second = "10002 = " + std::string(250, 'y') + "\xC3\xB1" + "zzzz";
    // The limit covers the whole line with its key. The first line keeps 259 - 8 = 251 letters x.
    // In the second, prefix and y take 258 bytes, so the cut would leave only the first byte of
    // the letter. Three lines and the file name make the four entries expected below.
    folder.write("Long.lng", prefix + longText + "\n" + second + "\n10003 = after\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Long.lng"));

    EXPECT_EQ(table.textOf(10001), std::string(259 - prefix.size(), 'x'));
    EXPECT_EQ(table.textOf(10002), std::string(250, 'y'));
    // The rest of a cut line is not read as a line of its own.
    EXPECT_EQ(table.entries().size(), 4u);
    EXPECT_EQ(table.textOf(10003), "after");
}

TEST(LanguageTableTest, SkipsAUtf8ByteOrderMark) {
    LanguageFolder folder;
    // Were the mark kept, it would stick to the first word, which would no longer be "Language",
    // and the name would land under key 0. The last escape ends only because L is no hex digit; a
    // word starting with A to F would need a literal of its own.
    folder.write("Bom.lng", "\xEF\xBB\xBFLanguage = Marked\n10001 = New\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Bom.lng"));
    EXPECT_EQ(table.textOf(1), "Marked");
}

TEST(LanguageTableTest, NewFileReplacesEveryTextOfTheOld) {
    LanguageFolder folder;
    // The second file is the shorter one on purpose: keys 1300 to 1399 exist only in the first, so
    // a load that merely overwrote matching places would leave 1350 behind.
    folder.write("Four.lng", numberedFile("Four", 1000, 400));
    folder.write("Three.lng", numberedFile("Three", 1000, 300));
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Four.lng"));
    EXPECT_EQ(table.textOf(1350), "t1350");

    ASSERT_TRUE(table.loadLanguage("Three.lng"));
    EXPECT_EQ(table.textOf(1350), "");
    EXPECT_EQ(table.textOf(1299), "t1299");
    EXPECT_EQ(table.textOf(0), "Three.lng");
    // 300 numbered entries, the language line and the file name.
    EXPECT_EQ(table.entries().size(), 302u);
}

TEST(LanguageTableTest, FailedLoadChangesNothing) {
    LanguageFolder folder;
    folder.write("Good.lng", "Language = Good\n10001 = New\n");
    // A folder with the name of a language file: the name exists, but there is no file to read.
    fs::create_directory(folder.path() / "Folder.lng");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Good.lng"));

    // The old texts are checked after each kind of failure: no name, no such file, and a folder. A
    // load must therefore know that the new file is usable before it gives up the old entries.
    for (const char* name : {"", "Missing.lng", "Folder.lng"}) {
        EXPECT_FALSE(table.loadLanguage(name)) << name;
        EXPECT_EQ(table.textOf(0), "Good.lng") << name;
        EXPECT_EQ(table.textOf(10001), "New") << name;
    }
}

TEST(LanguageTableTest, EmptyBeforeTheFirstLoad) {
    // Without a load there is no file name entry either, so even key 0 gives an empty text.
    LanguageTable table;
    EXPECT_EQ(table.textOf(0), "");
    EXPECT_EQ(table.textOf(1), "");
    EXPECT_EQ(table.loadedFileName(), "");
    EXPECT_TRUE(table.entries().empty());
}

TEST(LanguageTableTest, ObserversHearEverySuccessfulLoad) {
    LanguageFolder folder;
    folder.write("A.lng", "Language = A\n10001 = New\n");
    folder.write("B.lng", "Language = B\n10001 = Nuevo\n");
    LanguageTable table(folder.path());

    // The first observer removes itself while being told; the second must still hear.
    int onceCalls = 0;
    // Captured by reference because the id is known only once addLoadObserver has returned; the
    // observer reads it later, during the first load.
    int onceId = 0;
    onceId = table.addLoadObserver([&](const LanguageTable&) {
        ++onceCalls;
        // Changes the observer list while the table is going through it. The notifying loop has to
        // stand that without skipping the next observer or calling this one again.
        table.removeLoadObserver(onceId);
    });
    std::vector<std::string> heard;
    const int id = table.addLoadObserver(
        [&](const LanguageTable& loaded) { heard.push_back(loaded.textOf(10001)); });

    ASSERT_TRUE(table.loadLanguage("A.lng"));
    EXPECT_FALSE(table.loadLanguage("Missing.lng"));
    ASSERT_TRUE(table.loadLanguage("B.lng"));
    // Two texts for three attempts: the failed load in between tells nobody. Each text is already
    // that of the new file, so observers are called after the entries have been replaced.
    EXPECT_EQ(heard, (std::vector<std::string>{"New", "Nuevo"}));
    EXPECT_EQ(onceCalls, 1);

    // Only the second observer is still registered here; after its removal another successful load
    // must leave the list at two.
    table.removeLoadObserver(id);
    ASSERT_TRUE(table.loadLanguage("A.lng"));
    EXPECT_EQ(heard.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Start-up order

struct StartupCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::vector<const char*> files; // written in this order
    // File name handed to loadAtStartup as the remembered choice; empty when there is none.
    const char* stored;
    bool loads;
    // Expected text of key 0, which is the loaded file's name, or empty when nothing could be
    // loaded.
    const char* loaded;
};

std::ostream& operator<<(std::ostream& out, const StartupCase& c) {
    return out << c.name;
}

class LanguageStartupTest : public ::testing::TestWithParam<StartupCase> {};

// The order is the stored file, then English.lng, then the first .lng file by name. The files hold
// just a language line, which is enough here because this table was given no program keys.
TEST_P(LanguageStartupTest, FallsBackInOrder) {
    const StartupCase& c = GetParam();
    LanguageFolder folder;
    for (const char* file : c.files)
        folder.write(file, std::string("Language = ") + file + "\n");
    LanguageTable table(folder.path());

    EXPECT_EQ(table.loadAtStartup(c.stored), c.loads);
    EXPECT_EQ(table.textOf(0), c.loaded);
}

// StoredMissing writes Spanish.lng first, yet English.lng must win. FirstByName has neither the
// stored file nor English.lng, so Catalan.lng is taken before Zulu.lng although it was written
// later. In OnlyOtherFiles, English.lng.bak does not count because .lng is not its ending.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageStartupTest,
    ::testing::Values(
        StartupCase{
            "StoredName", {"English.lng", "Spanish.lng"}, "Spanish.lng", true, "Spanish.lng"},
        StartupCase{
            "StoredMissing", {"Spanish.lng", "English.lng"}, "Gone.lng", true, "English.lng"},
        StartupCase{"NothingStored", {"Spanish.lng", "English.lng"}, "", true, "English.lng"},
        StartupCase{"FirstByName",
                    {"Zulu.lng", "Catalan.lng", "notes.txt"},
                    "Gone.lng",
                    true,
                    "Catalan.lng"},
        StartupCase{"OnlyOtherFiles", {"notes.txt", "English.lng.bak"}, "", false, ""},
        StartupCase{"EmptyFolder", {}, "English.lng", false, ""}),
    [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

// The table the program uses: one that asks for the program's own keys.
LanguageTable programTable(const fs::path& folder) {
    LanguageTable table(folder);
    // With keys set, a file loads only if it has a text that is not empty under at least one of
    // them. Tables without this call, as in the other tests, accept a file with nothing but a
    // language line.
    table.setProgramKeys(std::vector<int32_t>(TEXT_KEYS.begin(), TEXT_KEYS.end()));
    return table;
}

// Files that would leave the program without a single text: empty, garbage, a name alone,
// or the texts of another program.
struct FileContent {
    const char* name;
    // A view with its length, because one of the contents has NUL bytes inside; a plain C string
    // would end at the first of them.
    std::string_view content;
};
using namespace std::string_view_literals;
// Each file fails in its own way. Garbage.lng does have lines with "=", one of them giving key
// 123, and Blank.lng has the right keys with empty texts, so neither counting entries nor finding
// a key is enough to accept a file.
const FileContent TEXTLESS_FILES[] = {
    {"Empty.lng", ""sv},
    {"Garbage.lng", "\x7F\x45\x4C\x46\x02\x01=\x01\n\x00\x00=\xFF\xFE\n123=abc\n"sv},
    {"NameOnly.lng", "Language = Only a name\nAuthor = Someone\n"sv},
    {"Blank.lng", "Language = Blank\n10001 =\n10002 = \n"sv},
    {"Other.lng", "Language = Other\n7 = seven\n99999 = far away\n"sv},
};

TEST(LanguageStartupTest, AFileWithNoneOfTheProgramsTextsIsPassedOver) {
    LanguageFolder folder;
    for (const auto& [name, content] : TEXTLESS_FILES)
        folder.write(name, std::string(content));
    // One program text is enough to be accepted. The name sorts after the five others and there is
    // no English.lng, so the fallback has to pass over all of them to get here.
    folder.write("Zulu.lng", "Language = Zulu\n10001 = Okusha\n");
    LanguageTable table = programTable(folder.path());
    for (const auto& [name, content] : TEXTLESS_FILES) {
        // Adds the file name to a failure message, as the checks in the loop look the same for all
        // files.
        SCOPED_TRACE(name);
        EXPECT_FALSE(table.loadLanguage(name));
    }
    // The stored one is passed over like a missing one, and so are those before Zulu.lng.
    ASSERT_TRUE(table.loadAtStartup("Empty.lng"));
    EXPECT_EQ(table.loadedFileName(), "Zulu.lng");
    EXPECT_EQ(table.textOf(TXT_NEW), "Okusha");
    // Only a file the program can speak with is offered.
    const std::vector<LanguageListEntry> list = table.listLanguages();
    // NameOnly.lng, Blank.lng and Other.lng do name a language and are still left out: the list
    // applies the same test as loading.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "Zulu.lng");

    // With no such file left the program cannot start ("No language files found").
    fs::remove(folder.path() / "Zulu.lng");
    // A new table is needed, since the first still holds the Zulu texts and would keep them
    // through a failed load.
    LanguageTable none = programTable(folder.path());
    EXPECT_FALSE(none.loadAtStartup("Empty.lng"));
    EXPECT_TRUE(none.entries().empty());
    EXPECT_TRUE(none.listLanguages().empty());
}

// Read whole only under a cap: a sparse file of a gigabyte costs nothing to refuse.
TEST(LanguageTableTest, AFileBeyondTheCapIsNotRead) {
    LanguageFolder folder;
    folder.write("Huge.lng", "Language = Huge\n10001 = New\n");
    // Grows the file to 1073741824 bytes, the added part reading as zeros. It still begins with
    // good entries, so its size alone is the reason to refuse it.
    fs::resize_file(folder.path() / "Huge.lng", std::uintmax_t{1} << 30);
    // The two lines take 28 bytes and the semicolons the cap less 40, so the file ends 12 bytes
    // below the cap. The semicolons form one long comment line and add no entry.
    folder.write("Fits.lng",
                 "Language = Fits\n10001 = New\n" + std::string(MAX_LANGUAGE_FILE_BYTES - 40, ';'));
    ASSERT_LE(fs::file_size(folder.path() / "Fits.lng"), MAX_LANGUAGE_FILE_BYTES);
    LanguageTable table(folder.path());
    EXPECT_FALSE(table.loadLanguage("Huge.lng"));
    EXPECT_TRUE(table.loadLanguage("Fits.lng"));
    // The list keeps to the cap as well, or it would offer a language that then fails to load.
    ASSERT_EQ(table.listLanguages().size(), 1u);
    EXPECT_EQ(table.listLanguages()[0].fileName, "Fits.lng");
}

TEST(LanguageStartupTest, MissingFolderFails) {
    // A folder that does not exist counts as one without languages: no exception, just false and
    // an empty list.
    LanguageTable table("/nonexistent/kaln/Languages");
    EXPECT_FALSE(table.loadAtStartup("English.lng"));
    EXPECT_TRUE(table.listLanguages().empty());
}

// ---------------------------------------------------------------------------------------------
// Language list

TEST(LanguageListTest, ListsNamedLanguageFilesByFileName) {
    LanguageFolder folder;
    // The name stands in the third line, so the search for it must go on past comments and other
    // entries. Written before English.lng to show that the list is sorted.
    folder.write("Spanish.lng", "; Spanish\nAuthor = X\nLanguage = espa\xC3\xB1ol\n");
    // As in a lookup, the first of two language lines gives the name.
    folder.write("English.lng", "Language = English\nLanguage = Second\n");
    // Without the blank the line has key 0, so this file has no language name and is left out just
    // like NoName.lng.
    folder.write("NoBlank.lng", "Language=Hidden\n10001 = New\n");
    folder.write("NoName.lng", "10001 = New\n");
    folder.write("Text.txt", "Language = Not a language file\n");
    fs::create_directory(folder.path() / "Dir.lng");
    LanguageTable table(folder.path());

    const std::vector<LanguageListEntry> list = table.listLanguages();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].fileName, "English.lng");
    EXPECT_EQ(list[0].languageName, "English");
    EXPECT_EQ(list[1].fileName, "Spanish.lng");
    EXPECT_EQ(list[1].languageName, "espa\xC3\xB1ol");
}

TEST(LanguageListTest, KeepsNamesWithinTheirLimits) {
    LanguageFolder folder;
    // 97 letters and a two-byte letter: cutting at 98 bytes drops the whole letter.
    folder.write("Long.lng", "Language = " + std::string(97, 'n') + "\xC3\xB1" + "tail\n");
    // A file name over 98 characters drops the language from the list, while a language name that
    // is too long is only cut: a shortened file name would no longer lead to the file.
    folder.write(std::string(95, 'f') + ".lng", "Language = Long file name\n"); // 99 characters
    folder.write(std::string(94, 'g') + ".lng", "Language = Just fits\n");      // 98 characters
    LanguageTable table(folder.path());

    const std::vector<LanguageListEntry> list = table.listLanguages();
    ASSERT_EQ(list.size(), 2u);
    // The capital L comes before the small g, so names are ordered by character code; an order
    // that ignored case would put the other file first.
    EXPECT_EQ(list[0].fileName, "Long.lng");
    EXPECT_EQ(list[0].languageName, std::string(97, 'n'));
    EXPECT_EQ(list[1].fileName, std::string(94, 'g') + ".lng");
    EXPECT_EQ(list[1].languageName, "Just fits");
}

TEST(LanguageListTest, ListsAtMost100Languages) {
    LanguageFolder folder;
    for (int i = 0; i < 105; ++i) {
        char name[16];
        // The zero padding makes the order by name equal to the order by number; with plain
        // numbers L10 would come before L2. Each name takes 8 characters and its terminator, which
        // fits the buffer.
        std::snprintf(name, sizeof name, "L%03d.lng", i);
        folder.write(name, "Language = L" + std::to_string(i) + "\n");
    }
    LanguageTable table(folder.path());

    const std::vector<LanguageListEntry> list = table.listLanguages();
    // L100 to L104 are the ones left out. A folder is read in no particular order, so the list has
    // to be sorted before it is cut to 100.
    ASSERT_EQ(list.size(), 100u);
    EXPECT_EQ(list.front().fileName, "L000.lng");
    EXPECT_EQ(list.back().fileName, "L099.lng");
}

// ---------------------------------------------------------------------------------------------
// Help file

struct HelpCase {
    // The complete line rather than just the name, so that cases can vary the blanks around "="
    // and at the end.
    const char* languageLine;
    const char* helpFile;
};

std::ostream& operator<<(std::ostream& out, const HelpCase& c) {
    return out << '"' << c.languageLine << '"';
}

class LanguageHelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(LanguageHelpTest, FollowsTheLanguageName) {
    LanguageFolder folder;
    folder.write("X.lng", std::string(GetParam().languageLine) + "\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("X.lng"));
    EXPECT_EQ(table.helpFileForLanguage(), GetParam().helpFile) << GetParam().languageLine;
}

// The whole name must match. The name with a blank at its end fails because loading keeps trailing
// blanks, and the line without blanks around "=" fails because it sets no language name at all.
// Whatever does not match gets the English help, so there is no error case.
INSTANTIATE_TEST_SUITE_P(
    Names, LanguageHelpTest,
    ::testing::Values(HelpCase{"Language = espa\xC3\xB1ol", "kaln3d_es.chm"},
                      HelpCase{"Language = Espa\xC3\xB1ol", "kaln3d_es.chm"},
                      // Upper-case ASCII letters with a lower-case ñ still match...
                      HelpCase{"Language = ESPA\xC3\xB1OL", "kaln3d_es.chm"},
                      // ...a capital Ñ does not: only ASCII letters fold.
                      HelpCase{"Language = ESPA\xC3\x91OL", "kaln3d_en.chm"},
                      HelpCase{"Language = espanol", "kaln3d_en.chm"},
                      HelpCase{"Language = espa\xC3\xB1ol ", "kaln3d_en.chm"},
                      HelpCase{"Language = English", "kaln3d_en.chm"},
                      HelpCase{"Language=espa\xC3\xB1ol", "kaln3d_en.chm"}));

TEST(LanguageHelpTest, EnglishHelpWithoutALanguage) {
    // A table that never loaded anything has an empty language name and takes the same way to the
    // English file.
    EXPECT_EQ(LanguageTable().helpFileForLanguage(), "kaln3d_en.chm");
}

// ---------------------------------------------------------------------------------------------
// Element type names

// Every text of the fixture is "T<key>", so a name shows which keys it was made from.
class LanguageTypeNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The kind names, then every key from 50500 on: 419 entries, within one file's limit.
        std::string kept = "Language = Keys\n";
        // Listed one by one because the full range from 50100 to 50300 would add 201 entries, and
        // with the 401 below it would pass the limit of 499 for a file.
        for (int key : {50100, 50105, 50110, 50111, 50115, 50120, 50125, 50130, 50150, 50155, 50160,
                        50165, 50170, 50200, 50210, 50250, 50300})
            kept += std::to_string(key) + " = T" + std::to_string(key) + "\n";
        for (int key = 50500; key <= 50900; ++key)
            kept += std::to_string(key) + " = T" + std::to_string(key) + "\n";
        folder_.write("Keys.lng", kept);
        table_.setFolder(folder_.path());
        ASSERT_TRUE(table_.loadLanguage("Keys.lng"));
        // The last key written: if the file ever outgrows the limit, this stops the test here
        // instead of letting names come out empty later. A fatal failure in SetUp keeps the test
        // body from running.
        ASSERT_EQ(table_.textOf(50900), "T50900");
    }

    LanguageFolder folder_;
    LanguageTable table_;
};

TEST_F(LanguageTypeNameTest, SimpleTypesTakeTheirOwnKey) {
    // Written out in full because no single offset links type and key: 10000 goes to 50500, but
    // 10010 to 50512 and 10015 to 50510. The types 11800, 11805 and 11810 share one key.
    const std::pair<int32_t, int32_t> cases[] = {
        {10000, 50500}, {10001, 50501}, {10002, 50502}, {10010, 50512}, {10015, 50510},
        {10020, 50514}, {10025, 50516}, {10030, 50520}, {10031, 50521}, {10045, 50523},
        {10050, 50525}, {10055, 50530}, {10060, 50535}, {10070, 50540}, {10071, 50541},
        {10072, 50542}, {10075, 50545}, {10080, 50555}, {10081, 50556}, {10085, 50550},
        {10090, 50560}, {10091, 50561}, {10110, 50570}, {10300, 50505}, {10305, 50507},
        {10310, 50508}, {10315, 50509}, {10500, 50650}, {10501, 50651}, {10502, 50652},
        {10503, 50653}, {10510, 50655}, {10511, 50656}, {10512, 50657}, {10515, 50660},
        {10520, 50665}, {10525, 50670}, {10526, 50671}, {10527, 50672}, {10530, 50680},
        {10550, 50685}, {10555, 50690}, {10600, 50760}, {10605, 50750}, {10610, 50755},
        {10700, 50766}, {10705, 50767}, {10710, 50768}, {10715, 50769}, {10720, 50770},
        {10725, 50775}, {10729, 50779}, {10730, 50780}, {10734, 50784}, {10790, 50810},
        {11500, 50820}, {11700, 50840}, {11800, 50845}, {11805, 50845}, {11810, 50845},
        {20000, 50900},
    };
    for (const auto& [type, key] : cases)
        EXPECT_EQ(typeName(table_, type), std::string("T").append(std::to_string(key))) << type;
}

TEST_F(LanguageTypeNameTest, ImagesAndIntersectionsAreComposed) {
    // For types from 10800 the last digit picks the transformation, 50800 plus that digit, and the
    // tens digit the kind in brackets: 10874 gives 50804 and, for 7, the polygon key 50155. Types
    // from 11000 all start with 50850, followed by the kind of the result: a line, a circle or a
    // point.
    const std::pair<int32_t, const char*> cases[] = {
        {10800, "T50800 (T50100)"}, // point, central symmetry
        {10811, "T50801 (T50111)"}, // segment, axial symmetry
        {10822, "T50802 (T50110)"}, // vector, plane symmetry
        {10833, "T50803 (T50115)"}, // line, translation
        {10844, "T50804 (T50120)"}, // ray, rotation
        {10850, "T50800 (T50125)"}, // circle
        {10861, "T50801 (T50150)"}, // plane
        {10874, "T50804 (T50155)"}, // polygon
        {10882, "T50802 (T50165)"}, // sphere
        {10893, "T50803 (T50130)"}, // arc
        {11000, "T50850 (T50115)"}, {11001, "T50850 (T50125)"}, {11002, "T50850 (T50125)"},
        {11100, "T50850 (T50100)"}, {11120, "T50850 (T50100)"}, {11135, "T50850 (T50100)"},
    };
    for (const auto& [type, name] : cases)
        EXPECT_EQ(typeName(table_, type), name) << type;
}

TEST_F(LanguageTypeNameTest, CodesOutsideTheCatalogueHaveNoName) {
    // Mostly gaps right beside valid codes: 10805, 10895 and 10899 have a last digit above 4, and
    // 11003 and 11140 follow the last code of their groups. The fixture does have a text T50805,
    // so plain arithmetic on the code would give a name where none belongs.
    for (int32_t code :
         {0, -1, 9999, 10003, 10805, 10899, 10895, 11003, 11101, 11140, 12345, 20001})
        EXPECT_EQ(typeName(table_, code), "") << code;
}

TEST_F(LanguageTypeNameTest, EveryCatalogueTypeHasANameOfItsKind) {
    for (const CatalogueEntry& entry : typeCatalogue()) {
        // The fixture holds the kind names and every key from 50500 to 50900, so an empty name
        // points to a type that typeName does not know.
        const std::string name = typeName(table_, entry.type);
        EXPECT_FALSE(name.empty()) << entry.type;
        // Composed names carry the catalogue's kind of the resulting element.
        if ((entry.type >= 10800 && entry.type <= 10894) ||
            (entry.type >= 11000 && entry.type <= 11135)) {
            // Compares only the bracketed end, which ties the kind typeName derives from the code
            // to the one the catalogue states. For a circle this end is " (T50125)".
            EXPECT_TRUE(name.ends_with(" (T" + std::to_string(kindNameKey(entry.kind)) + ")"))
                << entry.type << " " << name;
        }
    }
}

TEST_F(LanguageTypeNameTest, KindNames) {
    // The kind is the index, so place 0 is only filler. The keys do not rise with the kind: 11 has
    // 50170 and 12 has 50165, while 16 goes back to 50105.
    const int32_t keys[] = {0,     50100, 50110, 50111, 50115, 50120, 50125, 50130, 50150,
                            50155, 50160, 50170, 50165, 50200, 50210, 50250, 50105, 50300};
    for (int32_t kind = 1; kind <= 17; ++kind) {
        EXPECT_EQ(kindNameKey(kind), keys[kind]) << kind;
        EXPECT_EQ(kindName(table_, kind), std::string("T").append(std::to_string(keys[kind])))
            << kind;
    }
    for (int32_t kind : {0, 18, -1}) {
        EXPECT_EQ(kindNameKey(kind), 0) << kind;
        // Key 0 must not simply be looked up: in a loaded table it gives the file name, here
        // "Keys.lng", and a kind outside 1 to 17 would then seem to have a name.
        EXPECT_EQ(kindName(table_, kind), "") << kind;
    }
}

TEST(LanguageTypeNameFallbackTest, MissingTextsGiveEmptyPieces) {
    // A file without the kind names still composes the brackets.
    LanguageFolder folder;
    folder.write("Few.lng", "50850 = Intersection\n");
    LanguageTable table(folder.path());
    ASSERT_TRUE(table.loadLanguage("Few.lng"));
    // The line's kind name, key 50115, is missing, so the brackets stay empty. Type 10000 has only
    // its own text 50500, and without it the whole name is empty.
    EXPECT_EQ(typeName(table, 11000), "Intersection ()");
    EXPECT_EQ(typeName(table, 10000), "");
}

// ---------------------------------------------------------------------------------------------
// Where the application looks

TEST(LanguageFolderTest, LanguagesFolderIsBesideTheProgram) {
    // Works on the path alone, replacing the program's file name; nothing needs to exist there.
    EXPECT_EQ(languagesFolderBeside("/opt/kaln/bin/kaln3d"), fs::path("/opt/kaln/bin/Languages"));
    // On Linux this link leads to the running program, here the test program itself, so the folder
    // is expected beside the test binary.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(applicationLanguagesFolder(), self.parent_path() / "Languages");
    EXPECT_EQ(applicationLanguage().folder(), applicationLanguagesFolder());
    // Each call gives the same object, so a language loaded in one place is seen by all users of
    // the application's table.
    EXPECT_EQ(&applicationLanguage(), &applicationLanguage());
}

} // namespace
} // namespace kaln
