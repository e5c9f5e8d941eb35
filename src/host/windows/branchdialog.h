#pragma once
// 지점등록 (branch registration): the branch settings in config.ini. Thin: the checks and
// the writing live in host/logic/branchsetup.

#include "host/logic/branchsetup.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;

namespace belnorfb {

class Ui;

class BranchDialog : public QDialog {
    Q_OBJECT
public:
    BranchDialog(Ui& ui, QString configFile, QWidget* parent = nullptr);
    // Checks the fields and writes config.ini; false after a refusal.
    bool OnSaveClicked();

    QLineEdit* Edit(int i) const { return m_edits.value(i); } // 0 지점명 .. 4 TOLVA_PASS
    QComboBox* Corvan() const { return m_corvan; }
    QComboBox* Os() const { return m_os; }
    // True when a field differs from what the window showed when it opened.
    bool Edited() const;
    // Closing (닫기, Esc, the title bar) asks first when something was edited and not saved.
    void reject() override;

private:
    BranchForm Typed() const;
    Ui& m_ui;
    QString m_configFile;
    BranchForm m_loaded;
    BranchForm m_opened; // the fields as the window first showed them
    QList<QLineEdit*> m_edits;
    QComboBox* m_corvan;
    QComboBox* m_os;
};

} // namespace belnorfb
