/*
 * Checks how a construction document comes into being and how the table of open documents keeps
 * track of it. The first tests work on a Construction, its defaults and sameFile alone; the rest
 * use a fixture that writes real files into a scratch folder and feeds them to a DocumentTable.
 * Documents enter the table by createNew, which hands out numbered titles, by createFromPath, or
 * by openPath, which first looks for the file among the open documents and also keeps the recent
 * list. The table, its counter and the recent list carry state from one step of a test to the
 * next, so the order of calls decides the expected titles and entries.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/construction.h"
#include "document/construction_file.h"
#include "document/recent_files.h"
#include "support/scratch_folder.h"
#include "support/web_skip.h"

namespace kaln {
namespace {

// The colours given here all differ from the first-start defaults, so a constructor that ignored
// its settings would be caught.
TEST(ConstructionNew, TakesTheSettingsAndTheDefaultsOfANewDocument) {
    DocumentDefaults settings;
    settings.backgroundColour = 0x00102030;
    settings.hiddenColour = 0x00405060;
    settings.selectionColour = 0x00708090;
    settings.antialiasing = 1;
    settings.labelFont.weight = 700;
    settings.labelColour = 0x00ABCDEF;
    const Construction c(settings);
    EXPECT_TRUE(c.isNew);
    EXPECT_TRUE(c.path.empty());
    EXPECT_EQ(c.backgroundColour, 0x00102030u);
    EXPECT_EQ(c.hiddenColour, 0x00405060u);
    EXPECT_EQ(c.selectionColour, 0x00708090u);
    EXPECT_EQ(c.antialiasing, 1);
    EXPECT_EQ(c.labelFont.weight, 700);
    EXPECT_EQ(c.labelColour, 0x00ABCDEFu);
    EXPECT_EQ(c.viewerMode, 0);
    EXPECT_EQ(c.angleUnit, Degrees);
    EXPECT_FALSE(c.modified);
    EXPECT_TRUE(c.currentList().empty());

    const ViewState& v = c.view;
    EXPECT_EQ(v.axesShown, 1);
    EXPECT_EQ(v.axesArrows, 0);
    EXPECT_EQ(v.axesLength, 1.0);
    EXPECT_EQ(v.autoRotate, 0);
    EXPECT_EQ(v.rotationSpeed, 2);
    EXPECT_EQ(v.rotationReverse, 0);
    EXPECT_EQ(v.projection, 0);
    EXPECT_EQ(cameraOf(v), (CameraWords{0, 0, -15, -60, 0, -135}));
}

TEST(ConstructionNew, SettingsDefaultsAreThoseOfAFirstStart) {
    const DocumentDefaults d;
    EXPECT_EQ(d.backgroundColour, 0u);
    EXPECT_EQ(d.hiddenColour, 0x0000BEBEu);
    EXPECT_EQ(d.selectionColour, 0x00FFAAAAu);
    EXPECT_EQ(d.labelColour, 0x0000FF00u);
    EXPECT_EQ(d.labelFont.height, -12);
    EXPECT_EQ(std::string(d.labelFont.faceName.data()), "Arial");
}

TEST(ConstructionPath, TitleIsTheFileNameWithoutFolderAndExtension) {
    Construction c;
    c.setPath("/home/ana/Figures/Cube Net.k3d");
    EXPECT_EQ(c.title, "Cube Net");
    // Just the last extension is cut, whatever its case: "archive.v2.K3D" loses ".K3D" and keeps
    // ".v2".
    c.setPath("/tmp/archive.v2.K3D");
    EXPECT_EQ(c.title, "archive.v2");
}

TEST(ConstructionPath, SameFileFollowsTheFileSystem) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("kaln_same_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string lower = (dir / "figure.k3d").string();
    const std::string upper = (dir / "FIGURE.k3d").string();
    std::ofstream(lower) << "a";
    // Where the file system ignores case, this writes over the first file instead of making a
    // second one. Both spellings exist either way, which equivalent() needs to answer without
    // throwing.
    std::ofstream(upper) << "b";
    const std::string link = (dir / "link.k3d").string();
    std::filesystem::create_symlink(lower, link);

    EXPECT_TRUE(sameFile(lower, link));
    EXPECT_TRUE(sameFile(lower, (dir / "." / "figure.k3d").string()));
    // Where the file system tells the spellings apart, so do we.
    EXPECT_EQ(sameFile(lower, upper), std::filesystem::equivalent(lower, upper));
    EXPECT_FALSE(sameFile(lower, (dir / "missing.k3d").string()));
    // std::filesystem::equivalent reports an error when neither file exists, so sameFile has to
    // settle this case by other means: equal paths are the same file even with nothing on the
    // disk.
    EXPECT_TRUE(sameFile((dir / "missing.k3d").string(), (dir / "missing.k3d").string()));
    std::filesystem::remove_all(dir);
}

class ConstructionTable : public testing::Test {
  protected:
    // A saved construction with one free point, in the given angle unit.
    std::string savedFile(const std::string& name, AngleUnit unit = Degrees) {
        Construction c;
        c.angleUnit = unit;
        ElementList list;
        list.append(createElement(ET_FREE_POINT, 2, 0, 0xFF))->name = "P";
        c.installList(std::move(list));
        c.recordStep(RECORD_INITIAL, true);
        const std::string path = (dir / name).string();
        // EXPECT, since ASSERT returns without a value and so cannot stand in a function that
        // returns a string. After a failed write the path is still returned, and the caller's
        // reading fails as well.
        EXPECT_TRUE(writeConstruction(c, path, 0));
        return path;
    }

    // GoogleTest builds a new fixture for each test, so the table starts empty with its counter at
    // 0, and tests cannot disturb each other's numbers.
    DocumentTable table;
    RecentFiles recent;
    // Must stay above dir: members are initialised in the order of their declaration, and dir is
    // set from scratch.path().
    test::ScratchFolder scratch{"kaln_table_test_"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(ConstructionTable, NewDocumentsAreNumberedFromOneAndNeverReuseANumber) {
    for (int i = 1; i <= 3; ++i) {
        const DocumentResult r = table.createNew({}, "Construction");
        ASSERT_EQ(r.result, LOAD_READ);
        EXPECT_EQ(r.document->title, "Construction " + std::to_string(i));
        EXPECT_EQ(table.active(), r.document);
    }
    // Closing the first document moves the others up, so index 0 serves until the table is empty.
    while (table.count() > 0)
        table.close(table.at(0));
    EXPECT_EQ(table.active(), nullptr);
    // The counter outlives the documents: three were numbered and closed, and the next is still 4.
    EXPECT_EQ(table.createNew({}, "Construction").document->title, "Construction 4");
}

// Recovered documents keep the titles they had, "Construction 3" among them: a new one takes
// the next number that no open document bears.
TEST_F(ConstructionTable, NewDocumentsSkipTheNumbersThatOpenDocumentsBear) {
    // It saves over the same file again.
    KALN_SKIP_ON_WEB(WEB_HAS_NO_DISK_SAVES);
    // createFromPath makes a new document even for a path that is already open. Did it return the
    // open one, as openPath does, a single document titled "Construction 4" would be left and the
    // numbers below would not come out.
    for (const char* recovered : {"Construction 1", "Construction 3", "Construction 4"})
        table.createFromPath(savedFile("r.k3d")).document->title = recovered;
    std::vector<std::string> titles;
    for (int i = 0; i < 3; ++i)
        titles.push_back(table.createNew({}, "Construction").document->title);
    // The counter starts at 0. 1 is borne, so the first takes 2; 3 and 4 are borne, so the second
    // takes 5; the third finds 6 free.
    EXPECT_EQ(titles,
              (std::vector<std::string>{"Construction 2", "Construction 5", "Construction 6"}));
    // Only the whole title counts: a file named "Construction 7 old" leaves 7 free.
    table.createFromPath(savedFile("Construction 7 old.k3d"));
    EXPECT_EQ(table.createNew({}, "Construction").document->title, "Construction 7");
}

TEST_F(ConstructionTable, UntitledDocumentsTakeTheWordOfANewLanguage) {
    Construction* first = table.createNew({}, "Construction").document;
    Construction* saved = table.createNew({}, "Construction").document;
    saved->setPath((dir / "Construction 2.k3d").string());
    saved->isNew = false;
    Construction* named = table.createFromPath(savedFile("Construction plan.k3d")).document;
    Construction* recovered = table.createFromPath(savedFile("r.k3d")).document;
    // No path and isNew set make this an untitled document again, though it came from a file. Its
    // title then follows the language, unlike that of the plan above, which begins with the same
    // word.
    recovered->path.clear();
    recovered->isNew = true;
    recovered->title = "Construction 7";
    table.retitleUntitled("Construction", "Construcción");
    EXPECT_EQ(first->title, "Construcción 1");
    EXPECT_EQ(saved->title, "Construction 2"); // a file's name stays
    EXPECT_EQ(named->title, "Construction plan");
    EXPECT_EQ(recovered->title, "Construcción 7");
    // Two calls of createNew left the counter at 2, and the recovered 7 did not move it, so the
    // next number is 3.
    EXPECT_EQ(table.createNew({}, "Construcción").document->title, "Construcción 3");
}

TEST_F(ConstructionTable, NewDocumentStartsWithOneStepAndUnmodified) {
    Construction* c = table.createNew({}, "C").document;
    EXPECT_EQ(c->history().count(), 1u);
    EXPECT_EQ(c->history().at(0).kind(), RECORD_INITIAL);
    EXPECT_FALSE(c->modified);
    // The initial step is the state that undoing leads back to, so a history of one step has
    // nothing to undo.
    EXPECT_FALSE(c->canUndo());
}

TEST_F(ConstructionTable, AtMostNinetyNineDocuments) {
    for (std::size_t i = 0; i < MAX_DOCUMENTS; ++i)
        ASSERT_EQ(table.createNew({}, "C").result, LOAD_READ);
    const DocumentResult full = table.createNew({}, "C");
    // The result alone does not tell a full table from a file that cannot be opened; tableFull
    // does.
    EXPECT_EQ(full.result, LOAD_CANNOT_OPEN);
    EXPECT_TRUE(full.tableFull);
    EXPECT_EQ(full.document, nullptr);
    EXPECT_EQ(table.count(), MAX_DOCUMENTS);
    EXPECT_EQ(table.newDocumentCounter(), 99); // the refused one took no number
    const std::string path = savedFile("late.k3d");
    // The file is a good one, so the refusal comes from the full table. Files count towards the
    // limit just as new documents do.
    EXPECT_TRUE(table.createFromPath(path).tableFull);
    table.close(table.at(5));
    // Closing frees a place but not a number: 99 were given out, so the next is 100.
    EXPECT_EQ(table.createNew({}, "C").document->title, "C 100");
}

TEST_F(ConstructionTable, DocumentFromAFileIsRecomputedNamedAndUnmodified) {
    // Grads differs from the Degrees of a new document, so the unit found below must come from the
    // file.
    const std::string path = savedFile("Saved Figure.k3d", Grads);
    const DocumentResult r = table.createFromPath(path);
    ASSERT_EQ(r.result, LOAD_READ);
    Construction& c = *r.document;
    EXPECT_FALSE(c.isNew);
    EXPECT_EQ(c.path, path);
    EXPECT_EQ(c.title, "Saved Figure");
    EXPECT_EQ(c.angleUnit, Grads);
    ASSERT_EQ(c.currentList().countAll(), 1);
    EXPECT_EQ(c.currentList().head()->defined, 1); // recomputed
    EXPECT_EQ(c.history().count(), 1u);
    EXPECT_FALSE(c.modified);
    // A document from a file is named after it and uses up no number.
    EXPECT_EQ(table.newDocumentCounter(), 0);
}

TEST_F(ConstructionTable, ReadingFailuresGiveTheirResultAndNoDocument) {
    const std::string newer = savedFile("newer.k3d");
    {
        // "r+b" changes bytes in place; "wb" would empty the file, and it would no longer be
        // recognised as a construction.
        std::FILE* f = std::fopen(newer.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 15, SEEK_SET); // the version, after magic and product
        // 3000 with the lowest byte first: 0x0BB8 is 11 * 256 + 184.
        const uint8_t v3000[] = {0xB8, 0x0B, 0, 0};
        std::fwrite(v3000, 1, 4, f);
        // Closing writes out the buffered bytes, so it has to come before the table reads the
        // file.
        std::fclose(f);
    }
    const std::string garbage = (dir / "garbage.k3d").string();
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        std::fputs("not a construction", f);
        std::fclose(f);
    }
    EXPECT_EQ(table.createFromPath((dir / "missing.k3d").string()).result, LOAD_CANNOT_OPEN);
    EXPECT_EQ(table.createFromPath(newer).result, LOAD_NEWER_VERSION);
    EXPECT_EQ(table.createFromPath(garbage).result, LOAD_NOT_CONSTRUCTION);
    EXPECT_EQ(table.count(), 0u);
    EXPECT_FALSE(table.createFromPath(garbage).tableFull);
}

TEST_F(ConstructionTable, OpeningAnOpenFileSpelledOtherwiseActivatesIt) {
    const std::string path = savedFile("figure.k3d");
    Construction* first = table.openPath(path, recent).document;
    ASSERT_NE(first, nullptr);
    // Takes the active place from the first document; otherwise the activation checked below would
    // show nothing.
    table.createNew({}, "C");
    ASSERT_NE(table.active(), first);

    const std::string otherSpelling = (dir / "link to figure.k3d").string();
    std::filesystem::create_symlink(path, otherSpelling);
    const DocumentResult again = table.openPath(otherSpelling, recent);
    EXPECT_TRUE(again.alreadyOpen);
    EXPECT_EQ(again.document, first);
    EXPECT_EQ(table.active(), first);
    EXPECT_EQ(table.count(), 2u);
    // The recent list keeps the path the document was opened under and gains no entry for the
    // link.
    EXPECT_EQ(recent.entries(), std::vector<std::string>{path});
}

TEST_F(ConstructionTable, FilesWhoseNamesDifferOnlyInCaseAreTwoDocuments) {
    const std::string lower = savedFile("figure.k3d");
    const std::string upper = savedFile("FIGURE.k3d");
    // On a file system that ignores case the second save went to the first file, so there are no
    // two documents to tell apart.
    if (std::filesystem::equivalent(lower, upper))
        GTEST_SKIP() << "this file system ignores case";
    Construction* first = table.openPath(lower, recent).document;
    const DocumentResult second = table.openPath(upper, recent);
    EXPECT_FALSE(second.alreadyOpen);
    ASSERT_NE(second.document, nullptr);
    EXPECT_NE(second.document, first);
    EXPECT_EQ(table.count(), 2u);
    // The file opened last comes first.
    EXPECT_EQ(recent.entries(), (std::vector<std::string>{upper, lower}));
}

TEST_F(ConstructionTable, OnlyFilesReadSuccessfullyBecomeRecent) {
    const std::string path = savedFile("good.k3d");
    EXPECT_EQ(table.openPath((dir / "missing.k3d").string(), recent).result, LOAD_CANNOT_OPEN);
    EXPECT_TRUE(recent.empty());
    EXPECT_EQ(table.openPath(path, recent).result, LOAD_READ);
    EXPECT_EQ(recent.entries(), std::vector<std::string>{path});
}

TEST_F(ConstructionTable, RelativePathsAreKeptInFull) {
    const std::string path = savedFile("relative.k3d");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const DocumentResult r = table.openPath("relative.k3d", recent);
    // The working directory belongs to the whole process, so it is restored before the ASSERT,
    // which may leave the test early and strand later tests in the scratch folder.
    std::filesystem::current_path(here);
    ASSERT_EQ(r.result, LOAD_READ);
    EXPECT_EQ(r.document->path, path);
    EXPECT_EQ(recent.at(0), path);
}

TEST_F(ConstructionTable, NewDocumentsAreNeverFoundByPath) {
    table.createNew({}, "C");
    // A new document's path is empty, and sameFile takes two equal paths without a file for the
    // same. The lookup must therefore pass over documents without a path, or an empty path would
    // find this one.
    EXPECT_EQ(table.findByPath(""), nullptr);
}

} // namespace
} // namespace kaln
