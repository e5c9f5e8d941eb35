#pragma once
// The branch settings file <home>/config.ini: a Windows-style INI file in code page 949
// with Korean section and key names. Every missing file, section or key reads as empty.

#include <QList>
#include <QPair>
#include <QString>

namespace belnorfb {

struct BranchSettings {
    QString BranchName;       // 지점 / 지점명
    QString TransferPassword; // 지점 / 이체암호 (goes into the transmission records; never shown)
    QString TolvaCode;        // 지점 / TOLVA_CODE
    QString TolvaPass;        // 지점 / TOLVA_PASS
    QString CorvanGubun;      // 지점 / Corvan구분: "0" or "1"
    QString BranchBankCode;   // "11" when CorvanGubun is "0", else "12"
    // Why the file that is there could not be read as the settings, for the clerk; empty when
    // it was read or is missing.
    QString FileProblem;
};

// Section and key names as they stand in the file.
namespace ini {
inline const QString kBranchSection = QStringLiteral("지점");
inline const QString kBranchName = QStringLiteral("지점명");
inline const QString kTransferPassword = QStringLiteral("이체암호");
inline const QString kTolvaCode = QStringLiteral("TOLVA_CODE");
inline const QString kTolvaPass = QStringLiteral("TOLVA_PASS");
inline const QString kCorvanGubun = QStringLiteral("Corvan구분");
inline const QString kOtherSection = QStringLiteral("기타Setting");
inline const QString kOs = QStringLiteral("OS");
} // namespace ini

// "11" when corvanGubun is "0", "12" for any other value, the empty one included.
QString BranchBankCode(const QString& corvanGubun);

// Reads section 지점. A missing file leaves every value empty (BranchBankCode then "12").
BranchSettings ReadBranchSettings(const QString& configFile);

// Why a settings file that is there cannot be read as one: a folder or other non-file, no
// right to read it, UTF-8 or UTF-16 text in place of code page 949, CR-only line ends. Empty
// when it reads, or when there is no file.
QString SettingsFileProblem(const QString& configFile);

// 기타Setting / OS: the stored text when non-empty, else "0".
QString ReadOsSetting(const QString& configFile);

// An INI file held in memory, in the order of the file. Names compare without regard to
// ASCII case, as the Windows profile functions do; the first section or key of a name wins.
class IniFile {
public:
    // How a file is written. config.ini is in code page 949 and read as the Windows profile
    // functions read it. store.ini is in UTF-8 (a byte order mark allowed) or, when it is not
    // valid UTF-8, in code page 949; there a [ without its ] begins no section, and a section
    // named again goes on with the first.
    enum class Form { Cp949, StoreIni };

    // Reads the file; a missing or unreadable file, or one that is no regular file, gives an
    // empty IniFile. Bytes that are not code page 949 are decoded as far as they go.
    static IniFile Load(const QString& path);
    static IniFile Parse(const QByteArray& bytes, Form form = Form::Cp949);

    // The value without the blanks at its ends and one pair of matching quotes around it.
    QString Value(const QString& section, const QString& key) const;
    // The value exactly as it stands after its '=' to the end of its line, for a value that
    // may hold ; , \ " and blanks at its ends (a password). Null when the key is not there.
    QString RawValue(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);

    QByteArray ToBytes() const; // code page 949, CR LF line ends
    // Writes the whole file atomically (temporary file, then rename). Throws std::runtime_error.
    void Save(const QString& path) const;

private:
    struct Entry {
        QString key;
        QString value;
        QString raw; // as written
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* Find(const QString& section) const;
    const Entry* Find(const QString& section, const QString& key) const;
    // The first section of that name, added at the end when there is none.
    Section& Named(const QString& section);
    QList<Section> m_sections;
};

} // namespace belnorfb
