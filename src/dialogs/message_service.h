#pragma once

#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QPrinter;
class QWidget;

// Every message box, file dialog and question the program puts to the user goes through
// this one interface, so tests can answer them without a person.

namespace kaln {

class MessageService {
  public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Answer { Yes, No, Cancel, Ok };

    // A document left by a program that did not end normally, as the recovery question
    // shows it, and what the user decides for it.
    struct RecoveryOffer {
        std::string title;        // the document's title
        std::string savedAt;      // when its recovery copy was last written
        std::string originalPath; // its file, empty for a document never saved
    };
    enum class RecoveryAction { Open, Delete, Keep };

    virtual ~MessageService() = default;
    virtual void show(const std::string& text, Icon icon) = 0;
    // Yes / No / Cancel question (the modified-document prompt and the like).
    virtual Answer askYesNoCancel(const std::string& text) = 0;
    // Yes / No question; closing the box answers No.
    virtual Answer askYesNo(const std::string& text) = 0;
    // File dialogs: an empty result means cancelled. `filter` uses Qt's filter syntax.
    virtual std::string chooseOpenFile(const std::string& title, const std::string& folder,
                                       const std::string& filter) = 0;
    virtual std::string chooseSaveFile(const std::string& title, const std::string& suggested,
                                       const std::string& filter) = 0;
    // The print dialog (all pages; no page numbers, selection or print to file) and the page
    // set-up dialog, both on the application's printer: true when the user accepted.
    virtual bool choosePrinter(QPrinter& printer) = 0;
    virtual bool choosePageSetup(QPrinter& printer) = 0;
    // Shows a modeless tool window (the calculator) and returns at once; the window stays
    // until it hides itself. Tests may keep it off the screen and drive its controls.
    virtual void showCalculator(QWidget& window);
    // The one question after a crash: a decision for each offered document, in order; one
    // without a decision is kept for the next start. Unless a service decides otherwise,
    // every document is kept.
    virtual std::vector<RecoveryAction> chooseRecovery(const std::vector<RecoveryOffer>& offers);
};

// The buttons of a message box: a notice's OK, or a question's answers.
enum class MessageButtons { Ok, YesNo, YesNoCancel };

// The message box the real service shows: the program's name as its title and its buttons
// worded in the program's language (Qt's own words are English).
std::unique_ptr<QMessageBox> makeMessageBox(MessageService::Icon icon, const std::string& text,
                                            MessageButtons buttons);

// The application's service (the real dialogs unless a test installed its own).
MessageService& messages();
// Installs `service` for the application; null restores the real dialogs. Returns the one
// installed before (null for the real dialogs).
MessageService* installMessageService(MessageService* service);

} // namespace kaln
