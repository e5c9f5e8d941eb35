/*
 * Fits table columns to a grid's viewport through two helper objects made children of the grid.
 * Each helper is found again by object name, so a second call reuses it instead of adding another.
 * ColumnFitter measures each column's whole width. It then gives spare room to the first giving
 * column, or narrows the giving columns to one common cap found by binary search, and it fits
 * again on every change of viewport width. CutCellTips shows a cut-short cell's text as a tooltip,
 * with ShowsWhole deciding which cells are cut. WholeColumnsWidth and ScreenRoom help a window
 * choose its own size.
 */
#include "common/windows/fittedcolumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace belnorfb {

namespace {

// The room the view leaves around a cell's text.
int TextMargins(const QTableView* grid) {
    // Each side gets the focus-frame margin plus one pixel; ShowsWhole adds this to the text's
    // width.
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
}

// Room between two columns' texts, beyond the view's own margins.
constexpr int kGap = 8;

QList<int> WholeWidths(QTableView* grid) {
    QList<int> widths;
    const QHeaderView* header = grid->horizontalHeader();
    const QAbstractItemView* view = grid; // the table view keeps its measure protected
    // A hidden column counts as 0 and adds nothing to totals. Any other column takes the larger of
    // its content and title hints, plus kGap.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        widths << (grid->isColumnHidden(c) ? 0
                                           : std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c)) + kGap);
    return widths;
}

// Shows a value cut short whole when the mouse rests on it; a value shown whole needs no tip.
class CutCellTips : public QObject {
public:
    explicit CutCellTips(QTableView* grid) : QObject(grid), m_grid(grid) {
        setObjectName(QStringLiteral("cutCellTips"));
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QModelIndex index = m_grid->indexAt(help->pos());
            // A tooltip the model supplies itself is left to the view. The whole text is shown
            // only for a cut-short cell, and returning true consumes the event so that no default
            // tip follows.
            if (index.isValid() && index.data(Qt::ToolTipRole).isNull() &&
                !ShowsWhole(m_grid, index.row(), index.column())) {
                QToolTip::showText(help->globalPos(), index.data().toString(), m_grid->viewport(),
                                   m_grid->visualRect(index));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_grid;
};

// Keeps one grid's columns fitted to its width.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QTableView* grid, QList<int> giving, Spare spare)
        : QObject(grid), m_grid(grid), m_giving(std::move(giving)), m_spare(spare) {
        setObjectName(QStringLiteral("columnFitter"));
        grid->viewport()->installEventFilter(this);
        ShowCutCellsWhole(grid);
    }
    void Set(QList<int> giving, Spare spare) {
        m_giving = std::move(giving);
        m_spare = spare;
    }

    void Fit() {
        // Any call to Fit made while a fit is running returns at once, so setting widths cannot
        // start a second fit inside the first.
        if (!m_grid->model() || m_fitting)
            return;
        m_fitting = true;
        QList<int> widths = WholeWidths(m_grid);
        const int available = m_grid->viewport()->width();
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        // Room to spare never widens a last column of figures away from the rest.
        m_grid->horizontalHeader()->setStretchLastSection(false);
        // For example, widths 100, 200 and 50 in a 400-wide viewport with giving {1} make column 1
        // 250. The index check passes over a giving column beyond the model. A 0-wide viewport
        // keeps the whole widths.
        if (total < available && m_spare == Spare::ToFirstGiving && !m_giving.isEmpty() &&
            m_giving.first() < widths.size()) {
            widths[m_giving.first()] += available - total;
        } else if (total > available && available > 0) {
            // The giving columns are cut down to one common width, as large as leaves room
            // for the rest; none below its title.
            const QHeaderView* header = m_grid->horizontalHeader();
            auto narrowed = [&](int cap) {
                int sum = 0;
                for (int c = 0; c < widths.size(); ++c)
                    sum += m_giving.contains(c) ? std::max(std::min(widths[c], cap), header->sectionSizeHint(c))
                                                : widths[c];
                return sum;
            };
            // Binary search for the largest cap whose narrowed total fits; taking the upper
            // midpoint lets low = cap still end the loop. With widths 300, 300 and 100, the first
            // two giving, titles 50 and 500 available: cap 200 totals 500 and fits, cap 201 totals
            // 502, so low ends at 200.
            int low = 0, high = *std::max_element(widths.begin(), widths.end());
            while (low < high) {
                const int cap = (low + high + 1) / 2;
                if (narrowed(cap) <= available)
                    low = cap;
                else
                    high = cap - 1;
            }
            // When even the titles overflow, low ends at 0 and each giving column drops to its
            // title's width.
            for (int c : m_giving)
                if (c < widths.size())
                    widths[c] = std::max(std::min(widths[c], low), header->sectionSizeHint(c));
        }
        // Hidden columns keep the width they had, since their measured 0 is not applied.
        for (int c = 0; c < widths.size(); ++c)
            if (!m_grid->isColumnHidden(c))
                m_grid->setColumnWidth(c, widths[c]);
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            // Only a new width changes what fits.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->size().width() != resize->oldSize().width())
                Fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_grid;
    QList<int> m_giving;
    Spare m_spare;
    bool m_fitting = false;
};

} // namespace

void FitColumnsToWidth(QTableView* grid, const QList<int>& giving, Spare spare) {
    // The fitter is looked up among direct children by name, so repeated calls update this grid's
    // one fitter instead of stacking filters.
    auto* fitter = grid->findChild<ColumnFitter*>(QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly);
    if (!fitter)
        fitter = new ColumnFitter(grid, giving, spare);
    else
        fitter->Set(giving, spare);
    fitter->Fit();
}

void ShowCutCellsWhole(QTableView* grid) {
    // Elision at the right goes with ShowsWhole: a cell that fails that test is drawn with an
    // ellipsis and gets the tip.
    grid->setTextElideMode(Qt::ElideRight);
    if (!grid->findChild<CutCellTips*>(QStringLiteral("cutCellTips"), Qt::FindDirectChildrenOnly))
        new CutCellTips(grid);
}

int WholeColumnsWidth(QTableView* grid) {
    const QList<int> widths = WholeWidths(grid);
    // Both frame sides and the vertical scroll bar's width are added, so the columns still fit
    // when that bar shows.
    return std::accumulate(widths.begin(), widths.end(), 0) + 2 * grid->frameWidth() +
           grid->verticalScrollBar()->sizeHint().width();
}

bool ShowsWhole(const QTableView* grid, int row, int column) {
    const QModelIndex index = grid->model()->index(row, column);
    const QVariant font = index.data(Qt::FontRole);
    // The cell's own FontRole font is measured when it is set, since the view draws that cell in
    // it.
    const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
    return metrics.horizontalAdvance(index.data().toString()) + TextMargins(grid) <= grid->columnWidth(column);
}

QSize ScreenRoom(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1366 by 768 area is used. Taking off 16 by 48 turns 1920 by 1040 into
    // 1904 by 992.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    return room.size() - QSize(16, 48);
}

} // namespace belnorfb
