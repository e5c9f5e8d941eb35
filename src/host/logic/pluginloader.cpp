/*
 * Finds a plug-in library on disk and calls its exported entry function. PluginPath chooses
 * between the program's folder and lib/belnorfb beside the installed bin/, and CallPlugin loads
 * that path with QLibrary, resolves the symbol "p_" plus the plug-in name and passes the argument
 * as UTF-8.
 */
#include "host/logic/pluginloader.h"

#include "plugins/entry_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <stdexcept>

namespace belnorfb {

QString PluginPath(const QString& plugin, const QString& programFolder) {
#ifdef Q_OS_WIN
    const QString fileName = plugin + QStringLiteral(".dll");
#else
    const QString fileName = QStringLiteral("lib") + plugin + QStringLiteral(".so");
#endif
    const QString beside = programFolder + u'/' + plugin;
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../lib/belnorfb")) + u'/' + plugin;
    // The paths carry no file suffix, which QLibrary adds. chopped drops the bare name to leave
    // the folder with its slash: for plug-in "x" it tests ".../lib/belnorfb/" + "libx.so".
    if (!QFileInfo::exists(programFolder + u'/' + fileName) &&
        QFileInfo::exists(installed.chopped(plugin.size()) + fileName))
        return installed;
    return beside;
}

QString PluginPath(const QString& plugin) {
    return PluginPath(plugin, QCoreApplication::applicationDirPath());
}

bool CallPlugin(const QString& plugin, const QString& argument) {
    QLibrary library(PluginPath(plugin));
    if (!library.load())
        throw std::runtime_error("cannot load the plug-in " + plugin.toStdString() + ": " +
                                 library.errorString().toStdString());
    const QByteArray symbol = QByteArrayLiteral("p_") + plugin.toLatin1();
    auto entry = reinterpret_cast<BelnorfbEntryFunction>(library.resolve(symbol.constData()));
    if (!entry)
        throw std::runtime_error("the plug-in " + plugin.toStdString() + " has no entry " + symbol.toStdString());
    // The bytes are held here so the pointer stays valid for the whole call.
    const QByteArray text = argument.toUtf8();
    return entry(text.constData());
    // The library stays loaded, as a host keeps its plug-ins for the session.
}

} // namespace belnorfb
