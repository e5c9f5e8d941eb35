#include "common/windows/pluginentry.h"
#include "core/clock.h"
#include "core/store.h"
#include "groupmanager/windows/groupmanagerform.h"
#include "host/logic/pluginloader.h"
#include "host/windows/launcher.h"
#include "plugins/entry_api.h"
#include "support/scripted_ui.h"
#include "support/temp_home.h"
#include "workbench/windows/withdrawalform.h"
#include "workbench/windows/depositform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace belnorfb;
using belnorfb::testing::ScriptedUi;
using belnorfb::testing::Shown;
using belnorfb::testing::TempHome;

namespace {

const QString kFullConfig = QStringLiteral("[지점]\n지점명=중앙지점\n이체암호=4821\nCorvan구분=1\n");

void FillCodes(Store& s) {
    s.Append(QStringLiteral("customer"), {{QStringLiteral("Company_code"), QStringLiteral("001")},
                                          {QStringLiteral("Company_name"), QStringLiteral("한빛상사")}});
    s.Append(QStringLiteral("bankcode"), {{QStringLiteral("Bank_code"), QStringLiteral("11")},
                                          {QStringLiteral("Bank_name"), QStringLiteral("Corvan회원")}});
    for (const auto& inout : {QStringLiteral("0"), QStringLiteral("1")})
        s.Append(QStringLiteral("trade"), {{QStringLiteral("Inout_gubun"), inout},
                                           {QStringLiteral("Trade_code"), QStringLiteral("91")},
                                           {QStringLiteral("Gikwan_code"), QStringLiteral("1234567")},
                                           {QStringLiteral("Trade_name"), QStringLiteral("급여이체")}});
    s.Append(QStringLiteral("grpcode"), {{QStringLiteral("Grp_code"), QStringLiteral("0001")},
                                         {QStringLiteral("Grp_name"), QStringLiteral("정규직")}});
}

// Closes the main window of the call as soon as it runs its modal loop.
void CloseWhenShown(QPointer<QWidget>* seen = nullptr) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (seen)
            *seen = w;
        w->close();
        timer->deleteLater();
    });
    timer->start(10);
}

TEST(EntryFrame, AStoreThatCannotBeOpenedEndsTheCallWithItsMessage) {
    TempHome home; // no store in this home
    home.WriteConfig(kFullConfig);
    ScriptedUi ui;
    const bool result =
        RunEntry(ui, [](Ui& u) -> std::unique_ptr<MainForm> { return std::make_unique<DepositForm>(u, CurrentClock()); });
    EXPECT_TRUE(result);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(ui.Messages()[0].text.startsWith(QStringLiteral("Error in FormDLL: ")));
    EXPECT_TRUE(ui.Messages()[0].text.contains(QStringLiteral("belnorfb.sqlite")));
    EXPECT_EQ(QApplication::topLevelWidgets().count(), 0) << "the failed window was not freed";
}

