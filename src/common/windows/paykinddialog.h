#pragma once
// PayKindDialog: the pay kind and passbook text that every request of an import carries.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace belnorfb {

class Ui;

class PayKindDialog : public QDialog {
    Q_OBJECT
public:
    // `withdrawal`: the withdrawal workbench's version, with the fund kinds on branches
    // whose Corvan구분 is not "1".
    PayKindDialog(Ui& ui, bool withdrawal, const QString& corvanGubun, QWidget* parent = nullptr);

    QString ImportPayKind;
    QString ImportPassbookText;

    // 적용: checks the text; true when the dialog closed with the values.
    bool Apply();
    // 취소: both values empty.
    void Cancel();

    QComboBox* payKinds() const { return m_payKinds; }
    QComboBox* fundKinds() const { return m_fundKinds; }
    QLineEdit* passbookText() const { return m_passbook; }

private:
    Ui& m_ui;
    bool m_withdrawal;
    QString m_corvan;
    QComboBox* m_payKinds;
    QComboBox* m_fundKinds;
    QLineEdit* m_passbook;
};

} // namespace belnorfb
