/*
 * Tests encoding and decoding of the favourite-button list, whose body holds button numbers each
 * followed by a flag and a name, and the helpers that turn button numbers into names and back.
 */
#include <gtest/gtest.h>

#include <map>

#include "Favourites.h"
#include "TXData.h"

namespace {

// Decodes body, accepting only button numbers from 1 to buttons, collects each reported assignment
// by number and passes decode's result out through ok.
std::map<int, QString> decodeAll(const QByteArray& body, int buttons, bool* ok = nullptr) {
    std::map<int, QString> assigned;
    const bool result = Favourites::decode(
        body, [buttons](int n) { return n >= 1 && n <= buttons; },
        [&assigned](int n, const QString& name) { assigned[n] = name; });
    if (ok) *ok = result;
    return assigned;
}

TEST(Favourites, EncodesEveryButtonAndDecodesTheAssignedOnes) {
    // Every button is encoded, but those without a name are not reported back, so only 1 and 52
    // appear.
    std::vector<QString> names(52);
    names[0] = QStringLiteral("LCULTURA");
    names[51] = QStringLiteral("LPESSOA");
    const QByteArray body = Favourites::encode(names);
    bool ok = false;
    const auto assigned = decodeAll(body, 52, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(assigned, (std::map<int, QString>{{1, QStringLiteral("LCULTURA")},
                                                {52, QStringLiteral("LPESSOA")}}));
}

TEST(Favourites, ButtonsThatDoNotExistAreSkipped) {
    TXData body;
    body.putInt(60);  // no such button: neither flag nor name follow it
    body.putInt(2);
    body.putBool(true);
    body.putString(QStringLiteral("LGENE"));
    bool ok = false;
    EXPECT_EQ(decodeAll(body.finish(), 52, &ok),
              (std::map<int, QString>{{2, QStringLiteral("LGENE")}}));
    EXPECT_TRUE(ok);
}

TEST(Favourites, TruncatedBodyKeepsWhatCameBefore) {
    std::vector<QString> names{QStringLiteral("LUF"), QStringLiteral("LPAIS")};
    const QByteArray body = Favourites::encode(names);
    bool ok = true;
    // Cutting off the last 2 bytes breaks the second entry: decode reports failure, yet the first
    // assignment stays.
    const auto assigned = decodeAll(body.left(body.size() - 2), 52, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(assigned, (std::map<int, QString>{{1, QStringLiteral("LUF")}}));
}

TEST(Favourites, ButtonNames) {
    EXPECT_EQ(Favourites::buttonName(7), QStringLiteral("F07"));
    EXPECT_EQ(Favourites::buttonName(52), QStringLiteral("F52"));
    EXPECT_EQ(Favourites::buttonNumber(QStringLiteral("F07")), 7);
    // A name without a number gives an empty answer.
    EXPECT_FALSE(Favourites::buttonNumber(QStringLiteral("Fxx")));
}

}  // namespace
