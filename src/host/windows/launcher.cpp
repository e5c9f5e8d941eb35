/*
 * The main window. A row of buttons opens the workbench plugins, and a second row runs the host's
 * own duties: branch registration, code tables and applying a result file. Below them, a table
 * lists recent batches, and bars beside it show the failures of the selected batch. Every button
 * runs its work through Guard and then calls Refresh. Refresh re-reads the batches and puts the
 * selection back on the same batch, found by its key. Opening a batch first writes a launcher
 * choice so the workbench starts on it. The choice is dropped once the plugin returns. ShareWidth
 * divides the splitter again on each of its resizes.
 */
#include "host/windows/launcher.h"

#include "common/logic/importrun.h"
#include "common/logic/storemessage.h"
#include "common/windows/fittedcolumns.h"
#include "common/windows/qtui.h"
#include "core/clock.h"
#include "core/decode.h"
#include "core/launcherchoice.h"
#include "core/outputfile.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/store.h"
#include "host/windows/failurebars.h"
#include "host/windows/branchdialog.h"
#include "host/windows/codetablesdialog.h"
#include "host/logic/batches.h"
#include "host/logic/pluginloader.h"
#include "host/logic/results.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace belnorfb {

void OpenBranchRegistration(Ui& ui) {
    BranchDialog form(ui, HomePaths().ConfigFile(), DialogParent());
    ui.RunModal(&form);
}

void OpenCodeTables(Ui& ui) {
    // The store lives only while the dialog is open and is closed when this function returns; the
    // deposit-group page is limited to the branch's corvan gubun from the config file.
    std::unique_ptr<Store> store = Store::Open();
    CodeTablesDialog form(*store, ui, ReadBranchSettings(HomePaths().ConfigFile()).CorvanGubun, DialogParent());
    ui.RunModal(&form);
}

