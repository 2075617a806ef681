#pragma once

// What the window tests share: a message service the test answers, a main frame shown on
// the screen with the English texts, small construction files, and mouse, key and wait
// helpers that deliver events the way the window system does.

#include <gtest/gtest.h>

#include "document/construction.h"
#include "document/construction_file.h"
#include "model/elements/numbers.h"
#include "support/builder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/message_service.h"
#include "frame/child_frame.h"
#include "frame/document_view.h"
#include "frame/main_frame.h"
#include "frame/menus.h"
#include "services/language_table.h"
#include "support/window_events.h"

namespace kaln::test {

// Answers every question from queues filled by the test and records what was shown.
class ScriptedMessages : public MessageService {
  public:
    struct Shown {
        std::string text;
        Icon icon;
    };

    void show(const std::string& text, Icon icon) override { shown.push_back({text, icon}); }
    Answer askYesNoCancel(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty())
            return Answer::Cancel;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Yes / No questions take their answers from the same queue; unanswered is No.
    Answer askYesNo(const std::string& text) override {
        yesNoQuestions.push_back(text);
        if (answers.empty())
            return Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string chooseOpenFile(const std::string&, const std::string& folder,
                               const std::string& filter) override {
        openFolders.push_back(folder);
        openFilters.push_back(filter);
        return next(openAnswers);
    }
    std::string chooseSaveFile(const std::string&, const std::string& suggested,
                               const std::string& filter) override {
        saveSuggestions.push_back(suggested);
        saveFilters.push_back(filter);
        return next(saveAnswers);
    }
    // The print and page set-up dialogs are counted and cancelled.
    bool choosePrinter(QPrinter&) override {
        ++printDialogs;
        return false;
    }
    bool choosePageSetup(QPrinter&) override {
        ++pageSetupDialogs;
        return false;
    }

    // The recovery question: what it offered, each time; the answers come from their own
    // queue, and an offer without one is kept.
    std::vector<RecoveryAction> chooseRecovery(const std::vector<RecoveryOffer>& offers) override {
        recoveryQuestions.push_back(offers);
        if (recoveryAnswers.empty())
            return {};
        std::vector<RecoveryAction> a = recoveryAnswers.front();
        recoveryAnswers.pop_front();
        return a;
    }

    int printDialogs = 0;
    int pageSetupDialogs = 0;
    std::vector<std::vector<RecoveryOffer>> recoveryQuestions;
    std::deque<std::vector<RecoveryAction>> recoveryAnswers;
    std::vector<Shown> shown;
    std::vector<std::string> questions; // Yes / No / Cancel
    std::vector<std::string> yesNoQuestions;
    std::deque<Answer> answers;
    std::deque<std::string> openAnswers; // an empty answer cancels the dialog
    std::deque<std::string> saveAnswers;
    std::vector<std::string> openFolders, openFilters, saveSuggestions, saveFilters;

  private:
    static std::string next(std::deque<std::string>& queue) {
        if (queue.empty())
            return {};
        std::string s = queue.front();
        queue.pop_front();
        return s;
    }
};

// Writes a small construction (two free points and their segment) to `path`.
inline bool writeSampleConstruction(const std::filesystem::path& path, float turn = -135.0f) {
    Construction c;
    Builder b;
    auto* a = b.point(0, 0, 0);
    auto* d = b.point(1, 1, 1);
    b.add(ET_SEGMENT, {a, d});
    b.recompute();
    c.installList(std::move(b.list));
    c.view.turn = turn;
    return writeConstruction(c, path, 0);
}

class ShellWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"))
            << "no English.lng in " << applicationLanguage().folder();
        installMessageService(&answers);
        // Saving moves the current folder into the test's own, which goes with the test.
        startFolder = std::filesystem::current_path();
        ASSERT_TRUE(dir.isValid());
        frame = std::make_unique<CMainFrame>();
        frame->endProgram = [this](int code) { programEndedWith = code; };
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(
            waitFor([&] { return frame->windowHandle() && frame->windowHandle()->isExposed(); }));
        frame->activateWindow();
    }

    void TearDown() override {
        // Whatever the test left modified is dropped without questions.
        for (CChildFrame* child : frame->childFrames())
            if (child->construction())
                child->construction()->modified = false;
        frame->closeAll();
        frame.reset();
        processFor(10);
        installMessageService(nullptr);
        std::error_code error;
        std::filesystem::current_path(startFolder, error);
    }

    std::string tempPath(const std::string& name) const {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string sampleFile(const std::string& name = "sample.k3d", float turn = -135.0f) {
        const std::string path = tempPath(name);
        EXPECT_TRUE(writeSampleConstruction(path, turn));
        return path;
    }

    CChildFrame* active() const { return frame->activeChild(); }
    Construction* doc() const { return frame->documents().active(); }
    DocumentView& view() const { return active()->view(); }
    QAction* action(int command) const { return frame->menus().action(command); }
    std::size_t steps() const { return doc()->history().count(); }

    // A document window with a visible view, ready for the mouse.
    DocumentView& newShownDocument() {
        EXPECT_TRUE(frame->newDocument());
        DocumentView& v = view();
        EXPECT_TRUE(waitFor([&] { return v.isVisible() && v.width() > 100; }));
        processFor(30);
        return v;
    }

    ScriptedMessages answers;
    // The exit code the frame ended the program with, or -1.
    int programEndedWith = -1;
    std::filesystem::path startFolder;
    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace kaln::test
