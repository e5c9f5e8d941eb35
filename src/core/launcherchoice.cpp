/*
 * Writes the launcher's chosen batch as a short UTF-8 text with a "[choice]" section of key=value
 * lines, reads it back once and removes it. WriteLauncherChoice replaces the file whole through
 * QSaveFile. TakeLauncherChoice removes the file before it parses the text, so the file is also
 * taken when its contents turn out unusable. DropLauncherChoice removes a leftover file without
 * reading it.
 */
#include "core/launcherchoice.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace belnorfb {

namespace {

const QString kSection = QStringLiteral("[choice]");
const QString kSide = QStringLiteral("side");
const QString kDate = QStringLiteral("date");
const QString kKind = QStringLiteral("kind");
const QString kGikwan = QStringLiteral("gikwan");
const QString kCompany = QStringLiteral("company");
const QString kDeposit = QStringLiteral("deposit");
const QString kWithdrawal = QStringLiteral("withdrawal");

// A value must stay on its line: codes never hold line breaks, but a file is never trusted.
QString OneLine(const QString& value) {
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    return v;
}

} // namespace

void WriteLauncherChoice(const Paths& paths, const LauncherChoice& choice) {
    // Each value goes through OneLine, so a line break inside a code cannot start a new key line
    // when the text is read back.
    const QString text = kSection + u'\n' + kSide + u'=' + (choice.withdrawal ? kWithdrawal : kDeposit) + u'\n' +
                         kDate + u'=' + OneLine(choice.transferDate) + u'\n' + kKind + u'=' +
                         OneLine(choice.tradeCode) + u'\n' + kGikwan + u'=' + OneLine(choice.gikwanCode) + u'\n' +
                         kCompany + u'=' + OneLine(choice.companyCode) + u'\n';
    QSaveFile file(paths.LauncherChoiceFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error("cannot write " + paths.LauncherChoiceFile().toStdString() + ": " +
                                 file.errorString().toStdString());
}

std::optional<LauncherChoice> TakeLauncherChoice(const Paths& paths) {
    QFile file(paths.LauncherChoiceFile());
    if (!file.exists())
        return std::nullopt;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        // A few short lines; anything longer is not ours.
        bytes = file.read(4096);
        file.close();
    }
    // Removal is tried even when the open failed, and before any check of the contents.
    file.remove();
    QHash<QString, QString> values;
    bool inSection = false;
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        // Any bracketed line ends the current section. Only keys under exactly "[choice]" are
        // kept, and a repeated key keeps its last value, because insert replaces.
        if (line.startsWith(u'[')) {
            inSection = line == kSection;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq > 0 skips lines without '=' and lines with an empty key such as "=x".
        if (inSection && eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    const QString side = values.value(kSide);
    // The comparison is case-sensitive, so "side=Deposit" gives no choice.
    if (side != kDeposit && side != kWithdrawal)
        return std::nullopt;
    LauncherChoice choice;
    choice.withdrawal = side == kWithdrawal;
    choice.transferDate = values.value(kDate);
    choice.tradeCode = values.value(kKind);
    choice.gikwanCode = values.value(kGikwan);
    choice.companyCode = values.value(kCompany);
    // The company may be empty; the date, kind and gikwan codes may not.
    if (choice.transferDate.isEmpty() || choice.tradeCode.isEmpty() || choice.gikwanCode.isEmpty())
        return std::nullopt;
    return choice;
}

void DropLauncherChoice(const Paths& paths) {
    QFile::remove(paths.LauncherChoiceFile());
}

} // namespace belnorfb
