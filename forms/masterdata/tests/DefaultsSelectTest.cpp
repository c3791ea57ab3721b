// The defaults frame against the dataserver: "Confirma" writes the three choices in one
// transaction and only then changes the application user; a failed update changes nothing
// and leaves the frame open; in the real main window it opens after the login and the
// status bar follows the saved choice.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>
#include <optional>

#include "MasterDataFrames.h"
#include "SelectorFixture.h"
#include "TFDefaultsSelect.h"
#include "TFLogin.h"
#include "TFMain.h"
#include "TXLoginFile.h"
#include "XInstallSettings.h"

namespace {

using Kind = XMessageSink::Kind;

// Picks crop, season and agreement, each once its list has arrived.
void choose(TFCulturaSafraConvenioCombo* combo, const QString& crop, const QString& season,
            const QString& agreement) {
    // The crop goes first because choosing it reloads the other two lists. The wait holds until
    // both reloaded lists contain the wanted texts, so the picks never hit an empty list or the
    // previous crop's list.
    SelectorFixture::pick(combo->ECultura, crop);
    ASSERT_TRUE(SchemaServerFixture::waitFor([&] {
        return combo->ESafra->findText(season) >= 0 && combo->EConvenio->findText(agreement) >= 0;
    }));
    SelectorFixture::pick(combo->ESafra, season);
    SelectorFixture::pick(combo->EConvenio, agreement);
}

// These are MARIA's defaults from the fixture.
bool showsDefaults(const TFCulturaSafraConvenioCombo* combo) {
    return combo->chosenCropName() == "SOJA" && combo->chosenSeasonCode() == "2023/24" &&
           combo->chosenAgreementName() == "ALFA";
}

class DefaultsSelectTest : public SelectorFixture {
protected:
    // Frames are registered once per suite, after the shared setup, so TXFrameClass::find in
    // open() finds kDefaultsSelect.
    static void SetUpTestSuite() {
        SelectorFixture::SetUpTestSuite();
        MasterDataFrames::registerAll();
    }
    void SetUp() override {
        SelectorFixture::SetUp();
        auto control = std::make_unique<TXFrameControl>();
        // Records the called frame's result when it closes. closedWith stays empty while the frame
        // is open, which tells "still open" apart from "closed with false".
        control->OnCalledClosed = [this](TXFrameControl*, TFXFrame* called) {
            closedWith = called->result();
        };
        caller.setFrameControl(std::move(control));
    }
    void TearDown() override {
        if (frame) frame->Close(false, true);
        SelectorFixture::TearDown();
    }

    // Opens the frame as called by another one; waits until it can be used.
    void open() {
        // The test's caller is the calling frame, so the frame's closing reaches OnCalledClosed
        // above.
        frame = qobject_cast<TFDefaultsSelect*>(TFXFrame::openFrame(
            *TXFrameClass::find(MasterDataFrames::kDefaultsSelect), &caller, {}, nullptr, 0));
        ASSERT_NE(frame, nullptr);
        // A denyCount of zero is taken to mean the frame can be used.
        ASSERT_TRUE(waitFor([&] { return frame->denyCount() == 0; }));
    }

