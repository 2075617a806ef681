// Crash safety: recovery files written while documents are modified, removed when they are
// saved or closed, and offered at the next start after a program that did not end normally,
// in one question.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMdiArea>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "dialogs/recovery_dialog.h"
#include "services/recovery.h"
#include "support/shell_fixture.h"

extern char** environ;

namespace kaln::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& e : fs::directory_iterator(folder, error))
        if (e.is_regular_file() && e.path().extension() == extension)
            files.push_back(e.path());
    return files;
}

using Action = MessageService::RecoveryAction;

class RecoveryTest : public ShellWindowTest {
  protected:
    fs::path folder() const { return fs::path(tempPath("recovery")); }
    // The frame's recovery files, as a program starting now gets them; a second call is the
    // next start of the program.
    void enable() { frame->enableRecovery(std::make_unique<RecoveryFiles>(folder()), 3600 * 1000); }
    // A left-over file named as a program with process id `pid` left it, with no lock file:
    // the program that wrote it has gone.
    void leave(long pid, const std::string& title, bool readable = true, int serial = 1) {
        fs::create_directories(folder());
        const std::string stem = std::to_string(pid) + "-" + std::to_string(serial);
        const fs::path file = folder() / (stem + ".k3d");
        if (readable)
            ASSERT_TRUE(writeSampleConstruction(file));
        else
            std::ofstream(file) << "not a construction";
        std::ofstream(folder() / (stem + ".txt")) << title << "\n/old/" << title << ".k3d\n";
    }
    // A process id no process has now.
    static long deadPid() {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        return child;
    }
    // The titles of the one recovery question asked.
    std::vector<std::string> offeredTitles() const {
        std::vector<std::string> titles;
        if (answers.recoveryQuestions.size() == 1)
            for (const auto& offer : answers.recoveryQuestions[0])
                titles.push_back(offer.title);
        return titles;
    }
};

TEST_F(RecoveryTest, ModifiedDocumentsGetAFileThatSavingOrClosingRemoves) {
    enable();
    ASSERT_TRUE(frame->openPath(sampleFile("kept.k3d")));
    CChildFrame* kept = active();
    ASSERT_TRUE(frame->newDocument());
    view().showStandardView(cmd::VIEW_FIRST + 1);
    frame->saveRecoveryFiles();
    // The unmodified document has none.
    ASSERT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    EXPECT_EQ(filesIn(folder(), ".tmp").size(), 0u);
    EXPECT_TRUE(doc()->modified); // writing a recovery file changes nothing in the document

    // Saved: gone.
    answers.saveAnswers.push_back(tempPath("saved.k3d"));
    frame->runCommand(cmd::SAVE_AS);
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());

    // Closed without saving: gone.
    frame->mdiArea()->setActiveSubWindow(kept);
    view().showStandardView(cmd::VIEW_FIRST + 2);
    frame->saveRecoveryFiles();
    ASSERT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    answers.answers = {MessageService::Answer::No};
    ASSERT_TRUE(kept->close());
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    EXPECT_TRUE(filesIn(folder(), ".txt").empty());
}

// Another program's files are not offered while it runs, whatever its process id; they are
// once it has gone.
TEST_F(RecoveryTest, FilesOfARunningProgramAreNotOffered) {
    auto other = std::make_unique<RecoveryFiles>(folder());
    Construction drawing;
    drawing.title = "busy";
    drawing.modified = true;
    ASSERT_TRUE(other->saveModified({&drawing}, 0));
    enable();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.recoveryQuestions.empty());
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);

    other.reset();                        // as if killed: its files stay, its lock goes
    EXPECT_EQ(frame->offerRecovery(), 0); // kept
    EXPECT_EQ(offeredTitles(), std::vector<std::string>{"busy"});
}

// Process ids are reused: a file named after one that some other process has now is still a
// left-over.
TEST_F(RecoveryTest, AFileWhoseProcessIdIsInUseIsStillOffered) {
    leave(1, "reused"); // process 1 always runs
    leave(::getppid(), "parent", true, 2);
    enable();
    answers.recoveryAnswers.push_back({Action::Open, Action::Open});
    EXPECT_EQ(frame->offerRecovery(), 2);
    std::vector<std::string> titles = offeredTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"parent", "reused"}));
}

