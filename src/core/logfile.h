#pragma once
// The log for the branch's IT person: <home>/log/belnorfb.log, one line per event with the
// time, the user, the PC and the process id. The program writes through the categories below;
// a message handler puts their lines in the file, rotating it at kRotateAt bytes (belnorfb.log.1
// is the newest old one, up to kKeptFiles of them). Account numbers are masked to their last
// four digits and known passwords left out before a line is written. Logging never fails a
// run: a home that cannot be written to just gets no log.

#include <QLoggingCategory>
#include <QString>

namespace belnorfb {

Q_DECLARE_LOGGING_CATEGORY(lcRun)   // runs: start, end, outcome; the program's own start and end
Q_DECLARE_LOGGING_CATEGORY(lcStore) // store connections that failed
Q_DECLARE_LOGGING_CATEGORY(lcShown) // warnings and errors shown to the clerk (windows and commands)

namespace logfile {

inline constexpr qint64 kRotateAt = 2 * 1024 * 1024;
inline constexpr int kKeptFiles = 3;

// <home>/log/belnorfb.log
QString PathIn(const QString& home);

// From now on the process's lines go to the log of `home` (again to another home after a later
// call). Before the first call, and after Close, they are dropped.
void Open(const QString& home);
void Close();

// Leaves `secret` out of every line from now on (a password read from a file or an address).
// Texts shorter than four characters are not looked for: they would blank out ordinary words.
void AddSecret(const QString& secret);

// The text as it goes into the log: account numbers (nine digits or more, hyphens allowed
// between them) show only their last four digits, a password in an address or after
// "password=" and every secret given to AddSecret are replaced by ***.
QString Masked(const QString& text);

} // namespace logfile
} // namespace belnorfb
