#include "core/settings.h"

#include "core/codec.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace belnorfb {

namespace {
bool SameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The profile functions drop one pair of matching quotes around a value.
QString Unquote(const QString& v) {
    if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
        return v.mid(1, v.size() - 2);
    return v;
}
} // namespace

QString BranchBankCode(const QString& corvanGubun) {
    return corvanGubun == QStringLiteral("0") ? QStringLiteral("11") : QStringLiteral("12");
}

IniFile IniFile::Parse(const QByteArray& bytes) {
    IniFile ini;
    const QString text = cp949::Decode(bytes);
    Section* current = nullptr;
    for (QStringView raw : QStringView(text).split(u'\n')) {
        QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString();
            ini.m_sections.append(Section{name, {}});
            current = &ini.m_sections.last();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue;
        current->entries.append({line.left(eq).trimmed().toString(), Unquote(line.mid(eq + 1).trimmed().toString())});
    }
    return ini;
}

IniFile IniFile::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return Parse(file.readAll());
}

const IniFile::Section* IniFile::Find(const QString& section) const {
    for (const Section& s : m_sections)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

QString IniFile::Value(const QString& section, const QString& key) const {
    const Section* s = Find(section);
    if (!s)
        return {};
    for (const auto& [k, v] : s->entries)
        if (SameName(k, key))
            return v;
    return {};
}

void IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
    Section* target = nullptr;
    for (Section& s : m_sections)
        if (SameName(s.name, section)) {
            target = &s;
            break;
        }
    if (!target) {
        m_sections.append(Section{section, {}});
        target = &m_sections.last();
    }
    for (auto& entry : target->entries)
        if (SameName(entry.first, key)) {
            entry.second = value;
            return;
        }
    target->entries.append({key, value});
}

QByteArray IniFile::ToBytes() const {
    QString text;
    for (const Section& s : m_sections) {
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const auto& [k, v] : s.entries)
            text += k + u'=' + v + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return cp949::Encode(text);
}

void IniFile::Save(const QString& path) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    file.write(ToBytes());
    if (!file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

BranchSettings ReadBranchSettings(const QString& configFile) {
    BranchSettings s;
    if (QFile::exists(configFile)) {
        const IniFile ini = IniFile::Load(configFile);
        s.BranchName = ini.Value(ini::kBranchSection, ini::kBranchName);
        s.TransferPassword = ini.Value(ini::kBranchSection, ini::kTransferPassword);
        s.TolvaCode = ini.Value(ini::kBranchSection, ini::kTolvaCode);
        s.TolvaPass = ini.Value(ini::kBranchSection, ini::kTolvaPass);
        s.CorvanGubun = ini.Value(ini::kBranchSection, ini::kCorvanGubun);
    }
    s.BranchBankCode = BranchBankCode(s.CorvanGubun);
    return s;
}

QString ReadOsSetting(const QString& configFile) {
    const QString os = IniFile::Load(configFile).Value(ini::kOtherSection, ini::kOs);
    return os.isEmpty() ? QStringLiteral("0") : os;
}

} // namespace belnorfb
