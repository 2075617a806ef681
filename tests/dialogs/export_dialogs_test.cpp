/*
 * Runs the window's two export commands and the parameter dialog's export from start to finish,
 * and judges them by the files they write and the state they leave behind. The file chooser is
 * answered beforehand by names queued in answers.saveAnswers, while the options dialog is a real
 * modal one that a zero-delay timer fills in from inside its own event loop. A test therefore
 * queues its answers first and then runs the command. The results are measured from outside the
 * program: STL corners are read as raw bytes, and GIF frames are counted with ImageMagick's
 * identify.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dialogs/export_dialogs.h"
#include "dialogs/parameter_dialog.h"
#include "frame/commands.h"
#include "model/elements/numbers.h"
#include "services/text_keys.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/shell_fixture.h"

// The exports of the window: File ▸ Export 3D model and Export rotation animation, and the
// parameter dialog's export of its sweep, answered through the scripted message service and
// their own small dialogs.

namespace kaln {
namespace {

namespace fs = std::filesystem;
using test::ShellWindowTest;

// The callers use the result unchecked, so `name` must be the control's object name and `T` its
// class or a base of it; findChild gives null otherwise.
template <class T> T* control(QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Answers the next modal dialog with `answer` once it is up.
void whenModal(std::function<void(QDialog&)> answer, bool& ran) {
    // The timer fires only once an event loop runs, and the command under test starts one by
    // opening its dialog, so whenModal has to come before the command. `ran` is held by reference
    // and must live until then; `answer` is copied.
    QTimer::singleShot(0, [answer, &ran] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, not the test, so `ran` stays false and the
        // test's own check of it stops the test.
        ASSERT_NE(modal, nullptr);
        ran = true;
        answer(*modal);
    });
}

// The format prints one line per frame, so counting lines counts frames. Error output is dropped,
// and a file that identify can't read gives 0.
int gifFrameCount(const fs::path& gif) {
    const test::ProgramRun run =
        test::runShell("identify -format '%s\\n' '" + gif.string() + "' 2>/dev/null | wc -l");
    return std::atoi(run.output.c_str());
}

// How far an STL's corners reach along x.
double stlWidth(const fs::path& stl) {
    const std::vector<uint8_t> bytes = test::fileBytes(stl);
    // A binary STL has 84 bytes before its triangles, which take 50 bytes each: a 12-byte normal,
    // three 12-byte corners and 2 bytes more. The x of the third corner is thus at `at` + 36.
    // Without a triangle the result is -2e9, which no width check accepts.
    double lo = 1e9, hi = -1e9;
    for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50)
        for (std::size_t corner = 0; corner < 3; ++corner) {
            float x;
            // The floats don't fall on aligned addresses, so their bytes are copied out rather
            // than read through a cast pointer.
            std::memcpy(&x, &bytes[at + 12 + 12 * corner], sizeof x);
            lo = std::min(lo, static_cast<double>(x));
            hi = std::max(hi, static_cast<double>(x));
        }
    return hi - lo;
}

class ExportCommands : public ShellWindowTest {};

TEST_F(ExportCommands, ModelWithTheChosenThicknessThroughTheFileChooser) {
    ASSERT_TRUE(frame->openPath(sampleFile()));
    ASSERT_NE(action(cmd::EXPORT_MODEL), nullptr);
    EXPECT_TRUE(action(cmd::EXPORT_MODEL)->isEnabled());
    EXPECT_EQ(action(cmd::EXPORT_MODEL)->text().toStdString(), textOf(TXT_EXPORT_MODEL));
    // No extension: STL, the first of the chooser's formats.
    answers.saveAnswers.push_back(tempPath("thin"));
    bool ran = false;
    whenModal(
        [](QDialog& d) {
            control<QDoubleSpinBox>(d, "thickness")->setValue(0.5);
            d.accept();
        },
        ran);
    frame->runCommand(cmd::EXPORT_MODEL);
    ASSERT_TRUE(ran);
    ASSERT_EQ(answers.saveFilters.size(), 1u);
    EXPECT_NE(answers.saveFilters[0].find("*.stl"), std::string::npos);
    EXPECT_NE(answers.saveFilters[0].find("*.glb"), std::string::npos);
    const fs::path thin = tempPath("thin.stl");
    ASSERT_TRUE(fs::exists(thin));

    answers.saveAnswers.push_back(tempPath("thick.stl"));
    // `ran` is still true from the first export, so for this one the proof is that thick.stl
    // exists.
    whenModal(
        [](QDialog& d) {
            control<QDoubleSpinBox>(d, "thickness")->setValue(3.0);
            d.accept();
        },
        ran);
    frame->runCommand(cmd::EXPORT_MODEL);
    const fs::path thick = tempPath("thick.stl");
    ASSERT_TRUE(fs::exists(thick));
    // The segment from (0, 0, 0) to (1, 1, 1), 10 mm a unit, with a ball of the thickness's
    // radius at each end.
    EXPECT_NEAR(stlWidth(thin), 10.0 + 2 * 0.5, 0.05);
    // The ball adds its radius at both ends: 0.5 gives 11 mm, 3.0 gives 16 mm.
    EXPECT_NEAR(stlWidth(thick), 10.0 + 2 * 3.0, 0.1);
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(ExportCommands, CancelledOptionsAskForNoFileAndAnEmptyConstructionSaysSo) {
    newShownDocument();
    bool ran = false;
    whenModal([](QDialog& d) { d.reject(); }, ran);
    frame->runCommand(cmd::EXPORT_MODEL);
    EXPECT_TRUE(ran);
    // The options come before the file chooser, so cancelling them must leave no file suggestion
    // recorded.
    EXPECT_TRUE(answers.saveSuggestions.empty());

    // With the options accepted, the empty document is noticed before a file is asked for: one
    // message, and still no suggestion.
    whenModal([](QDialog& d) { d.accept(); }, ran);
    frame->runCommand(cmd::EXPORT_MODEL);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(TXT_MODEL_NOTHING));
    EXPECT_TRUE(answers.saveSuggestions.empty());
}

TEST_F(ExportCommands, RotationIsOneTurnOfTheFramesAskedFor) {
    // The start turn of -100 lets the later check tell a view that was kept from one reset to
    // zero.
    ASSERT_TRUE(frame->openPath(sampleFile("turning.k3d", -100.0f)));
    answers.saveAnswers.push_back(tempPath("turn.gif"));
    bool ran = false;
    whenModal(
        [](QDialog& d) {
            control<QSpinBox>(d, "frames")->setValue(4);
            control<QSpinBox>(d, "width")->setValue(120);
            control<QSpinBox>(d, "height")->setValue(90);
            // A turn has no way back to offer.
            EXPECT_FALSE(control<QCheckBox>(d, "back")->isVisible());
            d.accept();
        },
        ran);
    frame->runCommand(cmd::EXPORT_ROTATION);
    ASSERT_TRUE(ran);
    // A message shown here would explain a missing file, so its text is reported before the file
    // is looked for.
    for (const auto& shown : answers.shown)
        ADD_FAILURE() << shown.text;
    ASSERT_TRUE(fs::exists(tempPath("turn.gif")));
    EXPECT_EQ(gifFrameCount(tempPath("turn.gif")), 4);
    EXPECT_FLOAT_EQ(doc()->view.turn, -100.0f);
    EXPECT_FALSE(doc()->modified);
    // The window still draws its figure with its own context.
    const QImage after = view().grabImage();
    ASSERT_FALSE(after.isNull());
    bool drawn = false;
    // The corner pixel stands for the background; one sampled pixel that differs from it is
    // enough.
    for (int y = 0; y < after.height() && !drawn; y += 2)
        for (int x = 0; x < after.width() && !drawn; x += 2)
            drawn = after.pixel(x, y) != after.pixel(0, 0);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(ExportCommands, ParameterDialogExportsItsSweepAndKeepsTheSliderWhereItWas) {
    Construction construction;
    test::Builder b;
    // The order of adding fixes the indexes used below: the parameter is element 0 and the point
    // element 1. All three coordinates of the point are t, so at t = 1 it lies at (1, 1, 1).
    auto* t = b.add<ParameterElement>(ET_PARAMETER, {});
    t->name = "t = ";
    t->value = 1.0;
    t->min = 0.0;
    t->max = 4.0;
    Element* moving = b.add(ET_POINT_FROM_NUMBERS, {t, t, t});
    b.add(ET_SEGMENT, {b.point(0, 0, 0), moving});
    b.recompute();
    construction.commitList(std::move(b.list));
    ParameterDialog dialog(construction, *construction.currentList().at(0));
    ParameterElement* working = dialog.workingParameter();
    ASSERT_NE(working, nullptr);
    // The max typed but not yet confirmed counts for the sweep, as for the slider.
    auto* max = control<QLineEdit>(dialog, "1078");
    max->setText(QStringLiteral("2"));

    answers.saveAnswers.push_back(tempPath("sweep.gif"));
    bool ran = false;
    whenModal(
        [](QDialog& d) {
            control<QSpinBox>(d, "frames")->setValue(3);
            control<QSpinBox>(d, "width")->setValue(100);
            control<QSpinBox>(d, "height")->setValue(80);
            control<QCheckBox>(d, "back")->setChecked(true);
            d.accept();
        },
        ran);
    // click() runs the export before it returns, options dialog included, so the timer has to be
    // set by now.
    control<QPushButton>(dialog, "export")->click();
    ASSERT_TRUE(ran);
    ASSERT_TRUE(fs::exists(tempPath("sweep.gif")));
    // Ticking "back" adds no frames: the 3 asked for cover the way there and back.
    EXPECT_EQ(gifFrameCount(tempPath("sweep.gif")), 3);
    // The working copy is as it was: the value, and the point that follows it.
    EXPECT_EQ(dialog.workingParameter(), working);
    EXPECT_DOUBLE_EQ(working->value, 1.0);
    EXPECT_EQ(static_cast<PointElement*>(construction.currentList().at(1))->position,
              (Vec3{1.0, 1.0, 1.0}));
    dialog.reject();
    EXPECT_TRUE(answers.shown.empty());
}

} // namespace
} // namespace kaln
