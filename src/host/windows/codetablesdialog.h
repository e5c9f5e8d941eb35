#pragma once
// 코드관리: the code tables and the deposit groups, a tab each. Thin: the checks and the
// writing live in host/logic/codetables.

#include "host/logic/codetables.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QTableWidget;
class QTabWidget;

namespace belnorfb {

class Ui;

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
    bool OnAddClicked();
    bool OnChangeClicked();
    bool OnDeleteClicked();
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
    bool OnAddClicked();
    bool OnChangeClicked();
    bool OnDeleteClicked();
    bool OnDeleteGroupClicked();
    // Chooses the history row's company, group and kind above and lists its items.
    void OpenGroup(int row);
    QTableWidget* Items() const { return m_items; }
    QTableWidget* History() const { return m_groups; }
    QComboBox* Company() const { return m_company; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    QList<QStringList> m_groupKeys;            // company, group and kind of the history rows
};

class CodeTablesDialog : public QDialog {
    Q_OBJECT
public:
    CodeTablesDialog(Store& store, Ui& ui, const QString& corvanGubun, QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return m_tabs; }
    CodeTablePage* Page(const QString& table) const;
    DepositGroupPage* Groups() const { return m_groups; }

private:
    QTabWidget* m_tabs;
    QList<CodeTablePage*> m_pages;
    DepositGroupPage* m_groups;
};

} // namespace belnorfb
