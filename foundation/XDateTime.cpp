#include "XDateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
}  // namespace

namespace XDateTime {

long double toDays(const QDateTime& moment) {
    const qint64 days = kEpoch.daysTo(moment.date());
    const long double frac = moment.time().msecsSinceStartOfDay() / (long double)kMsPerDay;
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromDays(long double days) {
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

QString nowText() { return databaseText(QDateTime::currentDateTime()); }

}  // namespace XDateTime
