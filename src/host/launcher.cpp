/*
 * Runs the launcher window and the host duties behind its buttons. A plug-in button resolves the
 * library with PluginPath, loads it through QLibrary and calls its exported "p_" entry with the
 * argument as UTF-8. A duty button opens the branch or code-table dialog, or applies a result
 * file. Each click makes a fresh QtUi and runs the work inside Guard with it, since loading and
 * the duties may throw std::runtime_error. A Store is opened for each duty that needs one and is
 * released when that duty returns.
 */
#include "host/launcher.h"

#include "common/qtui.h"
#include "core/clock.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/hostforms.h"
#include "host/logic/results.h"
#include "plugins/entry_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace belnorfb {

QString PluginPath(const QString& plugin, const QString& programFolder) {
#ifdef Q_OS_WIN
    const QString fileName = plugin + QStringLiteral(".dll");
#else
    const QString fileName = QStringLiteral("lib") + plugin + QStringLiteral(".so");
#endif
    const QString beside = programFolder + u'/' + plugin;
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../lib/belnorfb")) + u'/' + plugin;
    // The installed folder wins only when the library is absent beside the program and present
    // there; in every other case, including neither, the path beside the program is returned.
    // chopped(plugin.size()) cuts the bare name back to the folder and its slash so the platform
    // file name can be appended. Example on Linux with "ferrin" and folder /opt/x/bin:
    // /opt/x/bin/libferrin.so is checked, then /opt/x/lib/belnorfb/libferrin.so.
    if (!QFileInfo::exists(programFolder + u'/' + fileName) &&
        QFileInfo::exists(installed.chopped(plugin.size()) + fileName))
        return installed;
    // The path carries no prefix or suffix; QLibrary adds the platform's own when it loads a bare
    // name.
    return beside;
}

QString PluginPath(const QString& plugin) {
    return PluginPath(plugin, QCoreApplication::applicationDirPath());
}

bool CallPlugin(const QString& plugin, const QString& argument) {
    QLibrary library(PluginPath(plugin));
    if (!library.load())
        throw std::runtime_error("cannot load the plug-in " + plugin.toStdString() + ": " +
                                 library.errorString().toStdString());
    // The exported entry is the plug-in name behind "p_", e.g. "p_ferrin" for the ferrin button.
    const QByteArray symbol = QByteArrayLiteral("p_") + plugin.toLatin1();
    auto entry = reinterpret_cast<BelnorfbEntryFunction>(library.resolve(symbol.constData()));
    if (!entry)
        throw std::runtime_error("the plug-in " + plugin.toStdString() + " has no entry " + symbol.toStdString());
    // The byte array holds the UTF-8 text for the whole call, since the entry receives only a
    // pointer into it.
    const QByteArray text = argument.toUtf8();
    return entry(text.constData());
    // The library stays loaded, as a host keeps its plug-ins for the session.
}

void OpenBranchRegistration(Ui& ui) {
    TBranchFrm form(ui, HomePaths().ConfigFile(), DialogParent());
    ui.RunModal(&form);
}

void OpenCodeTables(Ui& ui) {
    // The Store must outlive the modal run, because the dialog and its pages keep a reference to
    // it.
    std::unique_ptr<Store> store = Store::Open();
    // The Corvan setting is read at each opening, so a value saved through 지점등록 counts from the
    // next opening on.
    TCodeFrm form(*store, ui, ReadBranchSettings(HomePaths().ConfigFile()).CorvanGubun, DialogParent());
    ui.RunModal(&form);
}

bool ApplyResultFile(Ui& ui) {
    const QString path = ui.OpenFile(QStringLiteral("처리결과 파일 열기"), HomePaths().DataFolder(),
                                     QStringLiteral("처리결과 파일 (*.csv *.txt);;모든 파일 (*)"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui.Warning(QStringLiteral("파일을 읽을 수 없습니다. ") + QDir::toNativeSeparators(path));
        return false;
    }
    std::unique_ptr<Store> store = Store::Open();
    const ResultReport report = ApplyResults(*store, file, CurrentClock().Today());
    // A box shows a screenful.
    const QStringList lines = ResultReportText(report, 12);
    // Missing history alone still ends in a warning box, but the function returns true because
    // every line was applied.
    if (report.AllApplied() && report.missingHistory.isEmpty()) {
        ui.Information(lines.join(u'\n'));
        return true;
    }
    ui.Warning(lines.join(u'\n'));
    return report.AllApplied();
}

Launcher::Launcher(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Launcher"));
    setWindowTitle(QStringLiteral("belnorfb - 대량이체 업무"));
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("대량이체 업무"), this);
    QFont big = f;
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title);
    struct Entry {
        const char16_t* plugin;
        const char16_t* caption;
        QStyle::StandardPixmap icon;
    };
    const Entry entries[] = {
        {u"ferrin", u"대량입금 (입금 화면)", QStyle::SP_ArrowDown},
        {u"ostrel", u"대량출금 (출금 화면)", QStyle::SP_ArrowUp},
        {u"gruvel", u"출금그룹관리", QStyle::SP_DirIcon},
    };
    for (const Entry& e : entries) {
        const QString plugin = QString::fromUtf16(e.plugin);
        auto* button = new QPushButton(style()->standardIcon(e.icon), QString::fromUtf16(e.caption), this);
        button->setObjectName(plugin);
        button->setMinimumHeight(44);
        // The plug-in name is captured by value, so each button keeps its own name after the loop
        // moves on.
        connect(button, &QPushButton::clicked, this, [this, plugin] { Call(plugin); });
        layout->addWidget(button);
    }
    // The host's own duties: a new branch is set up from here.
    struct Duty {
        const char16_t* name;
        const char16_t* caption;
        void (*run)(Ui&);
    };
    const Duty duties[] = {
        {u"branch", u"지점등록", &OpenBranchRegistration},
        {u"codes", u"코드관리", &OpenCodeTables},
        {u"results", u"결과반영", [](Ui& ui) { ApplyResultFile(ui); }},
    };
    auto* row = new QHBoxLayout;
    for (const Duty& d : duties) {
        auto* button = new QPushButton(QString::fromUtf16(d.caption), this);
        button->setObjectName(QString::fromUtf16(d.name));
        button->setMinimumHeight(36);
        auto run = d.run;
        connect(button, &QPushButton::clicked, this, [this, run] { Host(run); });
        row->addWidget(button);
    }
    layout->addLayout(row);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    // The status line shows the home folder and the store's target in native separators,
    // selectable so they can be copied.
    m_status->setText(QStringLiteral("Home: ") + QDir::toNativeSeparators(HomeFolder()) + QStringLiteral("\nStore: ") +
                      QDir::toNativeSeparators(Store::AliasTarget()));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    layout->addStretch();
    resize(440, 360);
}

void Launcher::Host(void (*duty)(Ui&)) {
    QtUi ui;
    Guard(ui, [&] { duty(ui); });
}

void Launcher::Call(const QString& plugin) {
    QtUi ui;
    Guard(ui, [&] { CallPlugin(plugin); });
}

} // namespace belnorfb
