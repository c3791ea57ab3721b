/*
 * Tests conversion in both directions between a long double day count and a QDateTime. The whole
 * part selects a day counted from day zero, and the fraction gives the time of day. The valid
 * range covers years 1 to 9999, and counts that are no date give an invalid moment.
 */
#include <gtest/gtest.h>

#include <limits>

#include "XDateTime.h"

namespace {

TEST(XDateTimeTest, DaysMapToMomentsWithinTheYears1To9999) {
    const struct {
        long double days;
        QDateTime moment;
    } cases[] = {
        {0.0L, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {2.25L, QDateTime(QDate(1900, 1, 1), QTime(6, 0))},
        {-1.5L, QDateTime(QDate(1899, 12, 29), QTime(12, 0))},
        {-693593.0L, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {2958465.5L, QDateTime(QDate(9999, 12, 31), QTime(12, 0))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XDateTime::fromDays(c.days), c.moment) << double(c.days);
        EXPECT_EQ(XDateTime::toDays(c.moment), c.days) << double(c.days);
    }
}

TEST(XDateTimeTest, DaysThatAreNoDateGiveAnInvalidMoment) {
    const long double cases[] = {
        std::numeric_limits<long double>::quiet_NaN(),
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        1e300L,
        -1.6e677L,
        2958466.0L,
        -693594.0L,
    };
    // NaN, the infinities, huge values, and counts one day past either end of the range all give
    // an invalid moment.
    for (long double days : cases)
        EXPECT_FALSE(XDateTime::fromDays(days).isValid()) << double(days);
}

}  // namespace
