/*
 * Reads the demo's tab-separated data files, compiled in as Qt resources under ":/demo/", into one
 * Tables value that DemoTables builds on first use and keeps. ReadRows turns each file into Row
 * objects that share the file's header, and Row's accessors find cells by column name and convert
 * them. Any missing column, bad number or unknown word goes through Fail as std::logic_error, so
 * bad data stops the program instead of leaving half-filled tables. Read visits the files in a
 * fixed sequence, reading group-notes.tsv before groups.tsv so that each group can gather its
 * notes. The Find template backs the lookup methods of Tables with a linear search by code.
 */
#include "host/demo/demodata.h"

#include <QFile>
#include <stdexcept>

namespace belnorfb::demo {

namespace {

// Every malformed-data path ends here, with the file's name in the message so the faulty resource
// can be found.
[[noreturn]] void Fail(const QString& file, const QString& why) {
    throw std::logic_error("demo data " + file.toStdString() + ": " + why.toStdString());
}

// One line of a data file, its cells read by the names the file's header line gives them.
class Row {
public:
    Row(QString file, QStringList header, QStringList cells)
        : m_file(std::move(file)), m_header(std::move(header)), m_cells(std::move(cells)) {}

    QString Text(const char* column) const {
        // The column is looked up by name on each call, so the order of columns in a file does not
        // matter. ReadRows has already checked that the row has as many cells as the header, so k
        // indexes m_cells safely.
        const qsizetype k = m_header.indexOf(QLatin1String(column));
        if (k < 0)
            Fail(m_file, QStringLiteral("no column ") + QLatin1String(column));
        return m_cells[k];
    }
    qint64 Number(const char* column) const {
        bool ok = false;
        // toLongLong rejects empty text and stray characters, so "" or "12a" throws while "1500"
        // gives 1500.
        const qint64 n = Text(column).toLongLong(&ok);
        if (!ok)
            Fail(m_file, QLatin1String(column) + QStringLiteral(" is no number: ") + Text(column));
        return n;
    }
    int Int(const char* column) const { return int(Number(column)); }
    // The place of the cell's word among `words`.
    int Choice(const char* column, const QStringList& words) const {
        const QString text = Text(column);
        // The match is exact and case-sensitive, and callers use the returned position. For
        // example, Mode turns "tab" into 1 and Read turns the side "withdrawal" into 1.
        const qsizetype k = words.indexOf(text);
        if (k < 0)
            Fail(m_file, QLatin1String(column) + QStringLiteral(" is not one of ") + words.join(QStringLiteral(", ")) +
                             QStringLiteral(": ") + text);
        return int(k);
    }
    // "yes" gives true and "no" gives false; any other word throws.
    bool YesNo(const char* column) const { return Choice(column, {QStringLiteral("no"), QStringLiteral("yes")}) == 1; }

private:
    QString m_file;
    QStringList m_header;
    QStringList m_cells;
};

// A data file: UTF-8, a header line naming the columns, then a row a line, the cells split by
// tabs. Lines that start with '#' say what the file holds.
QList<Row> ReadRows(const char* name) {
    const QString file = QString::fromLatin1(name);
    QFile f(QStringLiteral(":/demo/") + file);
    if (!f.open(QIODevice::ReadOnly))
        Fail(file, f.errorString());
    QStringList header;
    QList<Row> rows;
    // The '\r' is chopped so that files with CRLF line endings read the same as LF ones.
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        // The first line that is neither empty nor a '#' line becomes the header. A file with only
        // a header gives no rows.
        if (header.isEmpty())
            header = cells;
        else if (cells.size() != header.size())
            Fail(file,
                 QStringLiteral("%1 cells where the header names %2: ").arg(cells.size()).arg(header.size()) + line);
        else
            rows << Row(file, header, cells);
    }
    return rows;
}

// The layout's Special_flag of a sample file's format.
QChar Mode(const Row& r) {
    // The position in the list is the flag's digit: "fixed" gives '0', "tab" gives '1' and "comma"
    // gives '2'.
    return QChar(
        char16_t(u'0' + r.Choice("format", {QStringLiteral("fixed"), QStringLiteral("tab"), QStringLiteral("comma")})));
}

Tables Read() {
    Tables t;
    for (const Row& r : ReadRows("banks.tsv"))
        t.banks << Bank{r.Text("code"),           r.Text("name"),         r.Int("account_length"),
                        r.Text("account_prefix"), r.YesNo("check_digit"), r.Int("share")};
    for (const Row& r : ReadRows("names.tsv")) {
        // Choice's index selects the list, so a "given" row is appended to givenNames.
        QStringList* const lists[] = {&t.surnames, &t.givenNames, &t.wholeNames};
        *lists[r.Choice("kind", {QStringLiteral("surname"), QStringLiteral("given"), QStringLiteral("whole")})]
            << r.Text("name");
    }
    for (const Row& r : ReadRows("companies.tsv"))
        t.companies << Company{r.Text("code"),     r.Text("name"),          r.Text("ceo"),   r.Text("tel"),
                               r.Text("mobile"),   r.Text("fax"),           r.Int("charge"), r.Text("password"),
                               r.Text("bankbook"), r.Text("file_read_flag")};
    for (const Row& r : ReadRows("kinds.tsv"))
        t.kinds << Kind{r.Text("inout"), r.Text("code"), r.Text("gikwan"), r.Text("name"), r.Text("gikwan_name")};
    for (const Row& r : ReadRows("group-codes.tsv"))
        t.groupCodes << GroupCode{r.Text("code"), r.Text("name")};
    for (const Row& r : ReadRows("rosters.tsv"))
        t.rosters << Roster{r.Text("company"), r.Text("sabun_prefix"), r.Int("first_number"), r.Int("people"),
                            r.Number("low"),   r.Number("high"),       r.Number("unit")};
    // The notes are read once. Every group then scans all of them in file order, which keeps its
    // notes in the order they are listed.
    const QList<Row> notes = ReadRows("group-notes.tsv");
    for (const Row& r : ReadRows("groups.tsv")) {
        GroupDef g{r.Choice("side", {QStringLiteral("deposit"), QStringLiteral("withdrawal")}) == 1,
                   r.Text("company"),
                   r.Text("group"),
                   r.Text("kind"),
                   r.Int("items"),
                   r.Number("low"),
                   r.Number("high"),
                   r.Number("unit"),
                   r.Text("passbook"),
                   r.Text("pay_kind"),
                   r.YesNo("flat_numbers"),
                   {}};
        for (const Row& n : notes)
            if (n.Text("company") == g.company && n.Text("group") == g.code)
                g.notes << n.Text("note");
        t.groups << g;
    }
    for (const Row& r : ReadRows("sample-files.tsv"))
        t.sampleFiles << SampleFileDef{r.Text("file_name"),   r.Text("company"), r.Text("layout"),
                                       r.Text("description"), Mode(r),           r.Text("pay_kind"),
                                       r.Text("passbook"),    r.YesNo("hyphens")};
    return t;
}

// Returns the first item whose member named by `key` equals the code, so with duplicate codes the
// earlier row wins. The returned reference lives as long as the list does.
template <typename T, typename Key>
const T& Find(const QList<T>& list, const QString& code, Key key, const char* what) {
    for (const T& item : list)
        if (item.*key == code)
            return item;
    throw std::logic_error(std::string("demo data without ") + what + " " + code.toStdString());
}

} // namespace

const Bank& Tables::FindBank(const QString& code) const {
    return Find(banks, code, &Bank::code, "bank");
}

const Kind& Tables::FindKind(const QString& tradeCode) const {
    return Find(kinds, tradeCode, &Kind::code, "transfer kind");
}

const Company& Tables::FindCompany(const QString& code) const {
    return Find(companies, code, &Company::code, "company");
}

const Tables& DemoTables() {
    // A function-local static is initialised once and, since C++11, without races. If Read throws,
    // the next call tries again.
    static const Tables tables = Read();
    return tables;
}

} // namespace belnorfb::demo