// One question for every document left, newest first, with its time; each gets its own
// answer.
TEST_F(RecoveryTest, OneQuestionListsEveryDocumentNewestFirst) {
    const long pid = deadPid();
    leave(pid, "oldest", true, 1);
    leave(pid, "newest", true, 2);
    leave(pid, "middle", true, 3);
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder() / (std::to_string(pid) + "-1.k3d"), now - std::chrono::hours(3));
    fs::last_write_time(folder() / (std::to_string(pid) + "-2.k3d"), now - std::chrono::hours(1));
    fs::last_write_time(folder() / (std::to_string(pid) + "-3.k3d"), now - std::chrono::hours(2));
    enable();
    answers.recoveryAnswers.push_back({Action::Open, Action::Delete, Action::Keep});
    EXPECT_EQ(frame->offerRecovery(), 1);
    EXPECT_TRUE(answers.questions.empty()); // no question of its own for each
    ASSERT_EQ(offeredTitles(), (std::vector<std::string>{"newest", "middle", "oldest"}));
    const auto& offers = answers.recoveryQuestions[0];
    EXPECT_LT(offers[1].savedAt, offers[0].savedAt); // "yyyy-MM-dd HH:mm" sorts as it reads
    EXPECT_LT(offers[2].savedAt, offers[1].savedAt);
    EXPECT_EQ(offers[0].savedAt.size(), 16u);
    EXPECT_EQ(offers[0].originalPath, "/old/newest.k3d");

    ASSERT_EQ(frame->childFrames().size(), 1u);
    EXPECT_EQ(doc()->title, "newest");
    // The opened one's file and the kept one stay; the deleted one has gone.
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 2u);
    EXPECT_EQ(filesIn(folder(), ".txt").size(), 2u);

    // Closed without saving, the recovered document's file goes; the next start offers the
    // kept one alone.
    answers.answers = {MessageService::Answer::No};
    ASSERT_TRUE(active()->close());
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    answers.recoveryQuestions.clear();
    enable();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_EQ(offeredTitles(), std::vector<std::string>{"oldest"});
}

TEST_F(RecoveryTest, DeleteRemovesAndKeepKeepsForTheNextStart) {
    leave(deadPid(), "drawing");
    enable();
    answers.recoveryAnswers.push_back({Action::Keep});
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_EQ(offeredTitles(), std::vector<std::string>{"drawing"});
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    // While this program runs the kept file is its own: asking again offers nothing.
    answers.recoveryQuestions.clear();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.recoveryQuestions.empty());

    enable(); // the next start
    answers.recoveryAnswers.push_back({Action::Delete});
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_EQ(offeredTitles(), std::vector<std::string>{"drawing"});
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    EXPECT_TRUE(filesIn(folder(), ".txt").empty());
    EXPECT_TRUE(frame->childFrames().empty());
}

TEST_F(RecoveryTest, AnUnreadableFileIsReportedAndKeptAside) {
    leave(deadPid(), "broken", false);
    enable();
    answers.recoveryAnswers.push_back({Action::Open});
    EXPECT_EQ(frame->offerRecovery(), 0);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].text.find(textOf(TXT_RECOVERY_UNREADABLE)), std::string::npos);
    const std::vector<fs::path> aside = filesIn(folder() / "unreadable", ".k3d");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(answers.shown[0].text.find(aside[0].string()), std::string::npos);
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    // Not offered again.
    answers.recoveryQuestions.clear();
    enable();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.recoveryQuestions.empty());
}

