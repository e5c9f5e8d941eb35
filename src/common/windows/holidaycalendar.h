#pragma once
// The holidays of the 휴일 table in a date picker's calendar: marked as Sundays are, so that the
// clerk sees a closed day before choosing it as a transfer date.

#include <QDate>
#include <QMap>
#include <QString>

class QCalendarWidget;

namespace belnorfb {

// Marks each holiday in the Sunday colour with its note as the tooltip; marks of an earlier call go.
void MarkHolidays(QCalendarWidget* calendar, const QMap<QDate, QString>& holidays);

} // namespace belnorfb
