/*
 * Puts the program's notices, questions and file, print and recovery choices on screen as Qt
 * dialogs. Callers reach them through messages(), which hands out either the installed service or
 * one built-in dialog service. Each dialog is built for its call, runs until the user answers and
 * has its result turned into the interface's own types, with an empty string for a cancelled file
 * choice. Message boxes come from makeMessageBox, so their wording and default button are settled
 * in one place.
 */
#include "dialogs/message_service.h"

#include "dialogs/print_settings.h"
#include "dialogs/recovery_dialog.h"
#include "services/language_table.h"
#include "services/text_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QWidget>

#include <utility>

namespace kaln {

// show() alone would leave an already open window behind the others, so it is also raised and
// given the focus.
void MessageService::showCalculator(QWidget& window) {
    window.show();
    window.raise();
    window.activateWindow();
}

// Returns one Keep per offer, so the result has the length and order of the offers; no offers give
// an empty result.
std::vector<MessageService::RecoveryAction>
MessageService::chooseRecovery(const std::vector<RecoveryOffer>& offers) {
    return std::vector<RecoveryAction>(offers.size(), RecoveryAction::Keep);
}

namespace {

const QString PROGRAM_TITLE = QStringLiteral("KALN 3D");

QMessageBox::Icon boxIcon(MessageService::Icon icon) {
    switch (icon) {
    case MessageService::Icon::Information: return QMessageBox::Information;
    case MessageService::Icon::Warning: return QMessageBox::Warning;
    case MessageService::Icon::Error: return QMessageBox::Critical;
    case MessageService::Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enumeration, since each named icon returns above.
    return QMessageBox::NoIcon;
}

// The extension of the filter's first pattern ("k3d" from "... (*.k3d);;..."): a name typed
// without one gets it, as the file dialogs always did.
QString defaultSuffix(const QString& filter) {
    // Built once and reused. "Texts (*.txt *.asc)" gives "txt"; "All files (*)" has no match and
    // gives an empty suffix, so nothing is appended to a typed name.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// The caller owns the box although the active window is its Qt parent: destroying it first takes
// it off the parent's list of children.
std::unique_ptr<QMessageBox> makeMessageBox(MessageService::Icon icon, const std::string& text,
                                            MessageButtons buttons) {
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == MessageButtons::YesNo)
        shown = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == MessageButtons::YesNoCancel)
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    auto box =
        std::make_unique<QMessageBox>(boxIcon(icon), PROGRAM_TITLE, QString::fromStdString(text),
                                      shown, QApplication::activeWindow());
    const struct {
        QMessageBox::StandardButton button;
        TextKey key;
    } WORDS[] = {{QMessageBox::Ok, TXT_OK},
                 {QMessageBox::Yes, TXT_YES},
                 {QMessageBox::No, TXT_NO},
                 {QMessageBox::Cancel, TXT_CANCEL_ANSWER}};
    // button() returns null for a button the box does not have, so this one table serves all three
    // sets.
    for (const auto& w : WORDS)
        if (QAbstractButton* b = box->button(w.button))
            b->setText(QString::fromStdString(textOf(w.key)));
    // The Enter key answers Yes to a question until the user moves the focus.
    if (buttons != MessageButtons::Ok)
        box->setDefaultButton(QMessageBox::Yes);
    return box;
}

namespace {

class DialogMessageService final : public MessageService {
  public:
    void show(const std::string& text, Icon icon) override {
        makeMessageBox(icon, text, MessageButtons::Ok)->exec();
    }

    // The default branch takes Cancel and whatever else exec() returns, so closing the box counts
    // as Cancel.
    Answer askYesNoCancel(const std::string& text) override {
        switch (makeMessageBox(Icon::Question, text, MessageButtons::YesNoCancel)->exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
        }
    }

    // Callers get just Yes or No here: whatever is not Yes becomes No.
    Answer askYesNo(const std::string& text) override {
        const int answer = makeMessageBox(Icon::Question, text, MessageButtons::YesNo)->exec();
        return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }

    std::string chooseOpenFile(const std::string& title, const std::string& folder,
                               const std::string& filter) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                           QString::fromStdString(folder), QString::fromStdString(filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // nameFilters() splits the filter at ";;"; value(0) yields an empty string for an empty
        // list, where an index would be out of range.
        dialog.setDefaultSuffix(defaultSuffix(dialog.nameFilters().value(0)));
        return run(dialog);
    }

    std::string chooseSaveFile(const std::string& title, const std::string& suggested,
                               const std::string& filter) override {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title), QString(),
                           QString::fromStdString(filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix(dialog.nameFilters().value(0)));
        // A name typed without an extension takes that of the format chosen.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(defaultSuffix(filter)); });
        // Asks before replacing an existing file (QFileDialog's default, kept explicit).
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        // A suggestion that includes a path also sets the folder, which is why none is passed to
        // the constructor.
        dialog.selectFile(QString::fromStdString(suggested));
        return run(dialog);
    }

    bool choosePrinter(QPrinter& printer) override {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        dialog.setOptions(printDialogOptions());
        return dialog.exec() == QDialog::Accepted;
    }

    bool choosePageSetup(QPrinter& printer) override {
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }

    // The result of exec() is not looked at: the decisions are read from the dialog however it was
    // closed.
    std::vector<RecoveryAction> chooseRecovery(const std::vector<RecoveryOffer>& offers) override {
        RecoveryDialog dialog(offers, QApplication::activeWindow());
        dialog.exec();
        return dialog.actions();
    }

  private:
    // The list is tested for emptiness before front() is taken, which would be undefined on an
    // empty one.
    static std::string run(QFileDialog& dialog) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front().toStdString();
    }
};

// Not owned: whoever installs a service must keep it alive until another one or null replaces it.
MessageService* installedService = nullptr;

} // namespace

// Ask again for each use instead of keeping the reference, because a kept one does not follow a
// later installMessageService().
MessageService& messages() {
    static DialogMessageService dialogs;
    return installedService ? *installedService : dialogs;
}

// Keep the returned pointer and pass it back in to restore the earlier state; null goes round the
// same way and means the built-in dialogs.
MessageService* installMessageService(MessageService* service) {
    return std::exchange(installedService, service);
}

} // namespace kaln