// Two programs started together on one home: each left-over file is claimed by one of them
// alone, so no document is offered twice.
TEST_F(RecoveryTest, TwoProgramsStartedTogetherClaimEachFileOnce) {
    std::set<std::string> left;
    for (int n = 1; n <= 30; ++n) {
        const std::string title = "drawing " + std::to_string(n);
        leave(deadPid(), title);
        left.insert(title);
    }
    int go[2], end[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(end), 0);
    std::vector<pid_t> programs;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            ::close(go[1]);
            ::close(end[1]);
            char c = 0;
            if (::read(go[0], &c, 1) != 1)
                _exit(2);
            RecoveryFiles files(folder());
            const fs::path claims = folder() / ("claims-" + std::to_string(p));
            {
                std::ofstream out(fs::path(claims).replace_extension(".partial"));
                for (const RecoveryFiles::LeftOver& l : files.claimLeftOvers())
                    out << l.title << "\n";
            }
            fs::rename(fs::path(claims).replace_extension(".partial"), claims);
            // Both run on until the parent has both answers.
            while (::read(end[0], &c, 1) > 0) {
            }
            _exit(0);
        }
        programs.push_back(child);
    }
    ::close(go[0]);
    ::close(end[0]);
    ASSERT_EQ(::write(go[1], "gg", 2), 2); // both start at once
    ::close(go[1]);
    const bool answered = waitFor(
        [&] { return fs::exists(folder() / "claims-0") && fs::exists(folder() / "claims-1"); },
        20000);
    ::close(end[1]);
    for (const pid_t child : programs) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(answered);
    std::multiset<std::string> claimed;
    for (int p = 0; p < 2; ++p) {
        std::ifstream in(folder() / ("claims-" + std::to_string(p)));
        for (std::string title; std::getline(in, title);)
            claimed.insert(title);
    }
    EXPECT_EQ(claimed, std::multiset<std::string>(left.begin(), left.end()));

    // And the window: a file another running program has claimed is not offered.
    leave(deadPid(), "claimed elsewhere");
    RecoveryFiles other(folder());
    ASSERT_EQ(other.claimLeftOvers().size(), 31u); // the two programs have gone by now
    enable();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.recoveryQuestions.empty());
}

// Where the copies cannot be written, the user hears it once a session, and every interval
// tries again.
TEST_F(RecoveryTest, AFailedRecoverySaveIsReportedOnceAndRetried) {
    const fs::path blocked = tempPath("blocked");
    std::ofstream(blocked) << "a file where the folder should be";
    const fs::path recovery = blocked / "recovery";
    frame->enableRecovery(std::make_unique<RecoveryFiles>(recovery), 3600 * 1000);
    ASSERT_TRUE(frame->newDocument());
    frame->saveRecoveryFiles();
    EXPECT_TRUE(answers.shown.empty()); // nothing modified, nothing to protect
    view().showStandardView(cmd::VIEW_FIRST + 1);
    frame->saveRecoveryFiles();
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text.find(textOf(TXT_RECOVERY_SAVE_FAILED)), 0u);
    EXPECT_NE(answers.shown[0].text.find(recovery.string()), std::string::npos);
    EXPECT_EQ(answers.shown[0].icon, MessageService::Icon::Warning);
    frame->saveRecoveryFiles();
    EXPECT_EQ(answers.shown.size(), 1u);

    fs::remove(blocked);
    frame->saveRecoveryFiles();
    EXPECT_EQ(filesIn(recovery, ".k3d").size(), 1u);
    EXPECT_EQ(answers.shown.size(), 1u);
}

