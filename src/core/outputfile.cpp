#include "core/outputfile.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace belnorfb {

QString OutputTargetProblem(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        return QDir::toNativeSeparators(path) + QStringLiteral(" is a link; the program writes only regular files");
    if (info.exists() && !info.isFile())
        return QDir::toNativeSeparators(path) +
               QStringLiteral(" exists and is not a regular file (a folder, a device or a pipe): it is left alone");
    return {};
}

void RequireOutputTarget(const QString& path) {
    if (const QString problem = OutputTargetProblem(path); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
}

bool ReplaceFile(const QString& from, const QString& to, QString* error) {
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            code);
    if (!code)
        return true;
    if (error)
        *error = QString::fromLocal8Bit(code.message());
    return false;
}

} // namespace belnorfb
