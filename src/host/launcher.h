#pragma once
// The launcher: stands in for the host desk application. One button per plug-in; each
// loads its library at run time and calls its entry function.

#include <QWidget>

class QLabel;

namespace belnorfb {

// Where a plug-in library lies: beside the program in a build folder, in lib/belnorfb/ beside
// its bin/ once installed. The first of the two that holds it; beside the program when neither.
QString PluginPath(const QString& plugin, const QString& programFolder);
// The same for the running program.
QString PluginPath(const QString& plugin);

// Loads the plug-in and calls its entry function with `argument`. Returns the entry's
// result; throws std::runtime_error when the library or its entry cannot be found.
bool CallPlugin(const QString& plugin, const QString& argument = QString());

class Ui;

// The host's own duties, as the launcher's buttons run them (each may throw; the caller guards).
void OpenBranchRegistration(Ui& ui); // 지점등록
void OpenCodeTables(Ui& ui);         // 코드관리
// 결과반영: asks for the centre's result file, applies it and shows the report. False when
// cancelled or when some line was not applied.
bool ApplyResultFile(Ui& ui);

class Launcher : public QWidget {
    Q_OBJECT
public:
    explicit Launcher(QWidget* parent = nullptr);

private:
    void Call(const QString& plugin);
    void Host(void (*duty)(Ui&));
    QLabel* m_status;
};

} // namespace belnorfb
