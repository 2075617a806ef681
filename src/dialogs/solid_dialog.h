#pragma once

#include <QButtonGroup>
#include <QDialog>
#include <QPixmap>

#include "model/catalogue.h"

namespace kaln {

// The regular-solid dialog (IDD 178): five exclusive toggles 1106-1110 beside their icons.
class SolidDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SolidDialog(QWidget* parent = nullptr);
    // ET_TETRAHEDRON … ET_ICOSAHEDRON after the pressed toggle.
    int32_t solidType() const;

    // The picture beside toggle i (0 tetrahedron … 4 icosahedron).
    static QPixmap icon(int i, int size = 40);

  private:
    QButtonGroup* group_;
};

} // namespace kaln
