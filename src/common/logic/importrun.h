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

// What a run's step did with its line.
enum class LineOutcome { Stored, Rejected, Stop };

// The line a run's step works on.
class ImportLine {
public:
    ImportLine(ConversionLines& lines, Store& store) : m_lines(lines), m_store(store) {}
    const QByteArray& Bytes() const;
    // Writes the line with its tags to the error file.
    LineOutcome Reject(const QByteArray& tags);
    // Runs `write`. When the store refuses it, the line is rejected with `failTag` and false
    // returned; when the store has given up the whole run, the failure goes on.
    bool TryStore(const QByteArray& failTag, const std::function<void()>& write);

private:
    ConversionLines& m_lines;
    Store& m_store;
};

struct ImportRunSpec {
    QString errorFile;              // emptied when the run starts
    qint64 progressExtra = 0;       // the bar's maximum is the file's size and this
    qint64 progressAfterFinish = 0; // a last step of the bar once the run is finished; 0 none
    bool groupManagerCopy = false;  // the group manager's copy of the progress window
};

// The steps of one run.
struct ImportSteps {
    std::function<void()> begin;                  // in the transaction, before the first line
    std::function<LineOutcome(ImportLine&)> line; // checks and stores one line
    std::function<void()> finish;                 // in the transaction, after the lines, when one was stored
};

struct ImportCounts {
    int converted = 0; // lines stored
    int rejected = 0;  // lines written to the error file
};

// The company's layout of that number; false after the warning when it has none.
bool FindImportLayout(Ui& ui, Store& store, const QString& companyCode, const QString& number, ImportLayout* layout);

// Runs the import of `clientFile`; `counts` follows the run. False when it was refused (the
// file empty or unreadable: warned) or ended by a failure (warned; what was stored so far
// stays, as an interrupted run leaves it). A failure of the store that gave up the
// transaction is thrown on, and nothing of the run stays.
bool RunImport(Ui& ui, Store& store, const QString& clientFile, const ImportRunSpec& spec, const ImportSteps& steps,
               ImportCounts* counts);

// The end of a run that completed: the stored count when lines were stored, then the failed
// lines' count and their file shown, or the error file removed when no line failed.
void ReportImport(Ui& ui, const ImportCounts& counts, const QString& errorFile,
                  const std::function<void(const QString&)>& showFile);

// Messages of an import run, as the clerk sees them.
namespace msg {
inline const QString kNoLayout = QStringLiteral("Text읽어들일 방식을 먼저 설정하시기 바랍니다.");
inline const QString kNothingToConvert = QStringLiteral("DB로 변경할 내용이 없습니다.");
inline const QString kFileOpenError = QStringLiteral("파일 Open Error!");
inline const QString kImportCaption = QStringLiteral("Text -> DB변환작업 진행상황");
// "총 " + n + "건의 자료를 Convert 하였습니다."
QString Converted(int n);
// "Convert 작업 도중 " + n + "건의 자료가 오류 발생되었습니다. " + path + "파일 참조요망"
QString ConvertErrors(int n, const QString& path);
} // namespace msg

} // namespace belnorfb
