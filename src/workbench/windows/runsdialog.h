#pragma once
// RunsDialog "작업내역": the journal of the batch on screen, one run a row, oldest first, with
// the undo of an import run behind a question; a second tab lists every change of the batch.
// 닫기 or Esc closes it.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace belnorfb {

class RunsDialog : public QDialog {
    Q_OBJECT
public:
    // `undo` undoes the run of a row (-1: none selected) and gives the rows anew when it did;
    // `showRejects` shows the lines the run of a row rejected.
    RunsDialog(const QList<QStringList>& rows, std::function<bool(int row, QList<QStringList>* rows)> undo,
               std::function<void(int row)> showRejects = {}, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }
    // The batch's change lines (ShownChangeRows) on the second tab.
    void SetChanges(const QList<QStringList>& rows);
    QTableWidget* changesGrid() const { return m_changes; }
    QTabWidget* tabs() const { return m_tabs; }
    QPushButton* undoButton() const { return m_undo; }
    void OnUndoClicked();
    void OnRejectsClicked();
    QPushButton* rejectsButton() const { return m_rejects; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill(const QList<QStringList>& rows);
    // The columns' width with the grid's frame and a vertical scroll bar.
    int ColumnsWidth() const;

    QTabWidget* m_tabs;
    QTableWidget* m_grid;
    QTableWidget* m_changes;
    int SelectedRow() const;

    QPushButton* m_undo;
    QPushButton* m_rejects;
    std::function<bool(int, QList<QStringList>*)> m_undoRun;
    std::function<void(int)> m_showRejects;
    QList<QStringList> m_rows; // as shown
    bool m_fitted = false;     // the window was fitted to its columns when first shown
};

} // namespace belnorfb
