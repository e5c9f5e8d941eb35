#pragma once
// The launcher: stands in for the host desk application. One button per plug-in; each
// loads its library at run time and calls its entry function. Below them the branch's
// batches with their state, money and failures; a batch opens in its side's workbench.

#include <QWidget>

class QLabel;
class QSplitter;
class QTableView;

namespace belnorfb {

class Ui;

// The host's own duties, as the launcher's buttons run them (each may throw; the caller guards).
void OpenBranchRegistration(Ui& ui); // 지점등록
void OpenCodeTables(Ui& ui);         // 코드관리
// 결과반영: asks for the centre's result file, applies it and shows the report. False when
// cancelled or when some line was not applied.
bool ApplyResultFile(Ui& ui);

class BatchesModel;
class FailureBars;

class Launcher : public QWidget {
    Q_OBJECT
public:
    explicit Launcher(QWidget* parent = nullptr);

    // Reads the batches anew (F5, and after a library or host window closes); the batch
    // selected stays selected while it is listed.
    void Refresh();
    // Selects a row of the table (the failures of its batch show beside it).
    void SelectBatch(int row);
    // Opens the row's batch in its side's workbench, the choice left for it in the home folder.
    void OpenBatch(int row);
    const BatchesModel& batches() const { return *m_batches; }
    const FailureBars& failureBars() const { return *m_bars; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Call(const QString& plugin);
    void Host(void (*duty)(Ui&));
    void ShowFailures();
    void ShareWidth();
    int SelectedRow() const;
    QLabel* m_status;
    QTableView* m_table;
    BatchesModel* m_batches;
    QSplitter* m_splitter;
    QLabel* m_failureCaption;
    FailureBars* m_bars;
};

} // namespace belnorfb
