#pragma once

#include <QComboBox>
#include <QDialog>

namespace kaln {

// The sides dialog (IDD 176): a drop-down list "3" … "20", "6" at first.
class SideCountDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SideCountDialog(QWidget* parent = nullptr);
    // The chosen count (3-20).
    int32_t sideCount() const;
    QComboBox* list() const { return list_; }

  private:
    QComboBox* list_;
};

} // namespace kaln
