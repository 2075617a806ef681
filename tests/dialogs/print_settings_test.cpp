/*
 * Checks what the print dialog offers and how PrintSettings::print() ends when it is cancelled,
 * has no printer or meets a printer that refuses the page. A scripted message service takes the
 * place of the dialogs, counting those opened and recording the messages shown. It is a local
 * object installed by pointer, so each test uninstalls it with nullptr before it goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <QPrinter>

#include "dialogs/print_settings.h"
#include "services/language_table.h"
#include "support/shell_fixture.h"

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
    // The dialog offers no way to narrow the range, so a new PrintSettings must already stand at
    // all pages.
    EXPECT_EQ(settings.printer().printRange(), QPrinter::AllPages);
}

// A cancelled print dialog renders no frame and prints nothing.
TEST(PrintSettingsDialog, AsksThroughTheMessageServiceAndStopsWhenCancelled) {
    ScriptedMessages answers;
    installMessageService(&answers);
    PrintSettings settings;
    // Replaces the real lookup, so the result does not depend on the printers of the machine
    // running the test.
    settings.printerInstalled = [] { return true; };
    int frames = 0;
    EXPECT_FALSE(settings.print(
        [&] {
            ++frames;
            return QImage();
        },
        "Cube"));
    // This opens the page setup dialog, not the print dialog, which is why each counter below ends
    // at 1.
    EXPECT_FALSE(settings.showPrintOptions());
    installMessageService(nullptr);
    EXPECT_EQ(answers.printDialogs, 1);
    EXPECT_EQ(answers.pageSetupDialogs, 1);
    EXPECT_EQ(frames, 0);
}

TEST(PrintSettingsDialog, NoPrinterIsToldAndNoDialogOpens) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    ScriptedMessages answers;
    installMessageService(&answers);
    PrintSettings settings;
    settings.printerInstalled = [] { return false; };
    int frames = 0;
    EXPECT_FALSE(settings.print(
        [&] {
            ++frames;
            return QImage();
        },
        "Cube"));
    installMessageService(nullptr);
    // The printer check comes before the dialog, so neither a dialog nor a frame may have been
    // asked for.
    EXPECT_EQ(answers.printDialogs, 0);
    EXPECT_EQ(frames, 0);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(TXT_NO_PRINTER));
}

// The print dialog accepted on a printer that will not start a page.
class AcceptingPrinter final : public test::ScriptedMessages {
  public:
    // Returning true means the user accepted. The PDF goes to a folder that does not exist, so
    // painting cannot begin.
    bool choosePrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/no/such/folder/out.pdf"));
        return true;
    }
};

TEST(PrintSettingsDialog, APrinterThatRefusesThePageIsTold) {
    ASSERT_TRUE(applicationLanguage().loadLanguage("English.lng"));
    AcceptingPrinter answers;
    installMessageService(&answers);
    PrintSettings settings;
    settings.printerInstalled = [] { return true; };
    // A real picture, so that the failure comes from the printer and not from an empty frame.
    QImage frame(40, 30, QImage::Format_RGB32);
    frame.fill(Qt::white);
    EXPECT_FALSE(settings.print([&] { return frame; }, "Cube"));
    installMessageService(nullptr);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text, textOf(TXT_PRINT_FAILED));
}

} // namespace
} // namespace kaln
