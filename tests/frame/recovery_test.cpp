// Crash safety: recovery files written while documents are modified, removed when they are
// saved or closed, and offered at the next start after a program that did not end normally.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMdiArea>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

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

class RecoveryTest : public ShellWindowTest {
  protected:
    fs::path folder() const { return fs::path(tempPath("recovery")); }
    void enable(long pid = ::getpid()) {
        frame->enableRecovery(std::make_unique<RecoveryFiles>(folder(), pid), 3600 * 1000);
    }
    // A left-over file as a program with process id `pid` (not running) would leave it.
    void leave(long pid, const std::string& title, bool readable = true) {
        fs::create_directories(folder());
        const fs::path file = folder() / (std::to_string(pid) + "-1.k3d");
        if (readable)
            ASSERT_TRUE(writeSampleConstruction(file));
        else
            std::ofstream(file) << "not a construction";
        std::ofstream(folder() / (std::to_string(pid) + "-1.txt"))
            << title << "\n/old/" << title << ".k3d\n";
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

TEST_F(RecoveryTest, FilesOfARunningProgramAreNotOffered) {
    leave(1, "busy"); // process 1 always runs
    enable();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.questions.empty());
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);
}

TEST_F(RecoveryTest, NoDeletesCancelKeepsForTheNextStart) {
    const long pid = deadPid();
    leave(pid, "drawing");
    enable();
    answers.answers = {MessageService::Answer::Cancel};
    EXPECT_EQ(frame->offerRecovery(), 0);
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_NE(answers.questions[0].find("drawing"), std::string::npos);
    EXPECT_EQ(filesIn(folder(), ".k3d").size(), 1u);
    answers.answers = {MessageService::Answer::No};
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    EXPECT_TRUE(filesIn(folder(), ".txt").empty());
    EXPECT_TRUE(frame->childFrames().empty());
}

TEST_F(RecoveryTest, AnUnreadableFileIsReportedAndKeptAside) {
    leave(deadPid(), "broken", false);
    enable();
    answers.answers = {MessageService::Answer::Yes};
    EXPECT_EQ(frame->offerRecovery(), 0);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_NE(answers.shown[0].text.find(textOf(TXT_RECOVERY_UNREADABLE)), std::string::npos);
    const std::vector<fs::path> aside = filesIn(folder() / "unreadable", ".k3d");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(answers.shown[0].text.find(aside[0].string()), std::string::npos);
    EXPECT_TRUE(filesIn(folder(), ".k3d").empty());
    // Not offered again.
    answers.questions.clear();
    EXPECT_EQ(frame->offerRecovery(), 0);
    EXPECT_TRUE(answers.questions.empty());
}

// The child: opens a construction, modifies it, waits for its recovery save and then for
// the parent to kill it. Runs only when the parent below starts it.
TEST_F(RecoveryTest, ChildHoldsAModifiedDocumentUntilKilled) {
    const char* target = std::getenv("KALN_RECOVERY_CHILD_FOLDER");
    const char* file = std::getenv("KALN_RECOVERY_CHILD_FILE");
    if (!target || !file)
        GTEST_SKIP() << "started by KilledProgramsDocumentIsOfferedAndRestored only";
    frame->enableRecovery(std::make_unique<RecoveryFiles>(target, ::getpid()), 50);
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
    answers.answers = {MessageService::Answer::Yes};
    EXPECT_EQ(frame->offerRecovery(), 1);
    ASSERT_EQ(answers.questions.size(), 1u);
    EXPECT_NE(answers.questions[0].find("survivor"), std::string::npos);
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
