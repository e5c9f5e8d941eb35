#pragma once
// The deposit and withdrawal workbenches are one implementation; a profile holds
// everything in which they differ.

#include <QString>

namespace belnorfb {

enum class Direction { Deposit, Withdrawal };

enum class DateRule {
    SecondWorkingDay, // deposits: the second working day from today
    NextOpenDay,      // withdrawals: the next open day from tomorrow
};

struct Profile {
    Direction direction;
    QString windowName;        // object name (Tsendfrm, TOutfrm); stored column widths are kept under it
    QString designCaption;     // caption before the window is shown
    QString caption;           // caption once shown
    QString listHeading;       // heading of the list bar
    QString requestTable;      // belnorin, belnorout
    QString historyTable;      // hinhistory, houthistory
    QString groupDetailTable;  // hingdetail, houtgdetail
    QString groupHistoryTable; // hinghis, houtghis
    QString inoutGubun;        // trade.Inout_gubun of the kinds offered: "0", "1"

    // Amount limit of a typed request: refused above `amountLimit` when the bank code is one
    // of the own banks (withdrawals) or none of them (deposits).
    double amountLimit;
    bool limitOnOwnBanks;
    QString limitMessage;

    DateRule dateRule;
    bool closeEmptyCompanyList;   // the list of a company with no rows is closed
    bool deleteCheckIncludesRcnt; // the existence check before deleting selected rows
    bool resetEmptiesTotals;      // ResetScreen also empties the totals
    QString noHistoryMessage;     // the transmission run without a history row
    QString summaryCaption;       // the transmission run's summary window
    QString layoutEditorCaption;  // the import layout editor
    QString groupListCaption;     // the group history window's caption panel
    QString groupApplyQuestion;   // asked before a group is added to the batch

    bool IsDeposit() const { return direction == Direction::Deposit; }

    static const Profile& Deposit();
    static const Profile& Withdrawal();
};

} // namespace belnorfb
