#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QAbstractPrintDialog>
#include <QImage>

class QPrinter;

namespace kaln {

// All pages; no page numbers, no selection, no print to file. Copies go to the printer.
QAbstractPrintDialog::PrintDialogOptions printDialogOptions();

// The application's one set of print settings: the chosen printer and its page settings live
// here from start-up on and serve every print. The dialogs go through the message service.
class PrintSettings {
  public:
    PrintSettings();
    ~PrintSettings();
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    QPrinter& printer() { return *printer_; }
    // Whether the system has a printer to print on (tests answer for the system).
    std::function<bool()> printerInstalled;

    // "Print": the print dialog, then, unless cancelled, one page with the frame that
    // `renderFrame` makes at that moment. False when cancelled or nothing could be printed;
    // the user is told when there is no printer or the printer would not take the page.
    bool print(const std::function<QImage()>& renderFrame, const std::string& title);
    // "Print options...": the page set-up dialog; what is chosen serves the next print.
    bool showPrintOptions();

  private:
    std::unique_ptr<QPrinter> printer_;
};

} // namespace kaln