// The result file is applied in two passes over the same file: a preview and then the real run. It
// returns false on cancel, on an unreadable file or a bad format, and on refusal; otherwise it
// returns whether every line was applied.
bool ApplyResultFile(Ui& ui) {
    const QString path = ui.OpenFile(QStringLiteral("처리결과 파일 열기"), HomePaths().DataFolder(),
                                     QStringLiteral("처리결과 파일 (*.csv *.txt);;모든 파일 (*)"));
    if (path.isEmpty())
        return false;
    if (IsNoRegularFile(path)) {
        ui.Warning(msg::NotARegularFile(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui.Warning(QStringLiteral("파일을 읽을 수 없습니다. ") + QDir::toNativeSeparators(path));
        return false;
    }
    std::unique_ptr<Store> store = Store::Open();
    // What the file would change is shown first; nothing is written until the clerk agrees, and
    // an answer recorded already is replaced only on a yes of its own.
    ResultReport preview;
    try {
        // Only a ResultFileError is turned into a warning here; any other exception goes to the
        // caller's Guard.
        preview = ApplyResults(*store, file, CurrentClock().Today(), {.preview = true});
    } catch (const ResultFileError& e) {
        ui.Warning(QStringLiteral("처리결과 파일: ") + QDir::toNativeSeparators(path) + u'\n' +
                   QString::fromUtf8(e.what()));
        return false;
    }
    if (!ui.QuestionDefaultNo(QStringLiteral("처리결과 파일: ") + QDir::toNativeSeparators(path) + u'\n' +
                              ResultPreviewQuestion(preview, 8)))
        return false;
    // Asked only when the preview found recorded answers to replace; the && skips the question
    // otherwise.
    const bool replace = preview.replacing > 0 && ui.QuestionDefaultNo(ResultReplaceQuestion(preview, 8));
    // The preview read the file to its end, so the real run needs it rewound.
    if (!file.seek(0)) {
        ui.Warning(QStringLiteral("파일을 읽을 수 없습니다. ") + QDir::toNativeSeparators(path));
        return false;
    }
    const ResultReport report = ApplyResults(*store, file, CurrentClock().Today(), {.replace = replace});
    // A box shows a screenful.
    const QStringList lines = ResultReportText(report, 12);
    // Missing history alone gives a warning box but still counts as success in the return value.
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
    // The plugin name is both the button's object name and what Call loads.
    const Entry entries[] = {
        {u"ferrin", u"대량입금 (입금 화면)", QStyle::SP_ArrowDown},
        {u"ostrel", u"대량출금 (출금 화면)", QStyle::SP_ArrowUp},
        {u"gruvel", u"출금그룹관리", QStyle::SP_DirIcon},
    };
    auto* libraries = new QHBoxLayout;
    for (const Entry& e : entries) {
        const QString plugin = QString::fromUtf16(e.plugin);
        auto* button = new QPushButton(style()->standardIcon(e.icon), QString::fromUtf16(e.caption), this);
        button->setObjectName(plugin);
        button->setMinimumHeight(44);
        connect(button, &QPushButton::clicked, this, [this, plugin] { Call(plugin); });
        libraries->addWidget(button);
    }
    layout->addLayout(libraries);
    // The host's own duties: a new branch is set up from here.
    struct Duty {
        const char16_t* name;
        const char16_t* caption;
        void (*run)(Ui&);
    };
    // The result duty is a captureless lambda dropping the bool so it fits the plain function
    // pointer.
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
        // The pointer is copied into the lambda because duties is a local array gone once the
        // constructor returns.
        auto run = d.run;
        connect(button, &QPushButton::clicked, this, [this, run] { Host(run); });
        row->addWidget(button);
    }
    layout->addLayout(row);

    // The day's work: every batch from a month back on, and the failures of the one selected.
    auto* heading =
        new QLabel(QStringLiteral("이체 현황 (30일 전부터)   F5 새로고침, 더블클릭 또는 Enter: 화면 열기"), this);
    layout->addWidget(heading);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter = splitter;
    // The splitter is watched for resizes and the table for Enter; see eventFilter.
    splitter->installEventFilter(this);
    m_batches = new BatchesModel(this);
    m_table = new QTableView(splitter);
    m_table->setObjectName(QStringLiteral("batches"));
    m_table->setModel(m_batches);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OpenBatch(index.row()); });
    // The selection model exists only after setModel, so this connection must follow it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowFailures(); });
    auto* side = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    m_failureCaption = new QLabel(side);
    m_failureCaption->setObjectName(QStringLiteral("failureCaption"));
    m_failureCaption->setWordWrap(true);
    sideLayout->addWidget(m_failureCaption);
    m_bars = new FailureBars(side);
    auto* scroll = new QScrollArea(side);
    scroll->setWidget(m_bars);
    scroll->setWidgetResizable(true);
    sideLayout->addWidget(scroll, 1);
    splitter->addWidget(m_table);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setText(QStringLiteral("작업 폴더: ") + QDir::toNativeSeparators(HomeFolder()) +
                      QStringLiteral("   자료 저장소: ") + QDir::toNativeSeparators(Store::AliasTarget()));
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_status);
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &Launcher::Refresh);
    // Filled before sizing, so the column widths measured below reflect real rows.
    Refresh();
    // Most of the screen, never more than it holds; at least what the table and the bars want.
    const QSize room = ScreenRoom(this);
    // Width: 4/5 of the screen or what is wanted, whichever is more, capped at the screen. E.g.
    // room 1920 and wanted 1200 give max(1536, 1200) = 1536; height room 1080 gives 864.
    const int wanted = WholeColumnsWidth(m_table) + m_bars->sizeHint().width() + 2 * layout->contentsMargins().left() +
                       splitter->handleWidth() + 24;
    resize(std::min(room.width(), std::max(room.width() * 4 / 5, wanted)),
           std::min(room.height(), std::max(room.height() * 4 / 5, 640)));
}

void Launcher::ShareWidth() {
    // The table's columns whole first; the bars take the rest, never less than a narrow panel.
    const int total = m_splitter->width() - m_splitter->handleWidth();
    // The panel keeps 280 or a third of the total, whichever is less. E.g. total 1000 leaves the
    // table at most 720; total 600 leaves it at most 400.
    const int table = std::min(WholeColumnsWidth(m_table), total - std::min(280, total / 3));
    m_splitter->setSizes({table, total - table});
}

