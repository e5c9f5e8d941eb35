/*
 * Turns a sample import file and the clerk's selections in it into a six-field layout, stored per
 * company and layout number in the ctextread table. Open decodes the sample, or reads a
 * spreadsheet's first sheet, into ShownText, then Load fills Grid and Mode from the stored layout.
 * Track and Mark, or MarkCell for a sheet, write the current row's start, end, size and preview
 * text. Save writes every row back, updating the stored company/number row or appending one.
 * LayoutChanged, together with the loaded description and number, decides whether Apply and Close
 * save.
 */
#include "common/logic/layouteditor.h"

#include "core/account.h"
#include "core/codec.h"
#include "core/spreadsheet.h"
#include "core/store.h"
#include "core/textconvert.h"
#include "core/ui.h"

namespace belnorfb {

namespace {

// Index 0 is empty so indexes match Grid's 1-based rows; each entry is a column prefix that Field
// extends with "_start", "_end", "_size" or "_text".
const char16_t* const kFields[LayoutEditor::kRows + 1] = {nullptr, u"Sabun", u"Name",  u"Amount",
                                                          u"Bank", u"Acc",   u"Mgubun"};

// A grid cell as a whole number; an empty cell is 0, anything else not a number fails.
double CellNumber(const QString& cell) {
    // Grid cells are text; Save converts each here, and a throw for a value such as "3.5" or
    // "1,000" stops Save before the store is queried or written.
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        throw ConversionError("'" + t.toStdString() + "' is not a valid integer value");
    return v;
}

QString Field(const char16_t* base, const char* suffix) {
    // Field(u"Amount", "_size") gives "Amount_size".
    return QString::fromUtf16(base) + QLatin1StringView(suffix);
}

} // namespace

// An empty OS setting counts as "0", so Mark then uses the selection Track recorded rather than
// the one passed to it.
LayoutEditor::LayoutEditor(Ui& ui, Store& store, QString companyCode, QString companyName, QString osSetting)
    : m_ui(ui), m_store(store), m_companyCode(std::move(companyCode)), m_companyName(std::move(companyName)),
      m_os(osSetting.isEmpty() ? QStringLiteral("0") : std::move(osSetting)) {}

QString LayoutEditor::FirstLine() const {
    // Every position the editor measures is within this first line only.
    const qsizetype nl = ShownText.indexOf(u'\n');
    return nl < 0 ? ShownText : ShownText.left(nl);
}

void LayoutEditor::Open(const QByteArray& sample) {
    // Everything from an earlier sample is reset, so a layout number with no stored row leaves the
    // grid blank.
    LayoutChanged = false;
    CurrentRow = 1;
    m_selection = {};
    SelectedLayout = QStringLiteral("01");
    for (Row& r : Grid)
        r = {};
    SheetRows.clear();
    SheetRowNumbers.clear();
    // A spreadsheet is recognised from its first eight bytes alone.
    if (HasSheetSignature(sample.left(8))) {
        OpenSheet(sample);
        return;
    }
    // The sample is read as the run reads the file: in the encoding its bytes decide.
    const TextEncoding encoding = DecideTextEncoding(sample);
    ReadAs = EncodingNote(encoding);
    QString text = DecodeClientText(sample, encoding);
    // CRLF is folded first, so the CR-only check below sees no LF only in a file that really has
    // none.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A sample whose lines end in CR alone (no LF anywhere) shows them as lines, as the run
    // reads them.
    if (!text.contains(u'\n') && text.contains(u'\r'))
        text.replace(u'\r', u'\n');
    Mode = 0;
    const qsizetype nl = text.indexOf(u'\n');
    QString first = nl < 0 ? text : text.left(nl);
    const QString rest = nl < 0 ? QString() : text.mid(nl);
    // Padding lets a selection reach column 80 on a shorter line: a 50-character line gains 30
    // spaces. Later lines are left as they are.
    if (first.size() < 80)
        first += QString(80 - first.size(), u' ');
    ShownText = first + rest;
    // Load runs afterwards and sets Mode from special_flag whenever a layout is stored, so this
    // tab mode stands only when none is.
    if (first.contains(u'\t')) {
        m_ui.Warning(QStringLiteral("Tab이 포함된 문서입니다. 구분자선택을 Tab으로 지정하시기 바랍니다."));
        Mode = 1;
    }
    Load();
}

void LayoutEditor::OpenSheet(const QByteArray& sample) {
    ReadAs.clear();
    Sheet sheet;
    QString problem;
    // A failed read still warns and carries on with whatever rows the sheet holds, possibly none.
    if (!ReadFirstSheet(sample, &sheet, &problem))
        m_ui.Warning(problem);
    QStringList lines;
    for (const SheetRow& row : sheet.rows) {
        if (SheetRows.size() == kSheetRowsShown)
            break;
        QStringList cells;
        for (const SheetCell& cell : row.cells)
            cells << cell.text;
        SheetRows << cells;
        SheetRowNumbers << row.number;
        // Cells are joined by tabs, so the text form's first line is the sheet's first row, split
        // the way tab mode reads it.
        lines << cells.join(u'\t');
    }
    ShownText = lines.join(u'\n');
    Load();
    // Fields are columns: a layout of fixed byte positions cannot read a sheet.
    if (Mode == 0)
        Mode = 1;
}

bool LayoutEditor::MarkCell(int row, int column) {
    // A column past the row's last cell is allowed; value() then gives an empty text.
    if (row < 0 || row >= SheetRows.size() || column < 0)
        return false;
    const QString text = SheetRows[row].value(column).trimmed();
    Row& field = Grid[CurrentRow];
    field.start = QString::number(column);
    field.end = QString::number(column);
    // Start and end hold the 0-based column. Size is the cell's code page 949 byte length, at
    // least 1: "홍길동" gives 6, an empty cell gives 1.
    field.size = QString::number(std::max<qsizetype>(1, cp949::ByteLength(text)));
    field.text = text;
    LayoutChanged = true;
    return true;
}

// On a first line "홍길동 1000", start 4 and length 4 give bytes 7 and 11 of the prefixes, so start
// 8, end 11, size 4. A click at 0 with length 0 covers the 2 bytes of "홍": start 1, end 2, size 2.
LayoutEditor::Selection LayoutEditor::Measure(int selectionStart, int selectionLength) const {
    Selection s;
    s.line = int(QStringView(ShownText).left(selectionStart).count(u'\n')) + 1;
    s.text = ShownText.mid(selectionStart, selectionLength);
    s.charStart = selectionStart;
    const QString first = FirstLine();
    // Byte positions within the first line, in code page 949.
    const int startBytes = int(cp949::ByteLength(first.left(selectionStart)));
    s.start = startBytes + 1;
    int endBytes = int(cp949::ByteLength(first.left(selectionStart + selectionLength)));
    if (selectionLength == 0) // a plain click: the character under it
        endBytes = startBytes + int(std::max<qsizetype>(1, cp949::ByteLength(first.mid(selectionStart, 1))));
    // End is never before start, so size is at least 1; a click past the text gets one byte
    // because mid gives an empty string.
    s.end = std::max(endBytes, s.start);
    s.size = s.end - s.start + 1;
    return s;
}

void LayoutEditor::Track(int selectionStart, int selectionLength) {
    m_selection = Measure(selectionStart, selectionLength);
}

QString LayoutEditor::Preview(int from, int size) const {
    const QString first = FirstLine();
    if (Mode == 0) {
        const QByteArray bytes = cp949::Encode(first);
        // Fixed mode: from is 1-based, so from 8 with size 4 decodes bytes 7 to 10.
        return cp949::Decode(bytes.mid(std::max(from - 1, 0), std::max(size, 0)));
    }
    const QChar delimiter = Mode == 1 ? QChar(u'\t') : QChar(u',');
    int p = 0, seen = 0;
    // Delimited mode: from counts the delimiters before the field. The scan stops after the
    // from-th one, or at the last if there are fewer; on "A\tBB\tC", from 1 gives "BB" and from 0
    // gives "A".
    for (int i = 0; i < first.size() && from > 0; ++i)
        if (first[i] == delimiter) {
            p = i + 1;
            if (++seen == from)
                break;
        }
    QString out;
    // Copying stops at character 100 or at a space, delimiter, CR, comma or NUL.
    for (int pos = p + 1; pos <= 100 && pos <= first.size(); ++pos) {
        const QChar c = first[pos - 1];
        if (c == u' ' || c == delimiter || c == u'\r' || c == u',' || c == QChar(0))
            break;
        out += c;
    }
    return out.trimmed();
}

bool LayoutEditor::Mark(int selectionStart, int selectionLength) {
    // Otherwise the last Track result is used. Open and Load set its line to 0, so Mark warns
    // until Track has run.
    if (m_os == QStringLiteral("1"))
        Track(selectionStart, selectionLength);
    const Selection& s = m_selection;
    if (s.line != 1) {
        m_ui.Warning(QStringLiteral("데이타의 위치 선정 작업은 1번째 Line에서만 가능합니다."));
        return false;
    }
    // U+2029 is the paragraph separator Qt text widgets put in selected text where a line breaks.
    if (s.text.contains(u'\n') || s.text.contains(u'\r') || s.text.contains(QChar(0x2029))) {
        m_ui.Warning(QStringLiteral("여러줄을 선택하실 수 없습니다."));
        return false;
    }
    const QString first = FirstLine();
    int from = 0;
    if (Mode == 0) {
        from = s.start;
        const QByteArray bytes = cp949::Encode(first);
        // A start past the line's bytes counts as a space and is refused like one.
        const char c = from >= 1 && from <= bytes.size() ? bytes[from - 1] : ' ';
        if (c == ' ' || c == '\t' || c == ',') {
            m_ui.Warning(QStringLiteral("시작위치의 첫번째 글자는 Space나 특수문자가 올수 없습니다."));
            return false;
        }
    } else {
        // Delimiters standing before the start (in characters; a delimiter is one byte).
        const QChar delimiter = Mode == 1 ? QChar(u'\t') : QChar(u',');
        // In tab mode only the first 1000 characters are counted. Clicking "C" in "A\tBB\tC"
        // counts 2 delimiters, and Preview(2, …) then reads "C".
        const QString before = first.left(std::min(s.charStart, Mode == 1 ? 1000 : int(first.size())));
        from = int(before.count(delimiter));
    }
    Row& row = Grid[CurrentRow];
    row.start = QString::number(from);
    // End and size stay in selection bytes even in delimited mode.
    row.end = QString::number(s.end);
    row.size = QString::number(s.size);
    row.text = Preview(from, s.size);
    LayoutChanged = true;
    return true;
}

void LayoutEditor::ChangeLayoutNumber(const QString& number) {
    SelectedLayout = number;
    // When the new number has no stored layout, Load leaves Grid, Mode and Description as they
    // were and clears LayoutChanged.
    Load();
}

void LayoutEditor::Load() {
    LayoutChanged = false;
    CurrentRow = 1;
    m_selection.line = 0;
    const Result r = m_store.Select(QStringLiteral("select * from ctextread where (company_code = ?) and "
                                                   "(company_select = ?)"),
                                    {m_companyCode, SelectedLayout});
    m_loadedContent.clear();
    m_loadedNumber.clear();
    // The loaded description and number stay empty here, so UpdateChanged counts any non-empty
    // layout number as a change.
    if (r.IsEmpty()) {
        m_ui.Plain(QStringLiteral("등록된 Text loading방식이 없습니다."));
        return;
    }
    const QString flag = r.Text(0, u"special_flag");
    // An unreadable flag gives 0 through toInt, and "5" is clamped to 2.
    Mode = flag.isEmpty() ? 0 : std::clamp(flag.toInt(), 0, 2);
    SelectedLayout = r.Text(0, u"company_select");
    Description = r.Text(0, u"company_content");
    m_loadedContent = Description;
    m_loadedNumber = SelectedLayout;
    for (int i = 1; i <= kRows; ++i) {
        Row& row = Grid[i];
        // Numbers pass through qint64, so a stored 3.0 shows as "3".
        row.start = QString::number(qint64(r.Number(0, Field(kFields[i], "_start"))));
        row.end = QString::number(qint64(r.Number(0, Field(kFields[i], "_end"))));
        row.size = QString::number(qint64(r.Number(0, Field(kFields[i], "_size"))));
        row.text = r.Text(0, Field(kFields[i], "_text")).trimmed();
    }
}

bool LayoutEditor::Save() {
    // Rows 3 to 5 (Amount, Bank, Acc) must have a start before anything is written.
    const std::pair<int, const char16_t*> required[] = {
        {3, u"금액은 반드시 위치지정을 해주셔야 합니다."},
        {4, u"은행코드는 반드시 위치지정을 해주셔야 합니다."},
        {5, u"계좌번호는 반드시 위치지정을 해주셔야 합니다."},
    };
    for (const auto& [row, message] : required)
        if (Grid[row].start.trimmed().isEmpty()) {
            m_ui.Warning(QString::fromUtf16(message));
            return false;
        }
    // An empty description saves the layout number as the content.
    Fields values{{QStringLiteral("Company_content"), Description.isEmpty() ? SelectedLayout : Description},
                  {QStringLiteral("Special_flag"), QString::number(Mode)}};
    for (int i = 1; i <= kRows; ++i) {
        values.append({Field(kFields[i], "_start"), CellNumber(Grid[i].start)});
        values.append({Field(kFields[i], "_end"), CellNumber(Grid[i].end)});
        values.append({Field(kFields[i], "_size"), CellNumber(Grid[i].size)});
        values.append({Field(kFields[i], "_text"), Grid[i].text});
    }
    // A layout is the company's by code and number: a name cut to its field, or changed since,
    // still finds it, and saving changes that one row.
    const Params key{m_companyCode, SelectedLayout};
    const bool exists =
        !m_store.Select(QStringLiteral("select 1 from ctextread where company_code = ? and company_select = ?"), key)
             .IsEmpty();
    if (exists) {
        // An update writes the name but not the code or number, which form its key.
        values.prepend({QStringLiteral("Company_name"), m_companyName});
        m_store.Update(QStringLiteral("ctextread"), values, QStringLiteral("company_code = ? and company_select = ?"),
                       key);
    } else {
        values.prepend({QStringLiteral("Company_select"), SelectedLayout});
        values.prepend({QStringLiteral("Company_name"), m_companyName});
        values.prepend({QStringLiteral("Company_code"), m_companyCode});
        m_store.Append(QStringLiteral("ctextread"), values);
    }
    LayoutChanged = false;
    // The loaded values now match what was written, so UpdateChanged reports no change until
    // something is edited.
    m_loadedContent = Description.isEmpty() ? SelectedLayout : Description;
    m_loadedNumber = SelectedLayout;
    m_ui.Information(exists ? QStringLiteral("변경되었습니다.") : QStringLiteral("저장되었습니다."));
    return true;
}

void LayoutEditor::UpdateChanged() {
    // This only sets the flag, never clears it.
    if (Description != m_loadedContent || SelectedLayout != m_loadedNumber)
        LayoutChanged = true;
}

void LayoutEditor::Apply() {
    UpdateChanged();
    if (LayoutChanged)
        Save();
    else
        m_ui.Information(QStringLiteral("변경된 내용이 없습니다."));
}

void LayoutEditor::Ok() {
    // Ok only records a description or number change; Close then asks whether to save.
    UpdateChanged();
}

void LayoutEditor::Close() {
    if (!LayoutChanged)
        return;
    if (m_ui.Question(QStringLiteral("Text 읽어들이는 방식이 변경 되었습니다. 저장하시겠습니까?")))
        Save();
    else
        m_ui.Plain(QStringLiteral("취소 되었습니다."));
}

} // namespace belnorfb
