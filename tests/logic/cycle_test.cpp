// A new branch set up with the host's screens alone, then one batch round the whole cycle:
// typing and a deposit group, the transmission file, the centre's answers, the error inquiry
// and its file, the printed list. Nothing is written to the store by hand.
#include "common/logic/printselection.h"
#include "core/clock.h"
#include "core/codec.h"
#include "core/paths.h"
#include "core/store.h"
#include "host/logic/branchsetup.h"
#include "host/logic/codetables.h"
#include "host/logic/results.h"
#include "support/command_run.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/logic/windows.h"
#include "workbench/logic/workbench.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace belnorfb;
using namespace belnorfb::testing;

namespace {

const CodeTableDef& Def(const QString& table) {
    for (const CodeTableDef& d : CodeTableDefs())
        if (d.table == table)
            return d;
    throw std::runtime_error("no code table " + table.toStdString());
}

// The values of a row in the order of the table's fields, the named ones given, the others empty.
QStringList Values(const CodeTableDef& def, const QHash<QString, QString>& named) {
    QStringList v;
    for (const CodeField& f : def.fields)
        v << named.value(f.name);
    return v;
}

class Windows final : public WorkbenchWindows {
public:
    void ShowTransmissionSummary(const QString&, const QList<CompanySum>&) override {}
    void ShowErrorText(const QString&) override {}
    void ShowGroups() override {
        bench->groups.LoadGroupList();
        ui->Answer(true);
        EXPECT_TRUE(bench->groups.GroupDoubleClicked(0));
    }
    void ShowErrorData() override {
        ui->Answer(true);
        EXPECT_TRUE(bench->inquiry.WriteErrorData({}));
    }
    Workbench* bench = nullptr;
    ScriptedUi* ui = nullptr;
};

TEST(BranchCycle, ANewBranchSetUpFromTheHostScreensSendsAndFollowsUpABatch) {
    TempHome home;
    const Paths paths = home.paths();
    ASSERT_EQ(Command({QStringLiteral("--home"), home.Path(), QStringLiteral("init")}).code, 0);
    std::unique_ptr<Store> store = Store::Open();
    ScriptedUi ui;

    // 지점등록
    BranchForm form = LoadBranchForm(paths.ConfigFile());
    form.branchName = QStringLiteral("새솔지점");
    form.transferPassword = form.passwordConfirm = QStringLiteral("4821");
    form.corvanGubun = QStringLiteral("1");
    ASSERT_EQ(BranchFormProblem(form), QString());
    SaveBranchForm(paths.ConfigFile(), form);

    // 코드관리: a bank, a company, a deposit kind, a group code, and a deposit group.
    const auto add = [&](const QString& table, const QHash<QString, QString>& named) {
        CodeTableEditor editor(*store, ui, Def(table));
        ASSERT_TRUE(editor.Add(Values(Def(table), named))) << ui.Texts().join(u'\n').toStdString();
    };
    add(QStringLiteral("bankcode"),
        {{QStringLiteral("Bank_code"), QStringLiteral("11")}, {QStringLiteral("Bank_name"), QStringLiteral("농협")}});
    add(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                     {QStringLiteral("Company_name"), QStringLiteral("한빛상사")}});
    add(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), QStringLiteral("0")},
                                  {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                  {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                  {QStringLiteral("Trade_name"), QStringLiteral("급여이체")},
                                  {QStringLiteral("MoAccount"), QStringLiteral("35120012345675")}});
    add(QStringLiteral("grpcode"),
        {{QStringLiteral("Grp_code"), QStringLiteral("0001")}, {QStringLiteral("Grp_name"), QStringLiteral("정규직")}});
    DepositGroupEditor groups(*store, ui, QStringLiteral("1"));
    const DepositGroupKey key{QStringLiteral("001"), QStringLiteral("0001"), QStringLiteral("91"),
                              QStringLiteral("1234567")};
    ASSERT_TRUE(groups.AddItem(key, {QStringLiteral("11"),
                                     QStringLiteral("30200000011"),
                                     QStringLiteral("70000"),
                                     QStringLiteral("김철수"),
                                     {},
                                     {},
                                     QStringLiteral("01"),
                                     {}}))
        << ui.Texts().join(u'\n').toStdString();
    ui.Clear();

    // The deposit workbench: one request typed, the group pulled in, the file written.
    FixedClock clock{QDateTime(QDate(2026, 12, 11), QTime(9, 0))};
    Workbench wb(Profile::Deposit(), ui, clock, store.get(), paths);
    Workbench* bench = &wb;
    WorkbenchController& c = wb.controller;
    Windows windows;
    windows.bench = &wb;
    windows.ui = &ui;
    bench->SetWindows(&windows);
    c.ShowSequence();
    ASSERT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
    c.Entry = {QStringLiteral("11"),   QStringLiteral("30101234561"), QStringLiteral("홍길동"), {}, {},
               QStringLiteral("50000")};
    ui.Answer(true);
    ASSERT_TRUE(c.SaveEntry(QString()));
    ASSERT_TRUE(bench->groups.Open());
    ui.Answer(true); // 송신할 자료로 변환하시겠습니까?
    ASSERT_TRUE(bench->transmission.Run()) << ui.Texts().join(u'\n').toStdString();
    QFile sent(bench->transmission.LastFile);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll().count("\r\n"), 4); // header, two requests, trailer

    // 결과반영: the first request paid, the group's item refused.
    const ResultReport answered = ApplyResults(
        *store, cp949::Encode(QStringLiteral("20261214,91,1234567,0001,1,00\r\n20261214,91,1234567,0002,2,11\r\n")),
        clock.Today());
    EXPECT_TRUE(answered.AllApplied()) << answered.problems.join(u'\n').toStdString();

    // The error inquiry lists the refused item and writes it.
    c.ShowHistory();
    ui.Clear();
    ASSERT_TRUE(bench->inquiry.Open());
    QFile errors(bench->inquiry.ErrorDataPath());
    ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
    const QByteArray record = errors.readAll();
    EXPECT_EQ(record.size(), 74);
    EXPECT_EQ(record.mid(19, 6), cp949::Encode(QStringLiteral("김철수")));

    // The printed list of everything, and of the unprocessed rows.
    PrintSelection print(ui, *store, clock, false, c.SelectedTradeCode, c.SelectedGikwanCode, c.Settings.BranchName);
    print.Open();
    print.PrintDate = QDate(2026, 12, 14);
    print.Results.index = 2;
    ASSERT_TRUE(print.Print());
    report::PageList pages;
    EXPECT_EQ(print.Generate(pages).lines, 2);
    print.Results.index = 0;
    ASSERT_TRUE(print.Print());
    EXPECT_EQ(print.Generate(pages).amount, 70000);
}

} // namespace
