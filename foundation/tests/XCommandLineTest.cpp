/*
 * Tests parameterIndex, which returns the position of the first argument equal to a name ignoring
 * case, or 0 when nothing matches. Position 0 holds the program name, so it is never reported as a
 * match.
 */
#include <gtest/gtest.h>

#include "XCommandLine.h"

TEST(XCommandLineTest, FindsTheFirstMatchingParameterIgnoringCase) {
    const QStringList args{"/opt/zvz/zovozavaziz", "--settings", "/tmp/a.ini", "-DEBUG", "-debug"};
    // "-DEBUG" at 3 matches before "-debug" at 4.
    EXPECT_EQ(XCommandLine::parameterIndex(QStringLiteral("-debug"), args), 3);
    EXPECT_EQ(XCommandLine::parameterIndex(QStringLiteral("--SETTINGS"), args), 1);
    EXPECT_EQ(XCommandLine::parameterIndex(QStringLiteral("/opt/zvz/zovozavaziz"), args), 0)
        << "the program name is not a parameter";
    EXPECT_EQ(XCommandLine::parameterIndex(QStringLiteral("-x"), args), 0);
}