// The question itself: every document checked; Open and Delete act on the checked ones,
// Delete after asking; Keep for later decides nothing.
TEST_F(RecoveryTest, TheRecoveryDialogDecidesForTheCheckedDocuments) {
    const std::vector<MessageService::RecoveryOffer> offers = {
        {"first", "2024-05-06 07:08", "/old/first.k3d"},
        {"second", "2024-05-06 07:00", ""},
        {"third", "2024-05-05 23:59", "/old/third.k3d"}};
    RecoveryDialog dialog(offers, frame.get());
    dialog.show();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("recoveryList"));
    auto* open = dialog.findChild<QPushButton*>(QStringLiteral("recoveryOpen"));
    auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("recoveryDelete"));
    ASSERT_TRUE(list && open && remove);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("first"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("2024-05-06 07:08"));
    EXPECT_EQ(list->topLevelItem(2)->toolTip(0), QStringLiteral("/old/third.k3d"));
    EXPECT_EQ(open->text().toStdString(), textOf(TXT_RECOVERY_OPEN));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->topLevelItem(row)->checkState(0), Qt::Checked);

    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    answers.answers = {MessageService::Answer::No};
    remove->click(); // asked, and not deleted
    ASSERT_EQ(answers.yesNoQuestions.size(), 1u);
    EXPECT_EQ(answers.yesNoQuestions[0], textOf(TXT_RECOVERY_DELETE_QUESTION));
    EXPECT_EQ(list->topLevelItemCount(), 3);
    answers.answers = {MessageService::Answer::Yes};
    remove->click();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("second"));
    EXPECT_TRUE(dialog.isVisible());
    // Nothing checked, nothing to open or delete.
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(open->isEnabled());
    open->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.actions(),
              (std::vector<Action>{Action::Delete, Action::Open, Action::Delete}));

    // Keep for later (or closing the window) decides nothing: every one is kept.
    RecoveryDialog keep(offers, frame.get());
    keep.show();
    auto* keepButton = keep.findChild<QPushButton*>(QStringLiteral("recoveryKeep"));
    ASSERT_NE(keepButton, nullptr);
    keepButton->click();
    EXPECT_EQ(keep.actions(), std::vector<Action>(3, Action::Keep));
}

// The child: opens a construction, modifies it, waits for its recovery save and then for
// the parent to kill it. Runs only when the parent below starts it.
TEST_F(RecoveryTest, ChildHoldsAModifiedDocumentUntilKilled) {
    const char* target = std::getenv("KALN_RECOVERY_CHILD_FOLDER");
    const char* file = std::getenv("KALN_RECOVERY_CHILD_FILE");
    if (!target || !file)
        GTEST_SKIP() << "started by KilledProgramsDocumentIsOfferedAndRestored only";
    frame->enableRecovery(std::make_unique<RecoveryFiles>(target), 50);
    ASSERT_TRUE(frame->openPath(file));
    view().showStandardView(cmd::VIEW_FIRST + 3);
    ASSERT_TRUE(doc()->modified);
    ASSERT_TRUE(waitFor([&] { return !filesIn(target, ".txt").empty(); }, 20000));
    std::ofstream(fs::path(target) / "ready") << "ready";
    processFor(60000); // until killed
    FAIL() << "not killed";
}

TEST_F(RecoveryTest, KilledProgramsDocumentIsOfferedAndRestored) {
    const std::string construction = sampleFile("survivor.k3d", -100.0f);
    fs::create_directories(folder());
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=RecoveryTest.ChildHoldsAModifiedDocumentUntilKilled";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back("KALN_RECOVERY_CHILD_FOLDER=" + folder().string());
    env.push_back("KALN_RECOVERY_CHILD_FILE=" + construction);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                            nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(folder() / "ready") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool ready = fs::exists(folder() / "ready");
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(ready) << "the child program made no recovery file";
    ASSERT_TRUE(WIFSIGNALED(status));
    fs::remove(folder() / "ready");

    // The next start.
    enable();
    answers.recoveryAnswers.push_back({Action::Open});
    EXPECT_EQ(frame->offerRecovery(), 1);
    EXPECT_EQ(offeredTitles(), std::vector<std::string>{"survivor"});
    ASSERT_NE(doc(), nullptr);
    EXPECT_EQ(doc()->title, "survivor");
    EXPECT_TRUE(doc()->isNew);
    EXPECT_TRUE(doc()->path.empty());
    EXPECT_TRUE(doc()->modified);
    EXPECT_EQ(doc()->currentList().countAll(), 3);
    // The view the killed program had moved to, not the file's.
    EXPECT_NE(doc()->view.turn, -100.0f);
    EXPECT_EQ(active()->windowTitle().toStdString().find("survivor"), 0u);
    // The recovered document keeps the file until it is saved or closed.
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    answers.answers = {MessageService::Answer::No};
    ASSERT_TRUE(active()->close());
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    // The original file was left as it was.
    Construction original;
    ASSERT_EQ(readConstruction(original, construction), LOAD_READ);
    EXPECT_FLOAT_EQ(original.view.turn, -100.0f);
}

} // namespace
} // namespace kaln::test
