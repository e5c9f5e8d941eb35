/*
 * Wraps QPrintPreviewDialog. Every paintRequested, for the preview or for printing, runs the
 * stored generator through a page counter over a painter on that printer, and records that run's
 * page count.
 */
#include "common/windows/reportpreview.h"

#include "common/painting/reportpainter.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <algorithm>

namespace belnorfb {

ReportPreview::ReportPreview(Generator generate, QWidget* parent)
    : QPrintPreviewDialog(parent), m_generate(std::move(generate)) {
    setObjectName(QStringLiteral("DataPrtfrm"));
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        ReportPainter painter(*printer);
        report::PageCounter counting(&painter);
        m_generate(counting);
        m_pages = counting.pages;
    });
    // A page is tall: the preview takes the screen's room it may have, never more.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, 900 by 1000 is the room, so the size below is exactly that.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 900, 1000);
    resize(std::min(900, room.width()), std::min(1000, room.height()));
    // The resize above sets the size the window returns to when it is restored from the maximized
    // state.
    setWindowState(windowState() | Qt::WindowMaximized);
}

ReportPreview::~ReportPreview() = default;

} // namespace belnorfb
