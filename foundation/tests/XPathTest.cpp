/*
 * Checks that XPath reports the executable's folder ending in "/", and that withTrailingSeparator
 * appends a separator only when it is missing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "XPath.h"

TEST(XPathTest, ProgramFolderIsTheExecutablesFolderWithATrailingSlash) {
    EXPECT_EQ(XPath::programFolder(), QCoreApplication::applicationDirPath() + "/");
}

TEST(XPathTest, TrailingSeparatorIsAddedOnceAndNotToBlankTexts) {
    EXPECT_EQ(XPath::withTrailingSeparator(QStringLiteral("/opt/zvz")),
              QStringLiteral("/opt/zvz/"));
    EXPECT_EQ(XPath::withTrailingSeparator(QStringLiteral("/opt/zvz/")),
              QStringLiteral("/opt/zvz/"));
    // Whitespace-only and null texts count as blank and get no separator.
    EXPECT_EQ(XPath::withTrailingSeparator(QStringLiteral("  ")), QStringLiteral("  "));
    EXPECT_EQ(XPath::withTrailingSeparator(QString()), QString());
}
