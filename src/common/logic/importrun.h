#pragma once
// The frame of an import run, the same for a batch's import and a group's: the client file
// opened, its lines walked in one transaction under the progress window, each line checked
// and stored by the run's own step, the rejected lines written to the error file, and the
// counts and the error file reported at the end.

#include <QByteArray>
#include <QString>
#include <functional>

namespace belnorfb {

class ConversionLines;
class Store;
class Ui;
struct ImportLayout;

// The child windows of an import, supplied by the library's window.
class ImportWindows {
public:
    virtual ~ImportWindows() = default;
    // The layout editor over the picked file; it leaves the chosen layout number behind.
    virtual void RunLayoutEditor(const QString& file) = 0;
    // The error file an import has just written, shown until the clerk closes it.
    virtual void ShowErrorText(const QString& errorFilePath) = 0;
    // The same with the lines the run wrote there, in code page 949: a window shows them
    // rather than read the file, which another run may have replaced meanwhile.
    virtual void ShowErrorLines(const QString& errorFilePath, const QByteArray&) { ShowErrorText(errorFilePath); }
};

// What a run's step did with its line.
enum class LineOutcome { Stored, Rejected, Stop };

// The line a run's step works on.
class ImportLine {
public:
    ImportLine(ConversionLines& lines, Store& store, const ImportLayout& layout)
        : m_lines(lines), m_store(store), m_layout(layout) {}
    const QByteArray& Bytes() const;
    // The company's layout the run cuts its lines with.
    const ImportLayout& Layout() const { return m_layout; }
    // Writes the line with its tags to the error file.
    LineOutcome Reject(const QByteArray& tags);
    // Runs `write`. When the store refuses it, the line is rejected with `failTag` and false
    // returned; when the store has given up the whole run, the failure goes on.
    bool TryStore(const QByteArray& failTag, const std::function<void()>& write);

private:
    ConversionLines& m_lines;
    Store& m_store;
    const ImportLayout& m_layout;
};

struct ImportPlan {
    QString companyCode;  // whose import layout cuts the lines
    QString layoutNumber; // and its number, "01".."15"
    QString errorFile;    // emptied when the run starts
    // The tag of the lines a step's stop left out: the line it stopped at and every line after
    // it go to the error file with it, for the clerk to convert elsewhere.
    QByteArray stopTag;
    // Warned when a step stopped the run early: how many lines it left out, and where they are.
    std::function<QString(int leftOut, const QString& errorFile)> stopMessage;
    qint64 progressExtra = 0;       // the bar's maximum is the file's size and this
    qint64 progressAfterFinish = 0; // a last step of the bar once the run is finished; 0 none
    bool groupManagerCopy = false;  // the group manager's copy of the progress window
};

struct ImportCounts {
    int converted = 0;    // lines stored
    int rejected = 0;     // lines written to the error file
    int leftOut = 0;      // of those, the lines a stop left out (the plan's stopTag)
    bool stopped = false; // a step stopped the run before the last line
    bool refused = false; // the admit step refused the run: nothing was stored
    int headerRows = 0;   // a spreadsheet's header rows, left out
};

// The steps of one run.
struct ImportSteps {
    std::function<void()> begin;                  // in the transaction, before the first line
    std::function<LineOutcome(ImportLine&)> line; // checks and stores one line
    std::function<void()> settle;                 // in the transaction, after the lines that were stored,
                                                  // an interrupted run's too
    std::function<void()> finish;                 // in the transaction, after the lines, when one was stored
    std::function<void()> refresh;                // after the run, when a line was stored: the lists anew
    // In the transaction, after `begin` and before the first line: false refuses the run, which
    // then stores nothing and shows nothing (the step says why to whom it concerns).
    std::function<bool()> admit;
    // In the transaction, after the lines and `finish`, before it commits: the journal line of
    // the run, with the lines it rejected as its error file holds them. Also when a failure
    // interrupted the run and what it stored stays (`interrupted`).
    std::function<void(const ImportCounts&, bool interrupted, const QByteArray& rejectedLines)> journal;
};

// "파일열기": the open dialog over `folder`, the layout editor over the picked file when there
// are windows, then the company's layout of `layoutNumber` (read after the editor, which
// chooses it). The empty text when the clerk cancels or there is no such layout (warned).
QString PickClientFile(Ui& ui, Store& store, const QString& folder, ImportWindows* windows, const QString& companyCode,
                       const QString& layoutNumber);

// The company's layout of that number; false after the warning when it has none.
bool FindImportLayout(Ui& ui, Store& store, const QString& companyCode, const QString& number, ImportLayout* layout);

// Runs the import of `clientFile`; `counts` follows the run. False when it was refused (no
// layout of that number, the file empty or unreadable: warned) or ended by a failure
// (warned; what was stored so far stays, as an interrupted run leaves it). A failure of the
// store that gave up the transaction is thrown on, and nothing of the run stays. A run that
// completed ends with the lists refreshed, what a stop left out, the stored count, and the
// failed lines' count and their file shown (in its window when there are windows), or the
// error file removed when no line failed.
bool RunImport(Ui& ui, Store& store, const QString& clientFile, const ImportPlan& plan, const ImportSteps& steps,
               ImportWindows* windows, ImportCounts* counts);

// Messages of an import run, as the clerk sees them.
namespace msg {
inline const QString kNoLayout = QStringLiteral("Text읽어들일 방식을 먼저 설정하시기 바랍니다.");
inline const QString kNothingToConvert = QStringLiteral("DB로 변경할 내용이 없습니다.");
inline const QString kFileOpenError = QStringLiteral("파일 Open Error!");
inline const QString kImportCaption = QStringLiteral("Text -> DB변환작업 진행상황");
// The open dialog's choice of client files.
inline const QString kClientFileFilter = QStringLiteral(
    "고객파일 (*.txt *.TXT *.csv *.CSV *.dat *.DAT *.xlsx *.XLSX *.xls *.XLS *.ods *.ODS);;"
    "텍스트파일 (*.txt *.TXT *.csv *.CSV *.dat *.DAT);;스프레드시트 (*.xlsx *.XLSX *.xls *.XLS *.ods *.ODS);;"
    "모든파일 (*)");
// A chosen file that is a folder, a pipe or a device: never read (its reading may not end).
QString NotARegularFile(const QString& path);
// "총 " + n + "건의 자료를 Convert 하였습니다."
QString Converted(int n);
// "Convert 작업 도중 " + n + "건의 자료가 오류 발생되었습니다. " + path + "파일 참조요망"
QString ConvertErrors(int n, const QString& path);
} // namespace msg

} // namespace belnorfb