    TFXFrame caller;
    QPointer<TFDefaultsSelect> frame;
    std::optional<bool> closedWith;
};

TEST_F(DefaultsSelectTest, ConfirmSavesTheChoiceAndThenChangesTheUser) {
    open();
    ASSERT_TRUE(waitFor([&] { return showsDefaults(frame->CSCC); }));
    EXPECT_EQ(frame->frameCaption(), "Selecione");
    screenshot(frame, "defaults_select");
    int changes = 0;
    user.OnChange = [&](TXAppUser*) { ++changes; };

    choose(frame->CSCC, "MILHO", "2024", "BETA");
    frame->BConfirma->click();
    // Right after the click the save is still running and the user keeps crop 1. The user changes
    // only once the commit has been answered.
    EXPECT_TRUE(frame->saveInProgress());
    EXPECT_EQ(user.userCultura(), 1);  // not before the commit has been answered
    ASSERT_TRUE(waitFor([&] { return closedWith.has_value(); }));
    EXPECT_TRUE(*closedWith);
    // The row now holds MILHO (2), season 13 and BETA (22).
    EXPECT_EQ(defaultsOf(kMaria), QStringList{"2:13:22"});
    EXPECT_EQ(user.userCultura(), 2);
    EXPECT_EQ(user.nomeCultura(), "MILHO");
    EXPECT_EQ(user.userSafra(), 13);
    EXPECT_EQ(user.codigoSafra(), "2024");
    EXPECT_EQ(user.userConvenio(), 22);
    EXPECT_EQ(user.nomeConvenio(), "BETA");
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(DefaultsSelectTest, AFailedUpdateKeepsThePreviousDefaultsAndTheFrameOpen) {
    open();
    ASSERT_TRUE(waitFor([&] { return showsDefaults(frame->CSCC); }));
    choose(frame->CSCC, "MILHO", "2024", "BETA");
    // another user removes the agreement after the list was read: the third update fails
    ASSERT_EQ(run({"DELETE FROM CONVENIOCULTURAUSUARIO WHERE ID_CONVENIO = 22",
                   "DELETE FROM CONVENIOCULTURA WHERE ID_CONVENIO = 22",
                   "DELETE FROM CONVENIO WHERE ID = 22"}),
              QString());
    // The rows were deleted after the lists were loaded, so the frame still offers BETA and sends
    // it.
    frame->BConfirma->click();
    // The wait is for the save to end, not for the frame to close, because this save must fail.
    ASSERT_TRUE(waitFor([&] { return !frame->saveInProgress(); }));
    const QStringList errors = boxes.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1) << errors.join('|').toStdString();
    // The message names the failing command "up3" and, below, mentions R_CONVENIO_USUARIO.
    EXPECT_TRUE(errors[0].startsWith("Erro ao executar o comando \"up3\":\r\n"))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("R_CONVENIO_USUARIO")) << errors[0].toStdString();
    // the first two updates went back with the transaction; the user keeps the defaults
    EXPECT_EQ(defaultsOf(kMaria), QStringList{"1:11:21"});
    EXPECT_EQ(user.userCultura(), 1);
    EXPECT_EQ(user.nomeCultura(), "SOJA");
    EXPECT_EQ(user.userSafra(), 11);
    EXPECT_EQ(user.userConvenio(), 21);
    // The frame neither closed nor stayed blocked, so the user can try again.
    EXPECT_FALSE(closedWith.has_value());
    EXPECT_EQ(frame->denyCount(), 0);

    // corrected, the choice saves
    choose(frame->CSCC, "SOJA", "2024/25", "ALFA");
    frame->BConfirma->click();
    ASSERT_TRUE(waitFor([&] { return closedWith.has_value(); }));
    EXPECT_TRUE(*closedWith);
    // Only the season changed, from 11 to 12.
    EXPECT_EQ(defaultsOf(kMaria), QStringList{"1:12:21"});
    EXPECT_EQ(user.codigoSafra(), "2024/25");
}

TEST_F(DefaultsSelectTest, AUserWithoutCropsMustChooseOneAndCancelWritesNothing) {
    // JOAO has no USUARIOCULTURA row, so his crop list comes back empty.
    standInFor(kJoao);
    open();
    bool listed = false;
    frame->CSCC->ECultura->OnSQLSelect = [&](TXLookUpComboBox*) { listed = true; };
    // The wait is for the crop query's answer, so the zero count below is the loaded list and not
    // the list before loading.
    ASSERT_TRUE(waitFor([&] { return listed; }));
    EXPECT_EQ(frame->CSCC->ECultura->entryCount(), 0);
    frame->BConfirma->click();
    // Confirm checks the crop first and stops there: one message, and no save starts.
    settle();
    EXPECT_EQ(boxes.texts(Kind::Error), QStringList{"Selecione a cultura"});
    EXPECT_FALSE(frame->saveInProgress());
    EXPECT_FALSE(closedWith.has_value());

    frame->BCancela->click();
    ASSERT_TRUE(waitFor([&] { return closedWith.has_value(); }));
    EXPECT_FALSE(*closedWith);
    // "-:-:-" means all three defaults are still empty.
    EXPECT_EQ(defaultsOf(kJoao), QStringList{"-:-:-"});
}

