#pragma once
// GroupPickerDialog: every saved group of the workbench's side; a double click adds the group's
// items to the batch on screen.

#include <QDialog>
#include <functional>

class QAbstractItemModel;
class QTableView;

namespace belnorfb {

class Ui;

class GroupPickerDialog : public QDialog {
    Q_OBJECT
public:
    // `load` fills `groups` when the window first shows; `apply` adds the group of a row to
    // the batch and says whether it did (the window then closes).
    GroupPickerDialog(Ui& ui, QAbstractItemModel& groups, const QString& caption, std::function<void()> load,
                std::function<bool(int row)> apply, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    // DBGrid2DblClick on the row under the cursor.
    void ApplyCurrent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MoveTo(int row);

    Ui& m_ui;
    std::function<void()> m_load;
    std::function<bool(int)> m_apply;
    QTableView* m_grid;
    bool m_loaded = false;
};

} // namespace belnorfb