void Launcher::Refresh() {
    const int current = SelectedRow();
    // A batch is identified by date, side, trade code and gikwan code, so a re-read list can find
    // it again at any position.
    const auto keyOf = [](const BatchRow& r) {
        return r.transferDate + u'|' + (r.withdrawal ? u'1' : u'0') + u'|' + r.tradeCode + u'|' + r.gikwanCode;
    };
    const QString selected = current >= 0 ? keyOf(m_batches->rows()[current]) : QString();
    try {
        std::unique_ptr<Store> store = Store::Open();
        m_batches->SetRows(ReadBatches(*store, HomePaths(), BatchesFrom(CurrentClock().Today()), kBatchesUntilAny));
    } catch (const std::exception& e) {
        // The launcher stays usable without a store: the host's duties set one up.
        m_batches->SetRows({});
        // The kind of failure in words first; no "no failures" beside a list that could not be read.
        m_failureCaption->setText(QStringLiteral("이체 현황을 읽을 수 없습니다.\n") + ShownFailure(e));
        // An empty text leaves the bars blank under the error caption.
        m_bars->SetGroups({}, QString());
        return;
    }
    // Every column in view; a long kind name gives way first.
    FitColumnsToWidth(m_table, {2});
    ShareWidth();
    int again = -1;
    // Stops at the first row with the remembered key; an empty key matches no row.
    for (int i = 0; i < m_batches->rows().size() && again < 0; ++i)
        if (keyOf(m_batches->rows()[i]) == selected)
            again = i;
    // Without a match, ShowFailures reflects whatever is current now, the prompt when nothing is.
    if (again >= 0)
        SelectBatch(again);
    else
        ShowFailures();
}

void Launcher::SelectBatch(int row) {
    if (row < 0 || row >= m_batches->rowCount())
        return;
    m_table->setCurrentIndex(m_batches->index(row, 0));
    m_table->scrollTo(m_batches->index(row, 0));
    ShowFailures();
}

int Launcher::SelectedRow() const {
    const QModelIndex index = m_table->currentIndex();
    // A current index past the rows, possible while the model changes, counts as no selection.
    return index.isValid() && index.row() < m_batches->rows().size() ? index.row() : -1;
}

void Launcher::ShowFailures() {
    const int row = SelectedRow();
    if (row < 0) {
        m_failureCaption->setText(QStringLiteral("배치를 선택하면 오류를 처리결과별로 보여줍니다."));
        m_bars->SetGroups({}, QString());
        return;
    }
    const BatchRow& b = m_batches->rows()[row];
    QString caption = b.SideText() + u' ' + FormatDate(b.transferDate) + u' ' + b.tradeName + QStringLiteral(" (") +
                      b.gikwanCode + QStringLiteral(")\n");
    caption += b.failedCount > 0 ? QStringLiteral("오류 ") + FormatAmount(b.failedCount) + QStringLiteral("건, ") +
                                       FormatAmount(b.failedAmount) + QStringLiteral("원")
                                 : QStringLiteral("오류 없음");
    m_failureCaption->setText(caption);
    // The default empty text applies, so a batch with no failures shows "오류 없음".
    m_bars->SetGroups(b.failures);
}

void Launcher::OpenBatch(int row) {
    if (row < 0 || row >= m_batches->rows().size())
        return;
    const BatchRow b = m_batches->rows()[row];
    QtUi ui;
    // If writing the choice fails, Guard has reported it and no workbench opens.
    if (!Guard(ui, [&] {
            WriteLauncherChoice(HomePaths(), {b.withdrawal, b.transferDate, b.tradeCode, b.gikwanCode, b.firstCompany});
        }))
        return;
    Call(b.withdrawal ? QStringLiteral("ostrel") : QStringLiteral("ferrin"));
}

bool Launcher::eventFilter(QObject* watched, QEvent* event) {
    // The splitter's own new width, once the window's layout has given it.
    if (watched == m_splitter && event->type() == QEvent::Resize)
        ShareWidth();
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenBatch(SelectedRow());
            // Enter is consumed so the table does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Refresh runs even when the duty failed, since a duty may have set up a store or written results
// before failing.
void Launcher::Host(void (*duty)(Ui&)) {
    QtUi ui;
    Guard(ui, [&] { duty(ui); });
    Refresh();
}

void Launcher::Call(const QString& plugin) {
    QtUi ui;
    Guard(ui, [&] { CallPlugin(plugin); });
    // A choice the workbench did not take is not left for the next one the host opens.
    DropLauncherChoice(HomePaths());
    Refresh();
}

} // namespace belnorfb
