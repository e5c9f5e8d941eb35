/*
 * Shows the branch settings read from the config file in five line edits and two combo boxes,
 * checks them with BranchFormProblem on 저장 and writes them with SaveBranchForm. Typed lays the
 * widgets' values over the loaded form, so fields the window does not show keep their loaded
 * values. The form as first shown is kept in m_opened, so Edited can compare against it and reject
 * can ask before closing over unsaved edits.
 */
#include "host/windows/branchdialog.h"

#include "common/windows/mainform.h"
#include "core/decode.h"
#include "core/store.h"
#include "core/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include "host/windows/hostwidgets.h"

namespace belnorfb {

// ---------------------------------------------------------------------------------------
// 지점등록

BranchDialog::BranchDialog(Ui& ui, QString configFile, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_configFile(std::move(configFile)) {
    setObjectName(QStringLiteral("TBranchFrm"));
    setWindowTitle(QStringLiteral("지점등록"));
    setFont(HostFont());
    // Loaded before the widgets are built, since their first text comes from it.
    m_loaded = LoadBranchForm(m_configFile);

    auto* form = new QFormLayout;
    const QStringList captions{QStringLiteral("지점명"), QStringLiteral("이체암호"), QStringLiteral("이체암호 확인"),
                               QStringLiteral("TOLVA_CODE"), QStringLiteral("TOLVA_PASS")};
    // The two password fields start empty: a stored transfer password is never put back into a
    // field, only announced by the placeholder.
    const QStringList values{m_loaded.branchName, {}, {}, m_loaded.tolvaCode, m_loaded.tolvaPass};
    for (int i = 0; i < captions.size(); ++i) {
        auto* e = new QLineEdit(values[i], this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // TOLVA_PASS is masked but, unlike the transfer password, shows its stored value.
        if (i == 4)
            e->setEchoMode(QLineEdit::Password);
        if (i == 1 || i == 2) {
            // The transfer password is typed masked and never read back into the field.
            e->setEchoMode(QLineEdit::Password);
            e->setMaxLength(8);
            if (m_loaded.passwordStored)
                e->setPlaceholderText(QStringLiteral("등록됨 - 바꿀 때만 입력"));
        }
        m_edits << e;
        form->addRow(CaptionPanel(captions[i], this, 110), e);
    }
    m_edits[0]->setMaxLength(30);
    m_corvan = new QComboBox(this);
    m_corvan->setObjectName(QStringLiteral("ComboBox1"));
    m_corvan->addItem(QStringLiteral("0 - 기관코드 8자리, 레이아웃 B"), QStringLiteral("0"));
    m_corvan->addItem(QStringLiteral("1 - 기관코드 7자리, 레이아웃 A"), QStringLiteral("1"));
    // A stored value matching neither item gives index -1, leaving nothing chosen and an empty
    // corvanGubun in Typed; the OS combo below falls back to its first item instead.
    m_corvan->setCurrentIndex(m_corvan->findData(m_loaded.corvanGubun));
    form->addRow(CaptionPanel(QStringLiteral("Corvan구분"), this, 110), m_corvan);
    m_os = new QComboBox(this);
    m_os->setObjectName(QStringLiteral("ComboBox2"));
    m_os->addItem(QStringLiteral("0"), QStringLiteral("0"));
    m_os->addItem(QStringLiteral("1 - 마우스를 누를 때 선택 위치를 다시 읽음"), QStringLiteral("1"));
    m_os->setCurrentIndex(qMax(0, m_os->findData(m_loaded.os)));
    form->addRow(CaptionPanel(QStringLiteral("OS"), this, 110), m_os);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The dialog closes only when the save went through; after a refusal it stays open with the
    // typed values.
    auto* save = GuardedButton(QStringLiteral("저장"), this, m_ui, [this] {
        if (OnSaveClicked())
            accept();
    });
    save->setObjectName(QStringLiteral("BitBtn1"));
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("BitBtn2"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* note = new QLabel(QStringLiteral("설정 파일: ") + m_configFile, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(buttons);
    resize(520, 300);
    // Taken after every widget is filled, so Edited compares with what was shown, including the
    // empty password fields.
    m_opened = Typed();
}

// Starts from m_loaded so that values with no widget, such as passwordStored, reach
// BranchFormProblem and SaveBranchForm unchanged.
BranchForm BranchDialog::Typed() const {
    BranchForm f = m_loaded;
    f.branchName = m_edits[0]->text();
    f.transferPassword = m_edits[1]->text();
    f.passwordConfirm = m_edits[2]->text();
    f.tolvaCode = m_edits[3]->text();
    f.tolvaPass = m_edits[4]->text();
    f.corvanGubun = m_corvan->currentData().toString();
    f.os = m_os->currentData().toString();
    return f;
}

bool BranchDialog::Edited() const {
    const BranchForm f = Typed();
    // Any text in either password field counts as an edit, since both open empty.
    return f.branchName != m_opened.branchName || !f.transferPassword.isEmpty() || !f.passwordConfirm.isEmpty() ||
           f.tolvaCode != m_opened.tolvaCode || f.tolvaPass != m_opened.tolvaPass ||
           f.corvanGubun != m_opened.corvanGubun || f.os != m_opened.os;
}

void BranchDialog::reject() {
    // Answering no to the question keeps the window open with its edits.
    if (Edited() && !m_ui.QuestionDefaultNo(QStringLiteral("변경한 내용을 저장하지 않고 닫으시겠습니까?")))
        return;
    QDialog::reject();
}

bool BranchDialog::OnSaveClicked() {
    const BranchForm f = Typed();
    // A refusal is shown and nothing is written.
    if (const QString problem = BranchFormProblem(f); !problem.isEmpty()) {
        m_ui.Warning(problem);
        return false;
    }
    // The form is written only after the check above passed.
    StoreRef store;
    SaveBranchForm(store.Get(), m_configFile, f);
    m_ui.Information(QStringLiteral("지점정보를 저장했습니다."));
    return true;
}

} // namespace belnorfb
