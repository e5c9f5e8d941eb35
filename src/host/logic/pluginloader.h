#pragma once
// The plug-ins as the host desk application loads them: a library found beside the program
// or where it is installed, and its exported entry function called with one argument.

#include <QString>

namespace belnorfb {

// Where a plug-in library lies: beside the program in a build folder, in lib/belnorfb/ beside
// its bin/ once installed. The first of the two that holds it; beside the program when neither.
QString PluginPath(const QString& plugin, const QString& programFolder);
// The same for the running program.
QString PluginPath(const QString& plugin);

// Loads the plug-in and calls its entry function with `argument`. Returns the entry's
// result; throws std::runtime_error when the library or its entry cannot be found.
bool CallPlugin(const QString& plugin, const QString& argument = QString());

} // namespace belnorfb
