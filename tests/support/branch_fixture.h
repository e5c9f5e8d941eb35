#pragma once
// The small branch the workbench and group manager tests start from: a "1" branch with its
// transfer password, two companies, three banks and group 0001. Each window's fixture adds
// the transfer kinds (and groups) it works with.

#include "core/store.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace belnorfb::testing {

class BranchTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.WriteConfig(QStringLiteral("[지점]\n지점명=가람지점\n이체암호=4821\nCorvan구분=1\n"));
        Store& s = home.CreateStore();
        Add(s, QStringLiteral("customer"), {{u"Company_code", u"001"}, {u"Company_name", u"한빛상사"}});
        Add(s, QStringLiteral("customer"), {{u"Company_code", u"002"}, {u"Company_name", u"두리식품"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"11"}, {u"Bank_name", u"농협"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"12"}, {u"Bank_name", u"Corvan회원"}});
        Add(s, QStringLiteral("bankcode"), {{u"Bank_code", u"20"}, {u"Bank_name", u"우리"}});
        Add(s, QStringLiteral("grpcode"), {{u"Grp_code", u"0001"}, {u"Grp_name", u"정규직"}});
    }

    // A row of text fields.
    static void Add(Store& s, const QString& table,
                    std::initializer_list<std::pair<const char16_t*, const char16_t*>> f) {
        Fields fields;
        for (const auto& [k, v] : f)
            fields.append({QString::fromUtf16(k), QString::fromUtf16(v)});
        s.Append(table, fields);
    }

    // A transfer kind: deposit ("0") or withdrawal ("1"), its code, institution code and name,
    // and its parent account where it has one.
    void AddTransferKind(const char16_t* inout, const char16_t* code, const char16_t* gikwan, const char16_t* name,
                         const char16_t* moAccount = nullptr) {
        Fields fields{{QStringLiteral("Inout_gubun"), QString::fromUtf16(inout)},
                      {QStringLiteral("Trade_code"), QString::fromUtf16(code)},
                      {QStringLiteral("Gikwan_code"), QString::fromUtf16(gikwan)},
                      {QStringLiteral("Trade_name"), QString::fromUtf16(name)}};
        if (moAccount)
            fields.append({QStringLiteral("MoAccount"), QString::fromUtf16(moAccount)});
        home.store().Append(QStringLiteral("trade"), fields);
    }

    // Items of group 0001 of company 001 under the withdrawal kind 92 (7654321), one a name,
    // each of 1,000 to a bank 11 account.
    void AddGroupItems(std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names)
            home.store().Append(QStringLiteral("houtgdetail"),
                                {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                 {QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                 {QStringLiteral("Trade_code"), QStringLiteral("92")},
                                 {QStringLiteral("Gikwan_code"), QStringLiteral("7654321")},
                                 {QStringLiteral("Name"), QString::fromUtf16(name)},
                                 {QStringLiteral("Bank_code"), QStringLiteral("11")},
                                 {QStringLiteral("Account_no"), QStringLiteral("30101234561")},
                                 {QStringLiteral("Amount"), 1000.0}});
    }

    // Runs a window's show sequence, which must say nothing, and clears the messages.
    template <class Controller> Controller& ShowQuietly(Controller& c) {
        c.ShowSequence();
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
        ui.Clear();
        return c;
    }

    TempHome home;
    ScriptedUi ui;
};

} // namespace belnorfb::testing
