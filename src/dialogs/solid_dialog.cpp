/*
 * Offers the five regular solids as exclusive toggles beside their pictures and turns the pressed
 * one into an element type. The toggle's index from 0 to 4 ties picture, label, object name and
 * button id together, so their orders must agree.
 */
#include "dialogs/solid_dialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/dialog_controls.h"
#include "model/catalogue.h"
#include "services/artwork.h"
#include "services/language_table.h"
#include "services/text_keys.h"

namespace kaln {

namespace {
// The controls showing the five solids' pictures, tetrahedron to icosahedron.
constexpr int SOLID_PICTURES[5] = {179, 180, 183, 181, 182};
} // namespace

SolidDialog::SolidDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("178"));
    setWindowTitle(qtext(TXT_TOOL_POLYHEDRON));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QString::number(SOLID_PICTURES[i]));
        picture->setPixmap(icon(i));
        auto* toggle = new QPushButton(qtext(TXT_TYPE_TETRAHEDRON + i), this);
        toggle->setObjectName(QString::number(1106 + i));
        toggle->setCheckable(true);
        // The explicit id is what checkedId() returns; without it the group would assign negative
        // ids of its own.
        group_->addButton(toggle, i);
        grid->addWidget(picture, i, 0);
        grid->addWidget(toggle, i, 1);
    }
    group_->button(0)->setChecked(true);
    layout->addLayout(grid);
    addOkCancel(this, layout);
}

int32_t SolidDialog::solidType() const {
    // checkedId() is -1 when no toggle is pressed, which the clamp turns into the first solid.
    const int i = std::clamp(group_->checkedId(), 0, 4);
    // The solids' types lie five apart: toggle 2 gives ET_TETRAHEDRON + 10.
    return ET_TETRAHEDRON + 5 * i;
}

QPixmap SolidDialog::icon(int i, int size) {
    return dialogPicture(SOLID_PICTURES[std::clamp(i, 0, 4)], size);
}

} // namespace kaln
