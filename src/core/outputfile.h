#pragma once
// Files the program writes: a target must be a regular file or not there yet, so that a
// device, a pipe or a link is never replaced or written through; and a file is put in
// place whole, replacing the previous one in one step.

#include <QString>

namespace belnorfb {

// Why `path` cannot take a file the program writes (it exists and is no regular file, or is a
// symbolic link); the empty text when it can.
QString OutputTargetProblem(const QString& path);

// Throws std::runtime_error with OutputTargetProblem's text when there is one.
void RequireOutputTarget(const QString& path);

// Moves `from` onto `to` in one step, replacing a file that is there. False with `error`
// set when it cannot.
bool ReplaceFile(const QString& from, const QString& to, QString* error);

} // namespace belnorfb
