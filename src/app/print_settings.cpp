/*
 * Keeps one printer object for the life of the settings, so page setup changes are still there at
 * the next print. Printing lets the user choose a printer first and renders the frame only once
 * that succeeded.
 */
#include "app/print_settings.h"

#include <QPrinter>

#include "app/message_service.h"
#include "view/image_export.h"

namespace kaln {

QAbstractPrintDialog::PrintDialogOptions printDialogOptions() {
    return QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies;
}

PrintSettings::PrintSettings() : printer_(std::make_unique<QPrinter>()) {
    printer_->setPrintRange(QPrinter::AllPages);
}

PrintSettings::~PrintSettings() = default;

bool PrintSettings::print(const std::function<QImage()>& renderFrame, const std::string& title) {
    // Set again before the dialog, since the printer outlives a print and may hold an earlier
    // range.
    printer_->setPrintRange(QPrinter::AllPages);
    if (!messages().choosePrinter(*printer_))
        return false;
    const QImage frame = renderFrame ? renderFrame() : QImage();
    return printFrame(*printer_, frame, title);
}

bool PrintSettings::showPrintOptions() { return messages().choosePageSetup(*printer_); }

} // namespace kaln
