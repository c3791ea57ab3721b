#include "XDateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// The dates the wire can carry: 0001-01-01 to 9999-12-31, as days since the epoch.
constexpr long double kFirstDay = -693593;
constexpr long double kLastDay = 2958465;
}  // namespace

namespace XDateTime {

long double toDays(const QDateTime& moment) {
    const qint64 days = kEpoch.daysTo(moment.date());
    const long double frac = moment.time().msecsSinceStartOfDay() / (long double)kMsPerDay;
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromDays(long double days) {
    // A value from outside (a damaged body, a stray float) may be no date at all; it must
    // not reach the integer conversion below.
    if (!(days > kFirstDay - 1 && days < kLastDay + 1)) return {};
    const long double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    qint64 day = qint64(whole);
    if (ms >= kMsPerDay) {  // rounding reached the next midnight
        ms -= kMsPerDay;
        day += days >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString databaseText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString nowText() {
    return databaseText(QDateTime::currentDateTime());
}

}  // namespace XDateTime
