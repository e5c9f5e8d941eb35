/*
 * Asks for the pay kind or fund kind and the passbook text of an import. On Apply it leaves them
 * in ImportPayKind and ImportPassbookText for the caller to read after exec. Which list shows
 * depends on withdrawal and corvanGubun. The passbook text is checked before anything is stored,
 * and Cancel clears both results.
 */
#include "common/windows/paykinddialog.h"

#include "common/windows/bytelimit.h"
#include "common/windows/mainform.h"
#include "core/decode.h"
#include "core/textconvert.h"
#include "core/ui.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace belnorfb {

PayKindDialog::PayKindDialog(Ui& ui, bool withdrawal, const QString& corvanGubun, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_withdrawal(withdrawal), m_corvan(corvanGubun) {
    setObjectName(QStringLiteral("Batchfrm"));
    setWindowTitle(QStringLiteral("급여구분,통장인자내역 입력 화면"));
    auto* layout = new QGridLayout(this);
    auto* payLabel = CaptionPanel(QStringLiteral("급여구분"), this);
    payLabel->setObjectName(QStringLiteral("Panel1"));
    m_payKinds = new QComboBox(this);
    m_payKinds->setObjectName(QStringLiteral("ComboBox4"));
    m_payKinds->addItems(PayKindItems());
    auto* fundLabel = CaptionPanel(QStringLiteral("자금구분"), this);
    fundLabel->setObjectName(QStringLiteral("Panel3"));
    m_fundKinds = new QComboBox(this);
    m_fundKinds->setObjectName(QStringLiteral("ComboBox1"));
    m_fundKinds->addItems(FundKindItems());
    auto* textLabel = CaptionPanel(QStringLiteral("통장인자내역"), this);
    textLabel->setObjectName(QStringLiteral("Panel2"));
    m_passbook = new QLineEdit(this);
    m_passbook->setObjectName(QStringLiteral("Edit5"));
    // Ten bytes when corvanGubun is "0", twelve otherwise.
    LimitToBytes(m_passbook, corvanGubun == QStringLiteral("0") ? 10 : 12);
    auto* apply = new QPushButton(QStringLiteral("적용"), this);
    apply->setObjectName(QStringLiteral("Button1"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    layout->addWidget(payLabel, 0, 0);
    layout->addWidget(m_payKinds, 0, 1);
    // Shares the pay list's cell; the visibility set below shows only one of the two pairs.
    layout->addWidget(fundLabel, 0, 0);
    layout->addWidget(m_fundKinds, 0, 1);
    layout->addWidget(textLabel, 0, 2);
    layout->addWidget(m_passbook, 0, 3);
    layout->addWidget(apply, 1, 2);
    layout->addWidget(cancel, 1, 3);
    // The fund list shows only for a withdrawal whose corvanGubun is not "1"; deposits and
    // withdrawals under "1" use the pay list.
    const bool funds = withdrawal && corvanGubun != QStringLiteral("1");
    payLabel->setVisible(!funds);
    m_payKinds->setVisible(!funds);
    fundLabel->setVisible(funds);
    m_fundKinds->setVisible(funds);
    setFixedWidth(383);
    connect(apply, &QPushButton::clicked, this, [this] { Guard(m_ui, [this] { Apply(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
}

bool PayKindDialog::Apply() {
    const QString problem = PassbookTextProblem(m_passbook->text());
    // A rejected text is warned about, cleared and refocused, and the dialog stays open with
    // nothing stored.
    if (!problem.isEmpty()) {
        m_ui.Warning(problem);
        if (!m_passbook->text().isEmpty())
            m_passbook->clear();
        m_passbook->setFocus();
        return false;
    }
    // Deposits store a code from the pay list's position, withdrawals under "1" a code from its
    // position and text, and other withdrawals the fund text as it stands.
    if (!m_withdrawal)
        ImportPayKind = DepositPayKindCode(m_payKinds->currentIndex(), m_corvan);
    else if (m_corvan == QStringLiteral("1"))
        ImportPayKind = WithdrawalMoneyCode(m_payKinds->currentIndex(), m_payKinds->currentText(), m_corvan);
    else
        ImportPayKind = m_fundKinds->currentText();
    ImportPassbookText = m_passbook->text();
    accept();
    return true;
}

void PayKindDialog::Cancel() {
    // Cleared so a caller reading them after a cancel finds no earlier values.
    ImportPayKind.clear();
    ImportPassbookText.clear();
    reject();
}

} // namespace belnorfb
