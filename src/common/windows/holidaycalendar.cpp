/*
 * Paints each holiday in the calendar's Sunday text colour, or red when the style gives none, with
 * its note as tooltip.
 */
#include "common/windows/holidaycalendar.h"

#include <QCalendarWidget>
#include <QTextCharFormat>

namespace belnorfb {

void MarkHolidays(QCalendarWidget* calendar, const QMap<QDate, QString>& holidays) {
    if (!calendar)
        return;
    // A null date clears every date's format, dropping marks of an earlier call.
    calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QBrush red = calendar->weekdayTextFormat(Qt::Sunday).foreground();
    if (red.style() == Qt::NoBrush)
        red = QBrush(Qt::red);
    for (auto day = holidays.cbegin(); day != holidays.cend(); ++day) {
        QTextCharFormat format;
        format.setForeground(red);
        format.setToolTip(day.value());
        calendar->setDateTextFormat(day.key(), format);
    }
}

} // namespace belnorfb
