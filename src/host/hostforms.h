#pragma once
// The host's own windows: 지점등록 (branch registration) and 코드관리 (code tables and
// deposit groups). Thin: the checks and the writing live in branchsetup and codetables.

#include "host/logic/branchsetup.h"
#include "host/logic/codetables.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTabWidget;

namespace belnorfb {

class Ui;

class TBranchFrm : public QDialog {
    Q_OBJECT
public:
    TBranchFrm(Ui& ui, QString configFile, QWidget* parent = nullptr);
    // Checks the fields and writes config.ini; false after a refusal.
    bool BitBtn1Click();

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

// One tab of a code table: its grid, its fields, add / change / delete.
class CodeTablePage : public QWidget {
    Q_OBJECT
public:
    CodeTablePage(Store& store, Ui& ui, const CodeTableDef& def, const QString& corvanGubun = {},
                  QWidget* parent = nullptr);
    void Reload();
    void RowChosen(int row);
    QStringList FieldValues() const;
    void SetFieldValues(const QStringList& values);
    bool AddClick();
    bool ChangeClick();
    bool DeleteClick();
    QTableWidget* Grid() const { return m_grid; }
    QLineEdit* Field(int i) const { return m_fields.value(i); }

private:
    CodeTableEditor m_editor;
    Ui& m_ui;
    QTableWidget* m_grid;
    QList<QLineEdit*> m_fields;
    QList<QStringList> m_rows; // stored values of the listed rows
};

class DepositGroupPage : public QWidget {
    Q_OBJECT
public:
    DepositGroupPage(Store& store, Ui& ui, const QString& corvanGubun, QWidget* parent = nullptr);
    void ReloadLists(); // companies, groups and kinds from the code tables
    void ReloadItems();
    DepositGroupKey Key() const;
    DepositGroupItem EnteredItem() const;
    bool AddClick();
    bool ChangeClick();
    bool DeleteClick();
    bool DeleteGroupClick();
    QTableWidget* Items() const { return m_items; }
    QComboBox* Company() const { return m_company; }

private:
    Store& m_store;
    Ui& m_ui;
    DepositGroupEditor m_editor;
    QString m_corvan;
    QComboBox* m_company;
    QComboBox* m_group;
    QComboBox* m_kind;
    QComboBox* m_money;
    QList<QLineEdit*> m_fields; // bank, account, amount, name, payment, bigo, napbu
    QTableWidget* m_items;
    QTableWidget* m_groups;
    QList<QPair<QString, QString>> m_kinds;
    QList<QPair<QString, QString>> m_itemKeys; // bank and account of the listed items
};

class TCodeFrm : public QDialog {
    Q_OBJECT
public:
    TCodeFrm(Store& store, Ui& ui, const QString& corvanGubun, QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return m_tabs; }
    CodeTablePage* Page(const QString& table) const;
    DepositGroupPage* Groups() const { return m_groups; }

private:
    QTabWidget* m_tabs;
    QList<CodeTablePage*> m_pages;
    DepositGroupPage* m_groups;
};

} // namespace belnorfb
