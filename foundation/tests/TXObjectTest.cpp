/*
 * Checks that each TXBuffer, including a copy-constructed one, raises TXObject's live count by
 * one, that leakReport lists the class with its count on a CRLF-terminated line, and that the
 * count drops back once the objects are destroyed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TXBuffer.h"
#include "TXObject.h"

TEST(TXObjectTest, LiveInstancesAreCountedAndReportedPerClass) {
    const int before = TXObject::liveCount();
    {
        auto a = std::make_unique<TXBuffer>();
        auto b = std::make_unique<TXBuffer>();
        auto copy = std::make_unique<TXBuffer>(*a);
        EXPECT_EQ(TXObject::liveCount(), before + 3);
        EXPECT_TRUE(TXObject::leakReport().contains(QStringLiteral("TXBuffer: 3\r\n")));
    }
    EXPECT_EQ(TXObject::liveCount(), before);
}
