/*
 * Asks what to do with each recovered document and gathers the answers in actions_, one per offer.
 * Each row stores the index of its offer, because rows move up when others are deleted while the
 * indexes must go on matching actions_. Open and Delete write their action for the checked rows,
 * and an offer not decided keeps the initial Keep. A changed check mark runs updateButtons(),
 * which enables both buttons only while some row is checked.
 */
#include "dialogs/recovery_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "dialogs/dialog_size.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

namespace {

constexpr int OFFER_ROLE = Qt::UserRole;

} // namespace

RecoveryDialog::RecoveryDialog(const std::vector<MessageService::RecoveryOffer>& offers,
                               QWidget* parent)
    : QDialog(parent), actions_(offers.size(), MessageService::RecoveryAction::Keep) {
    setObjectName(QStringLiteral("recoveryDialog"));
    setWindowTitle(qtext(TXT_RECOVERY_TITLE));
    setModal(true);

    auto* intro = new QLabel(qtext(TXT_RECOVERY_INTRO), this);
    intro->setWordWrap(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("recoveryList"));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(2);
    list_->setHeaderLabels({qtext(TXT_RECOVERY_DOCUMENT), qtext(TXT_RECOVERY_TIME)});
    // Rows cannot be selected, so the check marks are the one way to choose and cannot be confused
    // with a highlighted row.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const MessageService::RecoveryOffer& offer = offers[i];
        auto* item = new QTreeWidgetItem(
            list_, {QString::fromStdString(offer.title), QString::fromStdString(offer.savedAt)});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        item->setData(0, OFFER_ROLE, static_cast<qulonglong>(i));
        if (!offer.originalPath.empty())
            item->setToolTip(0, QString::fromStdString(offer.originalPath));
    }
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A tree's header stretches its last column by default, which would override the fit to
    // contents just set for the times.
    list_->header()->setStretchLastSection(false);
    // Connected after the rows are filled: setting a check mark emits itemChanged, and
    // updateButtons() would then use open_ and delete_ before they are created below.
    connect(list_, &QTreeWidget::itemChanged, this, &RecoveryDialog::updateButtons);

    auto* hint = new QLabel(qtext(TXT_RECOVERY_HINT), this);
    hint->setWordWrap(true);

    open_ = new QPushButton(qtext(TXT_RECOVERY_OPEN), this);
    open_->setObjectName(QStringLiteral("recoveryOpen"));
    open_->setDefault(true);
    delete_ = new QPushButton(qtext(TXT_RECOVERY_DELETE), this);
    delete_->setObjectName(QStringLiteral("recoveryDelete"));
    auto* keep = new QPushButton(qtext(TXT_RECOVERY_KEEP), this);
    keep->setObjectName(QStringLiteral("recoveryKeep"));
    connect(open_, &QPushButton::clicked, this, &RecoveryDialog::open);
    connect(delete_, &QPushButton::clicked, this, &RecoveryDialog::remove);
    // Rejecting writes nothing to actions_, so the rows still listed stay Keep, while deletions
    // confirmed earlier in the same dialog remain recorded.
    connect(keep, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open_);
    buttons->addWidget(delete_);
    buttons->addWidget(keep);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    // Room for a few rows without scrolling, for the names and the times beside them.
    list_->setMinimumSize(list_->fontMetrics().averageCharWidth() * 56,
                          list_->fontMetrics().height() * 8);
    fitToContentsAndTitle(*this, Sizing::Resizable);
}

// Returns indexes into the offers, not row numbers; the two differ once a row has been removed.
std::vector<std::size_t> RecoveryDialog::checked() const {
    std::vector<std::size_t> offers;
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list_->topLevelItem(row);
        if (item->checkState(0) == Qt::Checked)
            offers.push_back(static_cast<std::size_t>(item->data(0, OFFER_ROLE).toULongLong()));
    }
    return offers;
}

void RecoveryDialog::updateButtons() {
    const bool any = !checked().empty();
    open_->setEnabled(any);
    delete_->setEnabled(any);
}

void RecoveryDialog::open() {
    for (const std::size_t offer : checked())
        actions_[offer] = MessageService::RecoveryAction::Open;
    accept();
}

// Any answer but Yes leaves rows and actions as they were. The dialog stays open as long as rows
// remain, so the rest can still be opened, deleted or kept.
void RecoveryDialog::remove() {
    if (checked().empty() ||
        messages().askYesNo(textOf(TXT_RECOVERY_DELETE_QUESTION)) != MessageService::Answer::Yes)
        return;
    // Goes from the last row up, since taking a row moves the later ones. Counting forward, taking
    // row 1 of 0, 1, 2 would move row 2 to 1 and the loop would pass over it.
    for (int row = list_->topLevelItemCount() - 1; row >= 0; --row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (item->checkState(0) != Qt::Checked)
            continue;
        actions_[static_cast<std::size_t>(item->data(0, OFFER_ROLE).toULongLong())] =
            MessageService::RecoveryAction::Delete;
        // takeTopLevelItem() hands the item to the caller, so the pointer deletes it here. Removal
        // emits no itemChanged, which is why updateButtons() is called explicitly below.
        std::unique_ptr<QTreeWidgetItem> taken(list_->takeTopLevelItem(row));
    }
    // Nothing left to decide on.
    if (list_->topLevelItemCount() == 0)
        accept();
    else
        updateButtons();
}

} // namespace kaln
