/*
 * Loads, checks and saves the branch settings kept in config.ini. LoadBranchForm fills the form
 * from the file but leaves the transfer password empty; it keeps only whether one is stored and
 * whether that one fits layout A. BranchFormProblem returns the first problem as a message to
 * show, or an empty string when the form may be saved. SaveBranchForm writes the file. Its Store
 * overload also records a change line, inside a transaction that is committed only after the file
 * has been written.
 */
#include "host/logic/branchsetup.h"

#include "core/changelog.h"
#include "core/codec.h"
#include "core/particle.h"
#include "core/settings.h"

#include <QRegularExpression>

namespace belnorfb {

namespace {

// Widths of the texts in code page 949 bytes: the branch name goes into the report header.
constexpr int kBranchNameWidth = 30;
// TOLVA_CODE and TOLVA_PASS share this limit of 20 bytes.
constexpr int kTolvaWidth = 20;

bool Digits(const QString& s) {
    // The pattern is built once and needs at least one digit, so an empty string never counts as
    // digits.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(s).hasMatch();
}

// A value the INI file can hold and give back unchanged: code page 949, no line breaks or
// other control characters, no blanks or quotes at the ends (the reader drops them).
QString ValueProblem(const QString& caption, const QString& value) {
    // Line and paragraph separators are checked by hand because their category is not
    // Other_Control.
    for (QChar c : value)
        if (c.category() == QChar::Other_Control || c == u'\u2028' || c == u'\u2029')
            return caption + QStringLiteral("에 제어문자를 쓸 수 없습니다.");
    // A character with no CP949 code does not survive the round trip, so the decoded text differs
    // from the input.
    if (cp949::Decode(cp949::Encode(value)) != value)
        return caption + QStringLiteral("에 KS완성형(CP949)에 없는 문자가 있습니다.");
    if (value != value.trimmed())
        return caption + QStringLiteral(" 앞뒤에 공백을 둘 수 없습니다.");
    // Only a leading quote is refused; quotes inside the value pass.
    if (!value.isEmpty() && (value.front() == u'"' || value.front() == u'\''))
        return WithParticle(caption, Particle::Object) + QStringLiteral(" 따옴표로 시작할 수 없습니다.");
    return {};
}

QString WidthProblem(const QString& caption, const QString& value, int width) {
    if (cp949::ByteLength(value) > width)
        return WithParticle(caption, Particle::Topic) + QStringLiteral(" %1자리(한글 %2자)까지 입력할 수 있습니다.").arg(width).arg(width / 2);
    return {};
}

} // namespace

BranchForm LoadBranchForm(const QString& configFile) {
    const IniFile ini = IniFile::Load(configFile);
    BranchForm f;
    f.branchName = ini.Value(ini::kBranchSection, ini::kBranchName);
    f.tolvaCode = ini.Value(ini::kBranchSection, ini::kTolvaCode);
    f.tolvaPass = ini.Value(ini::kBranchSection, ini::kTolvaPass);
    f.corvanGubun = ini.Value(ini::kBranchSection, ini::kCorvanGubun);
    f.os = ReadOsSetting(configFile);
    const QString password = ini.Value(ini::kBranchSection, ini::kTransferPassword);
    f.passwordStored = !password.isEmpty();
    // Fits layout A when it is exactly four digits and not all zeros: "0012" fits, "0000" and
    // "12345" do not.
    f.storedPasswordFitsA = password.size() == 4 && Digits(password) && password.toLongLong() > 0;
    return f;
}

QString BranchFormProblem(const BranchForm& f) {
    const struct {
        QString caption;
        // A reference to the form's own field, valid for this call since the form outlives the
        // array.
        const QString& value;
        int width;
    } texts[] = {
        {QStringLiteral("지점명"), f.branchName, kBranchNameWidth},
        {QStringLiteral("TOLVA_CODE"), f.tolvaCode, kTolvaWidth},
        {QStringLiteral("TOLVA_PASS"), f.tolvaPass, kTolvaWidth},
    };
    // An empty branch name is caught first, so it gets this message rather than a width or value
    // one.
    if (f.branchName.trimmed().isEmpty())
        return QStringLiteral("지점명을 입력하세요.");
    for (const auto& t : texts) {
        if (QString p = ValueProblem(t.caption, t.value); !p.isEmpty())
            return p;
        if (QString p = WidthProblem(t.caption, t.value, t.width); !p.isEmpty())
            return p;
    }
    if (f.corvanGubun != u"0" && f.corvanGubun != u"1")
        return QStringLiteral("Corvan구분은 0 또는 1만 입력할 수 있습니다.");
    if (f.os != u"0" && f.os != u"1")
        return QStringLiteral("OS는 0 또는 1만 입력할 수 있습니다.");
    // A blank password keeps the stored one; its confirmation must be blank too, and under
    // Corvan구분 1 the stored one must fit layout A.
    if (f.transferPassword.isEmpty()) {
        if (!f.passwordStored)
            return QStringLiteral("이체암호를 입력하세요.");
        if (!f.passwordConfirm.isEmpty())
            return QStringLiteral("이체암호 확인이 일치하지 않습니다.");
        if (f.corvanGubun == u"1" && !f.storedPasswordFitsA)
            return QStringLiteral("저장된 이체암호가 Corvan구분 1에 맞지 않습니다. 숫자 4자리로 새로 입력하세요.");
        return {};
    }
    // Layout A (Corvan구분 "1") divides by the password and has room for four digits;
    // layout B's header takes up to eight.
    const bool layoutA = f.corvanGubun == u"1";
    const qsizetype n = f.transferPassword.size();
    // Example: under layout B "1234567" passes, while "123" and "00000" fail; under A "0012"
    // passes, because its value 12 is above zero.
    if (!Digits(f.transferPassword) || f.transferPassword.toLongLong() <= 0 || (layoutA ? n != 4 : n < 4 || n > 8))
        return layoutA ? QStringLiteral("이체암호는 숫자 4자리로 입력하세요. (0000 제외)")
                       : QStringLiteral("이체암호는 숫자 4~8자리로 입력하세요. (0으로만 된 암호 제외)");
    if (f.transferPassword != f.passwordConfirm)
        return QStringLiteral("이체암호 확인이 일치하지 않습니다.");
    return {};
}

void SaveBranchForm(const QString& configFile, const BranchForm& f) {
    IniFile ini = IniFile::Load(configFile);
    // Only the branch name is trimmed; the other values already passed the check against outer
    // blanks.
    ini.SetValue(ini::kBranchSection, ini::kBranchName, f.branchName.trimmed());
    // A blank password leaves the stored one untouched in the file.
    if (!f.transferPassword.isEmpty())
        ini.SetValue(ini::kBranchSection, ini::kTransferPassword, f.transferPassword);
    ini.SetValue(ini::kBranchSection, ini::kTolvaCode, f.tolvaCode);
    ini.SetValue(ini::kBranchSection, ini::kTolvaPass, f.tolvaPass);
    ini.SetValue(ini::kBranchSection, ini::kCorvanGubun, f.corvanGubun);
    // OS is kept in the other section, not in the branch section.
    ini.SetValue(ini::kOtherSection, ini::kOs, f.os);
    ini.Save(configFile);
}

void SaveBranchForm(Store& store, const QString& configFile, const BranchForm& f) {
    const IniFile before = IniFile::Load(configFile);
    // The old values are read before the file is rewritten, so each change line compares the
    // stored value with the new one.
    const auto old = [&](const QString& key) { return before.Value(ini::kBranchSection, key); };
    ChangeLine line;
    line.action = change::kBranchSettings;
    line.item = QStringLiteral("config.ini");
    ChangeLog::Add(line.changes, QStringLiteral("지점명"), old(ini::kBranchName), f.branchName.trimmed());
    // The passwords: only that they changed, never a value.
    if (!f.transferPassword.isEmpty())
        ChangeLog::AddSecret(line.changes, QStringLiteral("이체암호"), old(ini::kTransferPassword), f.transferPassword);
    ChangeLog::Add(line.changes, QStringLiteral("TOLVA_CODE"), old(ini::kTolvaCode), f.tolvaCode);
    ChangeLog::AddSecret(line.changes, QStringLiteral("TOLVA_PASS"), old(ini::kTolvaPass), f.tolvaPass);
    ChangeLog::Add(line.changes, QStringLiteral("Corvan구분"), old(ini::kCorvanGubun), f.corvanGubun);
    // The old OS value is read the same way LoadBranchForm reads it.
    ChangeLog::Add(line.changes, QStringLiteral("OS"), ReadOsSetting(configFile), f.os);
    // The line goes in with the file: a file that cannot be written rolls it back.
    Transaction tx(store);
    // With no changes no line is written, yet the file is still written again.
    if (!line.changes.isEmpty())
        ChangeLog::Write(store, line);
    SaveBranchForm(configFile, f);
    // The commit comes only after the file is saved, so a save that throws leaves the transaction
    // uncommitted.
    tx.Commit();
}

} // namespace belnorfb
