// The save-changes question answered from the keyboard, in the real message box on the
// screen: each button's mnemonic (Alt and the underlined letter of the language's word) is
// the answer, typed on the X server's own keyboard.

#include <QMessageBox>
#include <QTimer>

#include <filesystem>

#include "support/shell_fixture.h"
#include "support/window_system.h"

namespace kaln::test {
namespace {

// The letter a text underlines ("&No" gives "n"), or empty.
std::string mnemonicOf(const std::string& text) {
    const std::size_t at = text.find('&');
    if (at == std::string::npos || at + 1 >= text.size())
        return {};
    return std::string(1,
                       static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1]))));
}

class QuestionKeysTest : public ShellWindowTest {
  protected:
    // Closes the active document window, typing `keys` into the question once it has the
    // keyboard focus. False when no question came or it never had the focus.
    bool closeAnswering(const std::string& keys) {
        bool typed = false;
        int ticks = 0;
        QTimer typist;
        typist.setInterval(20);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (++ticks > 200) { // not answered by the keys: let the test go on and fail
                typist.stop();
                if (box)
                    box->reject();
                return;
            }
            if (!box || typed || x.focusWindow() != nativeWindow(*box))
                return;
            typed = x.pressKeys(keys);
        });
        typist.start();
        active()->close();
        typist.stop();
        return typed;
    }

    WindowSystem x;
};

TEST_F(QuestionKeysTest, EachAnswerOfTheSaveQuestionHasItsMnemonicInBothLanguages) {
    ASSERT_FALSE(waitForWindowManager(x).empty()) << "needs a window manager (./test.sh)";
    for (const char* language : {"English.lng", "Spanish.lng"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(applicationLanguage().loadLanguage(language));
        const std::string yes = mnemonicOf(textOf(TXT_YES));
        const std::string no = mnemonicOf(textOf(TXT_NO));
        const std::string cancel = mnemonicOf(textOf(TXT_CANCEL_ANSWER));
        ASSERT_FALSE(yes.empty() || no.empty() || cancel.empty())
            << textOf(TXT_YES) << " / " << textOf(TXT_NO) << " / " << textOf(TXT_CANCEL_ANSWER);
        EXPECT_TRUE(yes != no && no != cancel && yes != cancel);
        installMessageService(nullptr); // the real message box

        const std::string path = sampleFile("keys.k3d");
        ASSERT_TRUE(frame->openPath(path));
        ASSERT_TRUE(waitFor([&] { return view().isVisible(); }));
        // Cancel keeps the window and its changes.
        doc()->modified = true;
        ASSERT_TRUE(closeAnswering("alt+" + cancel));
        ASSERT_EQ(frame->childFrames().size(), 1u) << "Alt+" << cancel << " did not cancel";
        EXPECT_TRUE(doc()->modified);
        // Yes saves (the file has a path: no file dialog) and closes.
        const auto written = std::filesystem::last_write_time(path);
        doc()->view.turn = -20.0f;
        ASSERT_TRUE(closeAnswering("alt+" + yes));
        EXPECT_TRUE(frame->childFrames().empty()) << "Alt+" << yes << " did not save and close";
        EXPECT_NE(std::filesystem::last_write_time(path), written);
        // No closes without saving.
        ASSERT_TRUE(frame->openPath(path));
        doc()->modified = true;
        const auto saved = std::filesystem::last_write_time(path);
        ASSERT_TRUE(closeAnswering("alt+" + no));
        EXPECT_TRUE(frame->childFrames().empty()) << "Alt+" << no << " did not answer No";
        EXPECT_EQ(std::filesystem::last_write_time(path), saved);
        installMessageService(&answers);
    }
    applicationLanguage().loadLanguage("English.lng");
}

} // namespace
} // namespace kaln::test
