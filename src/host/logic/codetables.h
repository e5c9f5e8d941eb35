#pragma once
// 코드관리: the code tables the libraries read (customer, bankcode, grpcode, trade, holyday)
// and the deposit groups (hingdetail with hinghis in step). Widget-free: the window only
// binds its grids and fields to these.

#include "core/store.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace belnorfb {

class Ui;

struct CodeField {
    QString name;    // store field
    QString caption; // grid header and field label
    bool key = false;
    bool required = false;
    int minDigits = 0, maxDigits = 0; // maxDigits > 0: digits only, this many
    QStringList choices = {};         // non-empty: one of these
    bool date = false;                // yyyymmdd
    bool number = false;              // a Number field, zero or more
    bool secret = false;              // typed masked, listed as ****, kept when left empty
    QString refTable = {};            // when non-empty: a value must exist there, same field name
};

// Where a code of the table is used: the code table's fields matched to the user's fields.
struct CodeUsage {
    QString table;
    QList<QPair<QString, QString>> match;
    QString inout; // for transfer kinds: only kinds of this Inout_gubun are used here
};

struct CodeTableDef {
    QString table;
    QString caption; // tab caption
    QList<CodeField> fields;
    QString order; // order of the list
    QList<CodeUsage> usages;
};

// 업체, 은행, 그룹, 이체구분, 휴일, in the order of the tabs.
const QList<CodeTableDef>& CodeTableDefs();

// What a stored value shows in a list (a secret shows as ****).
QString ShownValue(const CodeField& field, const QString& stored);

class CodeTableEditor {
public:
    // `corvanGubun` is the branch's: on a "1" branch the transmission file's header carries
    // each transfer kind's parent account, so a kind is not kept without one.
    CodeTableEditor(Store& store, Ui& ui, const CodeTableDef& def, QString corvanGubun = {});
    const CodeTableDef& def() const { return m_def; }

    // Every row, fields in the order of the definition.
    Result List();
    // Values of a listed row, in the order of the fields.
    static QStringList RowValues(const Result& rows, int row, const CodeTableDef& def);

    // Normalises (trims) the values and returns the first problem; empty when none.
    // `old` is the row being changed (empty for an add): a secret left empty keeps its value.
    QString Problem(QStringList& values, const QStringList& old = {}) const;
    // The first table that still uses the row's code; empty when none.
    QString UsedBy(const QStringList& row);

    // Each returns false after telling the clerk why it refused.
    bool Add(QStringList values);
    // The key values of the row as Add stores them (trimmed, a date without hyphens): how the
    // window finds the new row in its list.
    QStringList Normalised(QStringList values) const;
    bool SameKey(const QStringList& a, const QStringList& b) const;
    bool Change(const QStringList& old, QStringList values);
    bool Delete(const QStringList& row); // asks first

private:
    // The fields of the row with that key as stored, in the table's order (null when there is none).
    Fields StoredFields(const QStringList& keyRow);
    // A line in the change log of a row added (`before` empty), changed or deleted (`after` empty).
    void LogChange(const Fields& before, const Fields& after);
    int FieldIndex(const QString& name) const;
    Fields KeyFields(const QStringList& values) const;
    Fields AllFields(const QStringList& values) const;
    QString KeyWhere(Params* params, const QStringList& values) const;
    bool KeyTaken(const QStringList& values);
    // Every value naming another table's code names a registered one; else a warning.
    bool ReferencesExist(const QStringList& values);
    // A bank code with no account rule fails every account: kept only when the clerk says so.
    bool BankWithoutRuleAccepted(const QStringList& values);
    Store& m_store;
    Ui& m_ui;
    CodeTableDef m_def;
    QString m_corvan;
};

// One deposit group: company, group code, deposit transfer kind and its institution code.
struct DepositGroupKey {
    QString company, group, kind, gikwan;
};

// One item of a deposit group as typed.
struct DepositGroupItem {
    QString bank, account, amount, name, payment, bigo, money, napbu;
};

class DepositGroupEditor {
public:
    DepositGroupEditor(Store& store, Ui& ui, QString corvanGubun);

    // The deposit kinds (Inout_gubun "0") a group can be kept for: "code gikwan name".
    Result DepositKinds();
    // Items of a group, by bank and account.
    Result Items(const DepositGroupKey& key);
    // The groups kept so far (hinghis) of every company, with names.
    Result Groups();

    // The first problem of the key or the item; empty when none. Normalises the item.
    QString KeyProblem(const DepositGroupKey& key);
    QString ItemProblem(DepositGroupItem& item);

    // Each returns false after telling the clerk why it refused. Items are told apart by
    // bank and account: an account stands once in a group.
    bool AddItem(const DepositGroupKey& key, DepositGroupItem item);
    bool ChangeItem(const DepositGroupKey& key, const QString& bank, const QString& account, DepositGroupItem item);
    bool DeleteItem(const DepositGroupKey& key, const QString& bank, const QString& account); // asks first
    bool DeleteGroup(const DepositGroupKey& key);                                             // asks first

    // Makes the group's hinghis row agree with its items (count and sum over every
    // institution code of the kind); removes it when no item is left.
    void RecountHistory(const DepositGroupKey& key);

private:
    bool ItemExists(const DepositGroupKey& key, const QString& bank, const QString& account);
    Store& m_store;
    Ui& m_ui;
    QString m_corvan;
};

} // namespace belnorfb