// The program's main window logged in as MARIA: the frame opens after the login and from
// its menu entry, and the status bar shows the saved crop and season.
class DefaultsInTheMainWindow : public SelectorFixture {
protected:
    static void SetUpTestSuite() {
        SelectorFixture::SetUpTestSuite();
        MasterDataFrames::registerAll();
    }
    // Both the login file and TFMain use this path, which ends in a slash.
    QString folder() const { return dir.path() + QLatin1Char('/'); }

    TFDefaultsSelect* openFrame(TFMain& main) const {
        // Returns the first defaults frame in the main window that is not closed, or null when
        // there is none.
        for (int i = 0; i < main.frameCount(); ++i)
            if (auto* f = qobject_cast<TFDefaultsSelect*>(main.frame(i)); f && !f->isClosed())
                return f;
        return nullptr;
    }

    QTemporaryDir dir;
};

TEST_F(DefaultsInTheMainWindow, OpensAfterLoginAndTheStatusBarFollowsTheSave) {
    // Puts user 7 (MARIA) in group 3 with the LDEFAULTSELECT option, the menu action looked up at
    // the end.
    ASSERT_EQ(run({"INSERT INTO GRUSUARIO (ID, NOME) VALUES (3, 'CAMPO')",
                   "INSERT INTO GRUSUARIODIREITO (ID_GRUSUARIO, OPCAO, DIREITOS) VALUES (3, "
                   "'LDEFAULTSELECT', 'MEN')",
                   "INSERT INTO USUARIOGRUSUARIO (ID_USUARIO, ID_GRUSUARIO) VALUES (7, 3)"}),
              QString());
    TXLoginFile file;
    file.ip = QStringLiteral("127.0.0.1");
    file.port = QString::number(server->port());
    file.useIPSeek = false;
    file.save(TXLoginFile::filePath(folder(), TFMain::kConfigurationName),
              XInstallSettings::current().loginFileKey().toLatin1());

    TFMain main(folder());
    main.show();
    const auto login = [&] { return dynamic_cast<TFXLogin*>(main.loginForm()); };
    // The login form may not exist yet after show, so login() is called again on each poll until
    // its button is enabled.
    ASSERT_TRUE(waitFor([&] { return login() && login()->BLogin->isEnabled(); }));
    login()->EUser->setText("MARIA");
    login()->EPassword->setText(kPassword);
    login()->BLogin->click();
    // With the login form gone and a defaults frame open, the frame opened by itself after the
    // login. Any error text is printed when this fails.
    ASSERT_TRUE(waitFor([&] { return !main.loginForm() && openFrame(main); }))
        << boxes.texts(Kind::Error).join('|').toStdString();
    // Status panels 1 and 2 show the saved crop name and season code.
    EXPECT_EQ(main.statusText(1), "SOJA");
    EXPECT_EQ(main.statusText(2), "2023/24");

    QPointer<TFDefaultsSelect> frame = openFrame(main);
    ASSERT_TRUE(waitFor([&] { return frame->denyCount() == 0 && showsDefaults(frame->CSCC); }));
    screenshot(&main, "main_window_defaults");
    choose(frame->CSCC, "MILHO", "2024", "BETA");
    frame->BConfirma->click();
    // The status bar follows the save only after it completes, so this waits on the crop text.
    ASSERT_TRUE(waitFor([&] { return main.statusText(1) == "MILHO"; }));
    EXPECT_EQ(main.statusText(2), "2024");
    EXPECT_EQ(main.user()->userConvenio(), 22);
    EXPECT_EQ(main.user()->nomeConvenio(), "BETA");
    EXPECT_EQ(defaultsOf(kMaria), QStringList{"2:13:22"});
    // A successful confirm closes the frame.
    ASSERT_TRUE(waitFor([&] { return !openFrame(main); }));

    // "Cultura / Safra" opens it again, on the saved defaults
    QAction* entry = main.action("LDEFAULTSELECT");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    // The reopened frame must show the newly saved BETA and 2024, not the fixture's defaults.
    entry->trigger();
    ASSERT_TRUE(waitFor([&] {
        TFDefaultsSelect* again = openFrame(main);
        return again && again->CSCC->chosenAgreementName() == "BETA" &&
               again->CSCC->chosenSeasonCode() == "2024";
    }));
    // No message box may have been shown through the login, the save or the reopening.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts(Kind::Error).join('|').toStdString();
}

}  // namespace
