// The user's identity raises its change callback only for real changes; the configuration
// keeps its version as a parsed version.
#include <gtest/gtest.h>

#include <QStringList>

#include "TXAppUser.h"
#include "TXConfiguration.h"

TEST(TXAppUser, ChangeCallbackOnlyOnRealChanges) {
    TXAppUser user;
    EXPECT_FALSE(user.isLogged());
    EXPECT_TRUE(user.code().isEmpty());
    EXPECT_TRUE(user.password().isEmpty());
    QStringList changes;
    user.OnChange = [&](TXAppUser* u) { changes << u->code() + "/" + u->name(); };
    user.setCode("admin");
    user.setCode("ADMIN");  // the same code: stored upper case
    user.setCode("Admin");
    user.setName("Ana");
    user.setName("Ana");
    user.setId(0);  // unchanged
    user.setId(5);
    user.setLogged(true);
    user.setLogged(true);
    user.setPassword("x");
    EXPECT_EQ(changes, (QStringList{"ADMIN/", "ADMIN/Ana", "ADMIN/Ana", "ADMIN/Ana", "ADMIN/Ana"}));
    EXPECT_EQ(user.id(), 5);
}

TEST(TXConfiguration, VersionIsParsedAndFormatted) {
    TXConfiguration configuration;
    configuration.setApplication("ZOVOZAVAZIZ");
    configuration.setApplicationVersion(" 1 . 0 . 59 ");
    EXPECT_EQ(configuration.ApplicationVersion(), QStringLiteral("1.0.59"));
    EXPECT_FALSE(configuration.version().invalid);
    configuration.setApplicationVersion("1.x.2");
    EXPECT_TRUE(configuration.version().invalid);
}
