// The main window and its windows without a DataServer: the favourites operations, and
// replies that name configurations nobody asked about.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TAppUser.h"
#include "TFDBUpdate.h"
#include "TFLogin.h"
#include "TFMain.h"
#include "TXLoginFile.h"
#include "TestServer.h"
#include "XInstallSettings.h"
#include "XScriptedMessageBox.h"

namespace {

using Kind = XMessageBox::Kind;

// The constructor runs before each test. The window therefore never reaches a server and stays
// logged out, which leaves the main window without a session.
class MainWindow : public ::testing::Test {
protected:
    // A login file with an address nobody answers on: the login keeps waiting.
    MainWindow() {
        TXLoginFile file;
        file.useIPSeek = false;
        file.save(TXLoginFile::filePath(folder(), TFMain::kConfigurationName),
                  XInstallSettings::current().loginFileKey().toLatin1());
    }
    QString folder() const { return dir_.path() + QLatin1Char('/'); }

    // Lists the first count favourite slots, numbered from 1, by action name; an empty slot shows
    // as "-".
    QStringList favourites(const TFMain& main, int count) const {
        QStringList names;
        for (int n = 1; n <= count; ++n)
            names << (main.favouriteAction(n) ? main.favouriteAction(n)->objectName() : "-");
        return names;
    }

    XScriptedMessageBox boxes_;
    QTemporaryDir dir_;
};

TEST_F(MainWindow, FavouriteOperationsShiftAndNeedTheSession) {
    TFMain main(folder());
    main.show();
    // The favourites can only be used once the application user exists.
    ASSERT_TRUE(waitFor([&] { return main.appUser() != nullptr; }));
    QAction* culture = main.action(QStringLiteral("LCULTURA"));
    // The lower-case name still finds LGENE, because action() ignores case.
    QAction* gene = main.action(QStringLiteral("lgene"));
    main.setFavourite(1, culture);
    main.setFavourite(2, gene);
    // The last slot is filled so the insert below can show that the last action is pushed off the
    // end.
    main.setFavourite(TFMain::kFavouriteCount, culture);
    EXPECT_EQ(main.favouriteButton(1)->text(), QStringLiteral("Cultura"));

    // Inserting at 1 shifts every slot one place to the right. Slot 1 becomes empty, LCULTURA
    // moves to 2, LGENE to 3, and slot 52 is dropped.
    main.favouriteInsert(1);
    EXPECT_EQ(favourites(main, 3), (QStringList{"-", "LCULTURA", "LGENE"}));
    EXPECT_EQ(main.favouriteAction(TFMain::kFavouriteCount), nullptr);  // pushed off the end
    // Deleting at 1 shifts every slot one place to the left, which leaves slot 3 empty.
    main.favouriteDelete(1);
    EXPECT_EQ(favourites(main, 3), (QStringList{"LCULTURA", "LGENE", "-"}));
    main.favouriteAssign(TFMain::kFavouriteCount, gene);
    main.favouriteInsert(TFMain::kFavouriteCount);  // on the last button: only clears it
    EXPECT_EQ(main.favouriteAction(TFMain::kFavouriteCount), nullptr);
    // Emptying clears only slot 2 and moves nothing else.
    main.favouriteEmpty(2);
    EXPECT_EQ(favourites(main, 3), (QStringList{"LCULTURA", "-", "-"}));
    // Nobody is logged in, so there is no session to store them with.
    EXPECT_EQ(boxes_.texts(Kind::Error).value(0),
              QStringLiteral("Favoritos não pode ser gravado, sessão não está pronta"));
    // The favourites popup must exist as a child named "PMFavoritos".
    EXPECT_TRUE(main.findChild<QMenu*>(QStringLiteral("PMFavoritos")) != nullptr);
}

TEST_F(MainWindow, RepliesForUnknownConfigurationsAreReported) {
    TFMain main(folder());
    TAppUser user;
    // The login form is built directly on the main window's client objects with a standalone user,
    // so its reply handlers can be called by hand.
    TFLogin login(main, main.DC(), main.DSClient(), user, TFMain::kConfigurationName, folder());
    login.EIPDS->clear();
    login.cfgVersion(QStringLiteral("OUTRA"), TXVersion::parse(QStringLiteral("1.0.13")));
    TXVersion version;
    version.invalid = true;
    // A reply for another configuration leaves the version untouched, so it stays invalid.
    login.upgradeEndCompleted(QStringLiteral("OUTRA"), version);
    EXPECT_TRUE(version.invalid);
    EXPECT_EQ(boxes_.texts(Kind::Error),
              (QStringList{
                  QStringLiteral("Resposta inesperada do DataServer para CFG: OUTRA"),
                  QStringLiteral(
                      "UpgradeEndCompleted Resposta inesperada do DataServer para CFG: OUTRA")}));

    boxes_.clear();
    TFDBUpdate upgrade(main.DC(), main);
    // These replies name a configuration nobody asked about. Each one is reported, and together
    // they close the main window.
    upgrade.LockResult(QStringLiteral("OUTRA"), QStringLiteral("L"), true);
    upgrade.LockExclusive(QStringLiteral("OUTRA"));
    upgrade.UpgradeMessage(QStringLiteral("OUTRA"), QStringLiteral("ignorada"));
    upgrade.UpgradedVersion(QStringLiteral("OUTRA"), true);
    // contains is used instead of an exact list because other errors may appear besides these
    // three; the UpgradeMessage call is not among the errors checked.
    const QStringList errors = boxes_.texts(Kind::Error);
    EXPECT_TRUE(errors.contains(QStringLiteral("Resposta inesperada a DCLockResult: OUTRA")));
    EXPECT_TRUE(errors.contains(QStringLiteral("Resposta inesperada a DCLockExclusive: OUTRA")));
    EXPECT_TRUE(errors.contains(QStringLiteral("Resposta inesperada a DCUpgradedVersion: OUTRA")));
    EXPECT_TRUE(main.closing());
    EXPECT_TRUE(main.terminateRequested());
    EXPECT_EQ(upgrade.rowCount(), 0);
}

// The expected values fit major·10000 + minor·100 + patch. For example, 2.3.4 gives 20000 + 300 +
// 4 = 20304.
TEST(TFDBUpdateOptions, VersionNumbers) {
    EXPECT_EQ(TFDBUpdate::versionNumber(TXVersion::parse(QStringLiteral("1.0.10"))), 10010);
    EXPECT_EQ(TFDBUpdate::versionNumber(TXVersion::parse(QStringLiteral("0.0.0"))), 0);
    EXPECT_EQ(TFDBUpdate::versionNumber(TXVersion::parse(QStringLiteral("2.3.4"))), 20304);
}

}  // namespace
