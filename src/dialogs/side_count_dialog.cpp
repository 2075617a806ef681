/*
 * Lets the user pick a number of sides from a drop-down list, whose entries carry the number as
 * item data for sideCount() to read back.
 */
#include "dialogs/side_count_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/dialog_controls.h"
#include "model/elements/compounds.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

SideCountDialog::SideCountDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("176"));
    setWindowTitle(qtext(TXT_TOOL_REGULAR_POLYGON));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qtext(TXT_NUMBER_OF_SIDES), this));
    list_ = new QComboBox(this);
    // The resource gives this list no id of its own.
    list_->setObjectName(QStringLiteral("sideCount"));
    for (int n = MIN_SIDE_COUNT; n <= MAX_SIDE_COUNT; ++n)
        list_->addItem(QString::number(n), n);
    // Looked up by value, so the start stays at six sides if MIN_SIDE_COUNT moves the indexes.
    list_->setCurrentIndex(list_->findData(6));
    row->addWidget(list_);
    layout->addLayout(row);
    addOkCancel(this, layout);
}

int32_t SideCountDialog::sideCount() const {
    const int n = list_->currentData().toInt();
    // With nothing selected the data reads as 0, which becomes MIN_SIDE_COUNT.
    return std::clamp(n, MIN_SIDE_COUNT, MAX_SIDE_COUNT);
}

} // namespace kaln
