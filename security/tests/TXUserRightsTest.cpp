#include <gtest/gtest.h>

#include "TXUserRights.h"

namespace {

struct RightCase {
    const char* option;
    const char* code;
    bool expected;
};

class TXUserRightsTest : public ::testing::TestWithParam<RightCase> {};

// One user in two groups: a global row "PRO;inc" and local rows for LPESSOA and LGENE.
TEST_P(TXUserRightsTest, HasRight) {
    TXUserRights rights;
    rights.AddGlobal(QStringLiteral("PRO;inc"));
    rights.AddOption(QStringLiteral("LPESSOA"), QStringLiteral("ALT;CON"));
    rights.AddOption(QStringLiteral("LTIPO_TESTE"), QStringLiteral("EXC"));
    rights.AddOption(QStringLiteral("LPESSOA"), QStringLiteral("MEN"));  // second group
    rights.AddOption(QStringLiteral("LGENE"), QString());
    const RightCase& c = GetParam();
    EXPECT_EQ(rights.HasRight(QString::fromUtf8(c.option), QString::fromUtf8(c.code)), c.expected)
        << c.option << " " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TXUserRightsTest,
    ::testing::Values(RightCase{"-", "ANY", true},         // "-" grants everything
                      RightCase{"LCULTURA", "INC", true},  // global, stored lower case
                      RightCase{"LCULTURA", "PRO", true},
                      RightCase{"LCULTURA", "ALT", false},  // local to LPESSOA only
                      RightCase{"LPESSOA", "ALT", true},
                      RightCase{"lpessoa", "men", true},       // union of both groups
                      RightCase{"LTipo_Teste", "EXC", true},   // option names ignore case
                      RightCase{"LGENE", "MEN", false},        // an empty option grants nothing
                      RightCase{"CAD_USUARIO", "ADM", false},  // no action bears it
                      RightCase{"", "CON", false}));

TEST(TXUserRights, ClearDropsGlobalAndOptionRights) {
    TXUserRights rights;
    rights.AddGlobal(QStringLiteral("ADM"));
    rights.AddOption(QStringLiteral("LPESSOA"), QStringLiteral("INC"));
    rights.Clear();
    EXPECT_FALSE(rights.HasRight(QStringLiteral("CAD_USUARIO"), QStringLiteral("ADM")));
    EXPECT_FALSE(rights.HasRight(QStringLiteral("LPESSOA"), QStringLiteral("INC")));
    EXPECT_EQ(rights.optionCount(), 0);
    EXPECT_TRUE(rights.HasRight(QStringLiteral("-"), QStringLiteral("ADM")));
}

TEST(TXUserRights, GlobalAdmGrantsEveryRightsName) {
    TXUserRights rights;
    rights.AddGlobal(QStringLiteral("ADM"));
    EXPECT_TRUE(rights.HasRight(QStringLiteral("CAD_USUARIO"), QStringLiteral("ADM")));
}

}  // namespace
