#include "common/windows/gridcolumns.h"

#include "common/windows/fittedcolumns.h"
#include "core/paths.h"
#include "core/rowsmodel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <algorithm>

namespace belnorfb {

namespace {

QString WindowsFile() {
    return HomePaths().home + QStringLiteral("/windows.ini");
}

} // namespace

void FitColumns(QTableView* grid, const QList<QStringList>& samples, const QString& key) {
    ShowCutCellsWhole(grid); // a narrowed column's values shortened, whole as their tooltip
    QHeaderView* header = grid->horizontalHeader();
    const QAbstractItemModel* model = grid->model();
    const int columns = model ? model->columnCount() : 0;
    const QFontMetrics cells(grid->font());
    const QFontMetrics titles(header->font());
    // Cell margins and the grid line, as the view draws them.
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 12;
    QList<int> widths;
    for (int c = 0; c < columns; ++c) {
        int width = titles.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + padding;
        for (const QString& text : samples.value(c))
            width = std::max(width, cells.horizontalAdvance(text) + padding);
        widths << width;
    }
    // The clerk's own widths, where there are any for this grid.
    QSettings kept(WindowsFile(), QSettings::IniFormat);
    const QStringList saved = kept.value(key + QStringLiteral("/widths")).toStringList();
    for (int c = 0; c < columns && c < saved.size(); ++c)
        if (const int w = saved[c].toInt(); w > 0)
            widths[c] = w;
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, widths[c]);
    QObject::connect(header, &QHeaderView::sectionResized, grid, [grid, key](int section, int, int) {
        QHeaderView* h = grid->horizontalHeader();
        // The last column only takes what is left: its width is no choice of the clerk's.
        if (section >= h->count() - 1 || !h->isVisible())
            return;
        QStringList widths;
        for (int c = 0; c < h->count(); ++c)
            widths << QString::number(h->sectionSize(c));
        QSettings store(WindowsFile(), QSettings::IniFormat);
        store.setValue(key + QStringLiteral("/widths"), widths);
    });
}

void FitColumns(QTableView* grid, const QString& key) {
    QList<QStringList> samples;
    if (const auto* rows = qobject_cast<const RowsModel*>(grid->model()))
        for (int c = 0; c < rows->columnCount(); ++c)
            samples << rows->Samples(c);
    FitColumns(grid, samples, key);
}

} // namespace belnorfb