// A shared store that cannot be reached (nothing listens on port 1), or that refuses the
// password: the message names the server and never the password.
TEST(EntryFrame, AServerStoreThatCannotBeOpenedIsNamedWithoutItsPassword) {
    struct Case {
        const char* name;
        QString url;
        QString password;
        QString says; // the failure's kind, first
    };
    QList<Case> cases{{"unreachable", QStringLiteral("postgresql://clerk:Secr3t-x@127.0.0.1:1/belnorfb"),
                       QStringLiteral("Secr3t-x"), QStringLiteral("서버에 연결할 수 없습니다.")}};
    if (!belnorfb::testing::TestServer().isEmpty()) {
        StoreTarget t = StoreTarget::Parse(belnorfb::testing::TestServer());
        cases.append(
            {"wrong_password",
             QStringLiteral("postgresql://%1:Wr0ng-pa55@%2:%3/%4").arg(t.user, t.host).arg(t.port).arg(t.database),
             QStringLiteral("Wr0ng-pa55"), QStringLiteral("서버가 로그인을 거절했습니다.")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        home.WriteConfig(kFullConfig);
        qputenv("BELNORFB_STORE", c.url.toUtf8());
        ScriptedUi ui;
        const bool result = RunEntry(
            ui, [](Ui& u) -> std::unique_ptr<MainForm> { return std::make_unique<DepositForm>(u, CurrentClock()); });
        qunsetenv("BELNORFB_STORE");
        EXPECT_TRUE(result);
        ASSERT_EQ(ui.Messages().size(), 1);
        const QString text = ui.Messages()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Error in FormDLL: ") + c.says + u'\n')) << text.toStdString();
        EXPECT_TRUE(text.contains(StoreTarget::Parse(c.url).Display())) << text.toStdString();
        EXPECT_FALSE(text.contains(c.password)) << text.toStdString();
        EXPECT_EQ(QApplication::topLevelWidgets().count(), 0);
    }
}

TEST(EntryFrame, FailuresOfAnyKindInCreationAreReportedAndTheResultStaysTrue) {
    ScriptedUi ui;
    EXPECT_TRUE(RunEntry(ui, [](Ui&) -> std::unique_ptr<MainForm> { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(RunEntry(ui, [](Ui&) -> std::unique_ptr<MainForm> { throw 42; }));
    EXPECT_EQ(ui.Messages(), (QList<Shown>{{MessageKind::Error, QStringLiteral("Error in FormDLL: boom")},
                                           {MessageKind::Error, QStringLiteral("Error in FormDLL: unknown failure")}}));
}

TEST(EntryFrame, EachCallOpensAFreshWindowWithItsVersionedCaption) {
    TempHome home;
    home.WriteConfig(kFullConfig);
    FillCodes(home.CreateStore());
    struct Plugin {
        MainFormFactory create;
        QString caption;
    };
    const Plugin plugins[] = {
        {[](Ui& u) -> std::unique_ptr<MainForm> { return std::make_unique<DepositForm>(u, CurrentClock()); },
         QStringLiteral("입금 화면(v1.01)")},
        {[](Ui& u) -> std::unique_ptr<MainForm> { return std::make_unique<WithdrawalForm>(u, CurrentClock()); },
         QStringLiteral("출금 화면(v1.01)")},
        {[](Ui& u) -> std::unique_ptr<MainForm> { return std::make_unique<GroupManagerForm>(u); },
         QStringLiteral("출금 그룹관리(v1.01)")},
    };
    for (const Plugin& p : plugins) {
        QPointer<QWidget> first, second;
        ScriptedUi ui;
        CloseWhenShown(&first);
        EXPECT_TRUE(RunEntry(ui, p.create));
        CloseWhenShown(&second);
        EXPECT_TRUE(RunEntry(ui, p.create));
        EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Texts().join(u'\n').toStdString();
        EXPECT_TRUE(first.isNull() && second.isNull()) << "a window outlived its call";
        EXPECT_EQ(QApplication::topLevelWidgets().count(), 0);
    }
}

TEST(EntryFrame, TheVersionedCaptionIsSetWhenShown) {
    TempHome home;
    home.WriteConfig(kFullConfig);
    Store& store = home.CreateStore();
    FillCodes(store);
    ScriptedUi ui;
    DepositForm send(ui, CurrentClock(), &store);
    EXPECT_EQ(send.windowTitle(), QStringLiteral("입금 화면"));
    send.ShowSequence();
    EXPECT_EQ(send.windowTitle(), QStringLiteral("입금 화면(v1.01)"));
    GroupManagerForm group(ui, &store);
    EXPECT_EQ(group.windowTitle(), QStringLiteral("출금그룹관리 "));
    group.ShowSequence();
    EXPECT_EQ(group.windowTitle(), QStringLiteral("출금 그룹관리(v1.01)"));
}

} // namespace

namespace {

// The real libraries across their C boundary: loaded at run time, called, and answered
// through real message boxes (closed here as they appear).
TEST(PluginLibraries, EntryReturnsTrueAndReportsAStoreThatCannotBeOpened) {
    TempHome home; // no store
    home.WriteConfig(kFullConfig);
    for (const char* name : {"ferrin", "ostrel", "gruvel"}) {
        SCOPED_TRACE(name);
        QLibrary library(PluginPath(QString::fromLatin1(name)));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        auto entry = reinterpret_cast<BelnorfbEntryFunction>(library.resolve((std::string("p_") + name).c_str()));
        ASSERT_NE(entry, nullptr);
        for (const char* other : {"p_ferrin", "p_ostrel", "p_gruvel"}) {
            if (std::string(other) != std::string("p_") + name) {
                EXPECT_EQ(library.resolve(other), nullptr) << other;
            }
        }

        QStringList boxes;
        QList<QMessageBox::Icon> icons;
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    boxes << box->text();
                    icons << box->icon();
                    box->accept();
                }
        });
        timer->start(20);
        EXPECT_TRUE(entry("any text at all"));
        delete timer;
        ASSERT_EQ(boxes.size(), 1) << boxes.join(u'\n').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Error in FormDLL: "))) << boxes[0].toStdString();
        EXPECT_EQ(icons[0], QMessageBox::Critical);
    }
}

} // namespace

namespace {

// Where the launcher looks for a library: beside the program in a build folder, in
// lib/belnorfb/ beside bin/ once installed.
struct PluginPlace {
    const char* name;
    bool beside, installed;
    const char* expected; // relative to the root, without the file's "lib" and ".so"
};

class PluginSearch : public ::testing::TestWithParam<PluginPlace> {};

TEST_P(PluginSearch, FindsTheLibraryBesideTheProgramOrInTheInstalledFolder) {
    const PluginPlace& c = GetParam();
    TempHome root;
    const QString bin = root.Path() + QStringLiteral("/bin");
    const QString lib = root.Path() + QStringLiteral("/lib/belnorfb");
    QDir().mkpath(bin);
    QDir().mkpath(lib);
    for (const auto& [wanted, folder] : {std::pair{c.beside, bin}, std::pair{c.installed, lib}}) {
        if (!wanted)
            continue;
        QFile f(folder + QStringLiteral("/libferrin.so"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(PluginPath(QStringLiteral("ferrin"), bin),
              root.Path() + u'/' + QString::fromLatin1(c.expected) + QStringLiteral("/ferrin"));
}

INSTANTIATE_TEST_SUITE_P(Places, PluginSearch,
                         ::testing::Values(PluginPlace{"beside_the_program", true, false, "bin"},
                                           PluginPlace{"installed", false, true, "lib/belnorfb"},
                                           PluginPlace{"both_takes_the_one_beside", true, true, "bin"},
                                           PluginPlace{"neither_names_the_one_beside", false, false, "bin"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
