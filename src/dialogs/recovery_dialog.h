#pragma once

#include <QDialog>

#include <vector>

#include "dialogs/message_service.h"

class QPushButton;
class QTreeWidget;

// The one question after a program that did not end normally: the documents it left, each
// with its name and the time of its recovery copy, checked; Open opens the checked ones,
// Delete removes them (after asking), Keep for later keeps every one left for the next start.

namespace kaln {

class RecoveryDialog : public QDialog {
    Q_OBJECT
  public:
    RecoveryDialog(const std::vector<MessageService::RecoveryOffer>& offers, QWidget* parent);

    // A decision for each offer, in the offers' order; Keep for those not decided.
    const std::vector<MessageService::RecoveryAction>& actions() const { return actions_; }

  private:
    void open();
    void remove();
    void updateButtons();
    // The offers whose rows are checked.
    std::vector<std::size_t> checked() const;

    QTreeWidget* list_;
    QPushButton* open_;
    QPushButton* delete_;
    std::vector<MessageService::RecoveryAction> actions_;
};

} // namespace kaln
