/*
 * Checks that XMessageSink forwards each message kind and its text to the single installed
 * handler, and that confirm answers whatever that handler returns. With no handler installed, a
 * confirmation answers false. Each test clears the handler with an empty function.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XMessageSink.h"

TEST(XMessageSinkTest, InstalledHandlerReceivesEveryKindAndAnswersConfirmations) {
    std::vector<std::pair<XMessageSink::Kind, QString>> shown;
    // The return value is the confirmation answer, and only "sim?" gets true. What the handler
    // returns for error, information and warning is not checked.
    XMessageSink::setHandler([&](XMessageSink::Kind kind, const QString& text) {
        shown.emplace_back(kind, text);
        return text == QStringLiteral("sim?");
    });
    XMessageSink::error(QStringLiteral("e"));
    XMessageSink::information(QStringLiteral("i"));
    XMessageSink::warning(QStringLiteral("w"));
    EXPECT_TRUE(XMessageSink::confirm(QStringLiteral("sim?")));
    EXPECT_FALSE(XMessageSink::confirm(QStringLiteral("não?")));
    // Cleared before the assertions, because the lambda captures the local vector by reference and
    // must not stay installed after this test ends.
    XMessageSink::setHandler({});

    using K = XMessageSink::Kind;
    const std::vector<std::pair<K, QString>> expected = {{K::Error, "e"},
                                                         {K::Information, "i"},
                                                         {K::Warning, "w"},
                                                         {K::Confirmation, "sim?"},
                                                         {K::Confirmation, "não?"}};
    EXPECT_EQ(shown, expected);
}

TEST(XMessageSinkTest, WithoutHandlerConfirmationsAreAnsweredNo) {
    XMessageSink::setHandler({});
    EXPECT_FALSE(XMessageSink::confirm(QStringLiteral("apagar tudo?")));
}
