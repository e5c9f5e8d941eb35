#pragma once
// What the host's own windows share: their font, a button whose handler runs in the guard,
// and a read-only grid of whole rows.

#include <QFont>
#include <QList>
#include <QStringList>
#include <functional>

class QPushButton;
class QTableWidget;
class QWidget;

namespace belnorfb {

class Ui;

QFont HostFont();
QPushButton* GuardedButton(const QString& caption, QWidget* parent, Ui& ui, std::function<void()> handler);
QTableWidget* MakeGrid(const QStringList& headers, QWidget* parent);
// `numbers`: the columns of counts and amounts, which stand right.
void SetRow(QTableWidget* grid, int row, const QStringList& cells, const QList<int>& numbers = {});

} // namespace belnorfb
