/*
 * Checks what printing offers and what a refusal does: the dialog options leave out file output,
 * selection and page ranges, and a `PrintSettings` whose dialogs are answered by a scripted
 * service stops before it renders.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "app/print_settings.h"
#include "shell/shell_fixture.h"

namespace kaln {
namespace {

using test::ScriptedMessages;

TEST(PrintSettingsDialog, OffersNoPageNumbersSelectionOrFile) {
    const auto options = printDialogOptions();
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintCurrentPage));
    PrintSettings settings;
    EXPECT_EQ(settings.printer().printRange(), QPrinter::AllPages);
}

// A cancelled print dialog renders no frame and prints nothing.
TEST(PrintSettingsDialog, AsksThroughTheMessageServiceAndStopsWhenCancelled) {
    ScriptedMessages answers;
    installMessageService(&answers);
    PrintSettings settings;
    int frames = 0;
    EXPECT_FALSE(settings.print([&] { ++frames; return QImage(); }, "Cube"));
    EXPECT_FALSE(settings.showPrintOptions());
    // The service holds a pointer to the local `answers`, so it is taken out before that object
    // goes away; the checks above are EXPECTs, so a failure still reaches this line.
    installMessageService(nullptr);
    EXPECT_EQ(answers.printDialogs, 1);
    EXPECT_EQ(answers.pageSetupDialogs, 1);
    EXPECT_EQ(frames, 0);
}

} // namespace
} // namespace kaln
