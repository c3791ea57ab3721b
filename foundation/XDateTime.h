#pragma once
// Date-times as the wire carries them: days since 1899-12-30 with the time of day as the
// fraction (for days before that epoch the fraction still counts forward from midnight).

#include <QDateTime>

namespace XDateTime {

long double toDays(const QDateTime& moment);
// An invalid QDateTime for NaN and for days outside 0001-01-01 .. 9999-12-31.
QDateTime fromDays(long double days);

// "yyyy-mm-dd hh:nn:ss" of the local clock: the form moments are written to the database in.
QString nowText();
QString databaseText(const QDateTime& moment);

}  // namespace XDateTime
