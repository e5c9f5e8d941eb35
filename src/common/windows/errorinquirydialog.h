#pragma once
// ErrorInquiryDialog: the failed requests of the batch on screen, from which the clerk writes the
// error data file of the selected rows or of all of them, or saves them as a spreadsheet.

#include <QDialog>
#include <QList>
#include <functional>

class QAbstractItemModel;
class QLabel;
class QTableView;

namespace belnorfb {

class Ui;

class ErrorInquiryDialog : public QDialog {
    Q_OBJECT
public:
    // "파일생성" calls `write` with the selected rows in the grid's order (none selected: an
    // empty list).
    using WriteRows = std::function<void(const QList<int>& rows)>;
    // `rows` lists the failed requests of the batch of `transferDate` ("yyyymmdd"). "엑셀로 저장"
    // calls `saveSheet` as "파일생성" calls `write`; without it the button is not there.
    ErrorInquiryDialog(Ui& ui, QAbstractItemModel& rows, const QString& transferDate, WriteRows write,
                       QWidget* parent = nullptr, WriteRows saveSheet = {});

    QTableView* grid() const { return m_grid; }
    QLabel* dateLabel() const { return m_date; }
    // "파일생성".
    void WriteFile();
    // "엑셀로 저장".
    void SaveSheet();

private:
    QList<int> SelectedRows() const; // in the grid's order

    Ui& m_ui;
    WriteRows m_write;
    WriteRows m_saveSheet;
    QTableView* m_grid;
    QLabel* m_date;
};

} // namespace belnorfb
