// The import command on the demo branch: what it refuses before anything is stored.
#include "logic/demo_branch_fixture.h"

#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::DemoBranchTest;
using belnorfb::testing::Outcome;

namespace {

// The demo branch is a Corvan구분 "1" branch: passbook texts of up to 12 characters, pay
// kinds 00, 01 and 06 on the deposit side.
class ImportChoices : public DemoBranchTest {};

struct RefusedChoice {
    const char* name;
    QStringList choices;
    QString message;
    int code = 1; // 2: an argument that names nothing the branch has
};

class RefusedChoices : public ImportChoices, public ::testing::WithParamInterface<RefusedChoice> {};

TEST_P(RefusedChoices, AreRefusedWithTheDialogsMessageAndStoreNothing) {
    const RefusedChoice& c = GetParam();
    const Outcome r = Import(c.choices);
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    EXPECT_EQ(Stored(), 0);
}

const QString kFormat = QStringLiteral("해당형식이 틀립니다. 다시 입력바랍니다.");

INSTANTIATE_TEST_SUITE_P(
    Choices, RefusedChoices,
    ::testing::Values(
        RefusedChoice{"line_end_in_the_passbook", {QStringLiteral("--passbook"), QStringLiteral("AB\r\nCD")}, kFormat},
        RefusedChoice{"tab_in_the_passbook", {QStringLiteral("--passbook"), QStringLiteral("AB\tCD")}, kFormat},
        RefusedChoice{"escape_in_the_passbook", {QStringLiteral("--passbook"), QStringLiteral("\x1b[2J")}, kFormat},
        RefusedChoice{"forbidden_character", {QStringLiteral("--passbook"), QStringLiteral("12월-급여")}, kFormat},
        RefusedChoice{"empty_passbook",
                      {QStringLiteral("--passbook"), QString()},
                      QStringLiteral("통장인자내역을 입력하시기 바랍니다.")},
        RefusedChoice{"thirteen_characters",
                      {QStringLiteral("--passbook"), QStringLiteral("ABCDEFGHIJKLM")},
                      QStringLiteral("통장인자내역은 12바이트(한글 6자)까지 입력할 수 있습니다.")},
        // The field's width counts code-page-949 bytes: twelve Hangul take 24.
        RefusedChoice{"seven_hangul",
                      {QStringLiteral("--passbook"), QStringLiteral("가나다라마바사")},
                      QStringLiteral("통장인자내역은 12바이트(한글 6자)까지 입력할 수 있습니다.")},
        RefusedChoice{"unknown_pay_kind",
                      {QStringLiteral("--pay-kind"), QStringLiteral("77")},
                      QStringLiteral("error: no pay kind 77"),
                      2},
        RefusedChoice{"pay_kind_of_the_other_branch_kind",
                      {QStringLiteral("--pay-kind"), QStringLiteral("66")},
                      QStringLiteral("00, 01, 06"),
                      2},
        RefusedChoice{"pay_kind_with_a_line_end",
                      {QStringLiteral("--pay-kind"), QStringLiteral("0\n")},
                      QStringLiteral("error: no pay kind 0"),
                      2}),
    [](const auto& info) { return std::string(info.param.name); });

// A file whose lines end in CR alone converts every line, as the same file with CR LF does.
TEST_F(ImportChoices, AFileWithCrAloneLineEndsConvertsEveryLine) {
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    const int lines = int(bytes.count('\n'));
    ASSERT_GT(lines, 1);
    bytes.replace("\r\n", "\r").replace('\n', '\r');
    file = target + QStringLiteral("/data/cr-only.txt");
    QFile crOnly(file);
    ASSERT_TRUE(crOnly.open(QIODevice::WriteOnly));
    crOnly.write(bytes);
    crOnly.close();
    const Outcome r = Import({});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList counts = r.out.split(u'\n');
    const int converted = counts.value(0).section(u' ', 1).toInt();
    const int rejected = counts.value(1).section(u' ', 1).toInt();
    EXPECT_EQ(converted + rejected, lines) << r.out.toStdString();
    EXPECT_EQ(Stored(), converted);
}

// A layout the company does not have is named as an unknown company is: a mistyped argument.
TEST_F(ImportChoices, AnUnknownLayoutIsABadArgument) {
    QStringList args = ImportArgs();
    args[args.indexOf(QStringLiteral("--layout")) + 1] = QStringLiteral("99");
    const Outcome r = Run(args);
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("error: no layout 99 for company 002"))) << r.err.toStdString();
    EXPECT_EQ(Stored(), 0);
}

TEST_F(ImportChoices, WhatTheDialogTakesIsStoredAsGiven) {
    const Outcome r = Import({QStringLiteral("--passbook"), QStringLiteral(" 12월급여 "), QStringLiteral("--pay-kind"),
                              QStringLiteral("06")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    std::unique_ptr<Store> s = OpenStore();
    const Result rows =
        s->Select(QStringLiteral("select distinct payment_no, money_gubun from belnorin where trade_dt = '20301216'"));
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Text(0, u"payment_no"), QStringLiteral(" 12월급여 "));
    EXPECT_EQ(rows.Text(0, u"money_gubun"), QStringLiteral("06"));
}

TEST_F(ImportChoices, AFileThatCannotBeReadIsNamedWithTheReason) {
    const QString folder = target + QStringLiteral("/data");
    // A pipe or a device would be read for ever: neither is opened.
    const QString pipe = folder + QStringLiteral("/pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zeros = folder + QStringLiteral("/zeros.txt");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    const struct {
        QString file, reason;
    } cases[] = {{folder, QStringLiteral("it is a folder")},
                 {folder + QStringLiteral("/none.txt"), QStringLiteral("there is no such file")},
                 {pipe, QStringLiteral("it is not a regular file")},
                 {zeros, QStringLiteral("it is not a regular file")}};
    for (const auto& c : cases) {
        file = c.file;
        const Outcome r = Import({});
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot read ") + c.file)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
    }
    EXPECT_EQ(Stored(), 0);
}

// A batch whose numbers are used up takes nothing more, and the run says it was not done.
TEST_F(ImportChoices, AFullBatchIsNotADoneRun) {
    {
        std::unique_ptr<Store> s = OpenStore();
        s->Append(QStringLiteral("belnorin"), {{QStringLiteral("Trade_dt"), QStringLiteral("20301216")},
                                               {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                               {QStringLiteral("Gikwan_code"), QStringLiteral("3512001")},
                                               {QStringLiteral("Company_code"), QStringLiteral("002")},
                                               {QStringLiteral("Rcnt"), QStringLiteral("9999")},
                                               {QStringLiteral("Result_code"), QStringLiteral("98")},
                                               {QStringLiteral("Send_recv"), QStringLiteral("0")}});
    }
    const Outcome r = Import({});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("이체자료의 순번이 9999에 이르러 나머지 ")) &&
                r.err.contains(QStringLiteral("건의 자료는 변환하지 않았습니다.")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("converted 0\n"))) << r.out.toStdString();
    EXPECT_EQ(Stored(), 1);
}

// A script that reads nothing of the output (`import ... | head -c0`) must still learn that
// the run was done: a closed output is no failure, and the run is not done twice.
TEST_F(ImportChoices, AClosedOutputDoesNotChangeTheOutcome) {
    QProcess p;
    p.setProgram(QStringLiteral(BELNORFB_PROGRAM));
    p.setArguments(QStringList{QStringLiteral("--home"), target} + ImportArgs());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    p.closeReadChannel(QProcess::StandardOutput);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_GT(Stored(), 0);
}

} // namespace
