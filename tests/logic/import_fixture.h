#pragma once
// Importing a client's tab-separated text file: company 001's stored layout, client files in
// the home's data folder, the error file read back, and a workbench set to import with them.

#include "core/codec.h"
#include "logic/workbench_fixture.h"
#include "support/file_bytes.h"

#include <QStringList>

namespace belnorfb::testing {

// Stores company 001's layout 01: tab-separated name, amount, bank, account, then `more`.
inline void AddTabLayout(Store& s, const Fields& more = {}) {
    s.Append(QStringLiteral("ctextread"), Fields{{QStringLiteral("Company_code"), QStringLiteral("001")},
                                                 {QStringLiteral("Company_name"), QStringLiteral("한빛상사")},
                                                 {QStringLiteral("Company_select"), QStringLiteral("01")},
                                                 {QStringLiteral("Special_flag"), QStringLiteral("1")},
                                                 {QStringLiteral("Name_start"), 0.0},
                                                 {QStringLiteral("Amount_start"), 1.0},
                                                 {QStringLiteral("Bank_start"), 2.0},
                                                 {QStringLiteral("Acc_start"), 3.0}} +
                                              more);
}

// A client file of that name in the home's data folder, `text` in code page 949; gives its path.
inline QString WriteClientFile(const TempHome& home, const QString& text,
                               const QString& name = QStringLiteral("client.txt")) {
    return WriteBytes(home.paths().DataFolder() + u'/' + name, cp949::Encode(text));
}

// `lines` requests that pass every check, to kAccount11 at bank 11, amounts from `firstAmount` up.
inline QString GoodLines(int lines, int firstAmount, const QString& name = QStringLiteral("홍길동")) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1\t%2\t11\t%3\r\n").arg(name).arg(firstAmount + i).arg(kAccount11);
    return text;
}

// An error file as the clerk reads it; empty when there is none.
inline QString ReadErrorFile(const QString& path) {
    return cp949::Decode(ReadBytes(path));
}

// A workbench's child windows that only note the error files they were given.
class ErrorTextWindows final : public WorkbenchWindows {
public:
    void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
    void ShowErrorText(const QString& path) override { shown << path; }
    void ShowErrorLines(const QString& path, const QByteArray& bytes) override {
        shown << path;
        lines << bytes;
    }
    QStringList shown;
    QList<QByteArray> lines; // what ShowErrorLines was given, in order
};

// The workbench with company 001's layout stored, shown on the deposit side and set to import
// with layout 01 as pay kind 01.
class TextImportTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        AddTabLayout(home.store());
        OpenImport();
    }

    // The workbench shown anew on that side, set to import, its error files shown to `windows`.
    WorkbenchController& OpenImport(const Profile& profile = Profile::Deposit()) {
        WorkbenchController& c = Open(profile);
        bench->SetWindows(&windows);
        bench->import.SelectedLayout = QStringLiteral("01");
        bench->import.PayKind = QStringLiteral("01");
        return c;
    }

    QString Write(const QString& text, const QString& name = QStringLiteral("client.txt")) {
        return WriteClientFile(home, text, name);
    }
    // Converts the file into the batch on screen, after its last number.
    bool Convert(const QString& path) { return bench->import.ConvertTextFile(path, bench->import.NextRcnt()); }
    QString ErrorFile() const { return ReadErrorFile(bench->import.ErrorFilePath); }

    ErrorTextWindows windows;
};

} // namespace belnorfb::testing
