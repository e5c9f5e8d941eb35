/*
 * Builds a non-native Qt open-file dialog whose list goes through ClientFilesModel. This proxy
 * over the dialog's QFileSystemModel drops import error files, shows sizes, types and dates in
 * Korean forms, and sorts by the underlying values. ClientFileDialog installs the proxy and sizes
 * the dialog to the screen. Each time a folder finishes loading, it widens the detail list's
 * columns and the dialog to fit them. OpenClientFile runs the dialog modally and returns the first
 * chosen path.
 */
#include "common/windows/openfiledialog.h"

#include "core/paths.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

namespace belnorfb {

namespace {

// The columns of QFileSystemModel.
enum Column { Name, Size, Type, Modified };

// Built once on first use and shared by the model and the dialog.
const QLocale& Korean() {
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    return korean;
}

// Widens the columns to their longest text, and the dialog, within the screen, to its columns.
void FitColumns(QFileDialog* dialog, QTreeView* list) {
    for (int column = Name; column <= Modified; ++column)
        list->resizeColumnToContents(column);
    // Frame on both sides plus a vertical scroll bar's width, whether or not one shows, plus the
    // width of each of the four columns.
    int needed = list->frameWidth() * 2 + list->verticalScrollBar()->sizeHint().width();
    for (int column = Name; column <= Modified; ++column)
        needed += list->header()->sectionSize(column);
    const int missing = needed - list->viewport()->width();
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    // Only grows, stopping 20 short of the screen's available width: 200 missing on a 1366-wide
    // screen takes a 900 dialog to 1100, but one at 1300 stops at 1346.
    if (missing > 0 && screen)
        dialog->resize(std::min(dialog->width() + missing, screen->availableGeometry().width() - 20), dialog->height());
}

} // namespace

const QFileSystemModel* ClientFilesModel::Files() const {
    return qobject_cast<const QFileSystemModel*>(sourceModel());
}

QString ClientFilesModel::SizeText(qint64 bytes) {
    // Rounds up to whole kilobytes: 994 bytes give 1, 1025 give 2, 0 gives 0.
    const qint64 kilobytes = (bytes + 1023) / 1024;
    return Korean().toString(kilobytes) + QStringLiteral(" KB");
}

QVariant ClientFilesModel::data(const QModelIndex& index, int role) const {
    const QFileSystemModel* files = Files();
    // Names, every role but display, and a missing file model keep the base behaviour.
    if (!files || role != Qt::DisplayRole || index.column() == Name)
        return QSortFilterProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QFileInfo info = files->fileInfo(source);
    switch (index.column()) {
    case Size:
        return info.isDir() ? QString() : SizeText(info.size());
    case Type:
        if (info.isDir())
            return QStringLiteral("폴더");
        return info.suffix().isEmpty() ? QStringLiteral("파일") : info.suffix() + QStringLiteral(" 파일");
    case Modified:
        return info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    default:
        return QSortFilterProxyModel::data(index, role);
    }
}

QVariant ClientFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= Name && section <= Modified) {
        static const char16_t* const heads[] = {u"이름", u"크기", u"종류", u"수정한 날짜"};
        return QString::fromUtf16(heads[section]);
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool ClientFilesModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QFileSystemModel* files = Files();
    if (!files)
        return true;
    const QModelIndex i = files->index(sourceRow, Name, sourceParent);
    // Folders always stay listed, so the clerk can move through them.
    return files->isDir(i) || !IsImportErrorFileName(files->fileName(i));
}

bool ClientFilesModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QFileSystemModel* files = Files();
    if (!files)
        return QSortFilterProxyModel::lessThan(left, right);
    const QFileInfo a = files->fileInfo(left), b = files->fileInfo(right);
    // Whatever the column, folders sort before files in ascending order.
    if (a.isDir() != b.isDir())
        return a.isDir();
    switch (left.column()) {
    case Size:
        if (a.size() != b.size())
            return a.size() < b.size();
        break;
    case Type:
        if (const int c = a.suffix().compare(b.suffix(), Qt::CaseInsensitive); c != 0)
            return c < 0;
        break;
    case Modified:
        if (a.lastModified() != b.lastModified())
            return a.lastModified() < b.lastModified();
        break;
    default:
        break;
    }
    // Equal values, and every Name column comparison, fall back to a locale-aware name order.
    return a.fileName().localeAwareCompare(b.fileName()) < 0;
}

std::unique_ptr<QFileDialog> ClientFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
    // The desktop's own dialog would take neither the list model nor the columns.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setLocale(Korean());
    auto* model = new ClientFilesModel(dialog.get());
    dialog->setProxyModel(model);
    // Opens at 900 by 520, smaller only on a screen that cannot hold that with 20 and 60 pixels to
    // spare.
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        dialog->resize(std::min(900, room.width() - 20), std::min(520, room.height() - 60));
    }
    // Finds the detail list by its object name; if it or the file model is absent, the columns
    // keep their default widths.
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* files = qobject_cast<QFileSystemModel*>(model->sourceModel());
    if (list && files) {
        QFileDialog* d = dialog.get();
        // Fires for each folder the model finishes reading, so the columns refit whenever the
        // clerk opens another folder.
        QObject::connect(files, &QFileSystemModel::directoryLoaded, d, [d, list] { FitColumns(d, list); });
    }
    return dialog;
}

QString OpenClientFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = ClientFileDialog(parent, caption, folder, filter);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // value(0) gives the empty text when no file was selected.
    return dialog->selectedFiles().value(0);
}

} // namespace belnorfb
