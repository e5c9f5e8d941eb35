#pragma once
// Runs a command of the belnorfb program in the test process, with its output and messages
// captured.

#include "host/cli/commands.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace belnorfb::testing {

struct Outcome {
    int code;
    QString out;
    QString err;
};

inline QString ReadAndClose(std::FILE* f) {
    std::rewind(f);
    QByteArray bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(f);
    return QString::fromUtf8(bytes);
}

// belnorfb ARGS...
inline Outcome Command(const QStringList& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = RunCommand(ParseCommandLine(args), out, err);
    return {code, ReadAndClose(out), ReadAndClose(err)};
}

} // namespace belnorfb::testing
