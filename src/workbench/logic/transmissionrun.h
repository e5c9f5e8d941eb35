#pragma once
// "전송자료 생성": the transmission run of the batch on screen. The checks and questions in
// order, then the batch's fixed-width file written beside its place and put into it in step
// with the journal, the account forms brought up to date, and the per-company summary shown.

#include "workbench/logic/controller.h"
#include "workbench/logic/messages.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace belnorfb {

class WorkbenchWindows;

class Transmission {
public:
    explicit Transmission(WorkbenchController& controller) : m_c(controller) {}
    void SetWindows(WorkbenchWindows* windows) { m_windows = windows; }

    // The checks in order, the questions, then the file. True when a file was written.
    bool Run();
    // Writes the batch's transmission file; true when it was written. The file appears only
    // when complete, and stands exactly when the journal records it.
    bool MakeTransmissionFile();
    // On the embedded store, the rows of accounts under one bank take their own forms in one
    // pass of the store's after the walk. Off, the walk follows every such account itself, as it
    // does on the server (tests run both ways).
    bool OwnFormsInOnePass = true;
    // send/yyyymm/dd/<institution code>.Dat of the batch on screen.
    QString FilePath() const;
    // Every company of the batch with its count and sum in amount display form, each amount
    // whole won as a record carries it. The run shows the same of the rows it read.
    QList<CompanySum> Summary();

    // What changed in the batch since a transmission run: requests added (that would be
    // sent), changed, or removed since.
    msg::SendChanges ChangesSince(qint64 runId);
    // The information shown before the question when the batch's file was written before;
    // empty when it never was.
    QString EarlierFile();

    QString LastFile;              // the file the last run wrote
    qint64 LastRunId = 0;          // its journal line
    QList<CompanySum> LastSummary; // and its per-company summary

private:
    // Of each account, the form of its last request the file carries, read from the store in the
    // file's order, into `last` (accounts the file carries none of, or whose digits make no
    // form, are left out).
    void LastForms(const QSet<QString>& accounts, bool layoutB, QHash<QString, QString>& last);
    // Whether the store runs `transfer_form` for OwnFormsPass (the embedded store does).
    bool DefineFormFunction();
    // Every row of the batch whose account the file carries takes its own account form.
    void OwnFormsPass(bool layoutB, const QString& transferDate);
    WorkbenchController& m_c;
    WorkbenchWindows* m_windows = nullptr;
};

} // namespace belnorfb
