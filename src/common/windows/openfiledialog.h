#pragma once
// The open-file dialog of 파일열기 and 결과반영: Qt's own dialog, so that it lists in Korean forms
// (sizes in KB with separators, dates as yyyy-mm-dd hh:mm) with columns wide enough to read, and
// without the error files the imports write beside the client files.

#include <QSortFilterProxyModel>

#include <memory>

class QFileDialog;
class QFileSystemModel;
class QWidget;

namespace belnorfb {

// The dialog's list over its file system model: the import error files left out, sizes and
// dates in the clerk's forms, sorted by their values.
class ClientFilesModel final : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "994" bytes as "1 KB", 40,960,000 as "40,000 KB": the size the way the clerk's desk shows it.
    static QString SizeText(qint64 bytes);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const QFileSystemModel* Files() const;
};

// The dialog, built and not yet run.
std::unique_ptr<QFileDialog> ClientFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                              const QString& filter);

// Runs the dialog; the chosen file, or the empty text when the clerk cancels.
QString OpenClientFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

} // namespace belnorfb
