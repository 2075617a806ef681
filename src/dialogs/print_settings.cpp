/*
 * Runs a print from the printer check through the dialog to the page, on one QPrinter that keeps
 * its settings between prints.
 */
#include "dialogs/print_settings.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "dialogs/message_service.h"
#include "services/language_table.h"
#include "services/text_keys.h"
#include "view/image_export.h"

namespace kaln {

QAbstractPrintDialog::PrintDialogOptions printDialogOptions() {
    return QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
}

PrintSettings::PrintSettings()
    : printerInstalled([] { return !QPrinterInfo::availablePrinterNames().isEmpty(); }),
      printer_(std::make_unique<QPrinter>()) {
    printer_->setPrintRange(QPrinter::AllPages);
}

// Defined here, where QPrinter is a complete type, as unique_ptr needs to delete it.
PrintSettings::~PrintSettings() = default;

bool PrintSettings::print(const std::function<QImage()>& renderFrame, const std::string& title) {
    // The printer is reused, so a range left from an earlier print is reset.
    printer_->setPrintRange(QPrinter::AllPages);
    if (printerInstalled && !printerInstalled()) {
        messages().show(textOf(TXT_NO_PRINTER), MessageService::Icon::Warning);
        return false;
    }
    if (!messages().choosePrinter(*printer_))
        return false;
    // Rendered only after the dialog is accepted; a cancelled print costs no frame.
    const QImage frame = renderFrame ? renderFrame() : QImage();
    if (printFrame(*printer_, frame, title))
        return true;
    messages().show(textOf(TXT_PRINT_FAILED), MessageService::Icon::Warning);
    return false;
}

bool PrintSettings::showPrintOptions() {
    return messages().choosePageSetup(*printer_);
}

} // namespace kaln
