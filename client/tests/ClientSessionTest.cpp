// The client against a real DataServer: first start on an empty database (upgrade window,
// login on the empty user table), later starts, group rights on the menus, a wrong
// password, a lost connection and a database newer than the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Cp1252.h"
#include "StorageScrambler.h"
#include "TFDBUpdate.h"
#include "TFLogin.h"
#include "TFMain.h"
#include "TXLoginFile.h"
#include "TXSQL.h"
#include "TXStringGrid.h"
#include "TXUserRights.h"
#include "TestServer.h"
#include "XInstallSettings.h"
#include "XScriptedMessageBox.h"

namespace {

using Kind = XMessageBox::Kind;

// Fixture for one client session per test. Each test gets its own empty temporary folder, which
// serves as the program folder, and a scripted set of message boxes. The boxes record every
// message by kind and answer the way the test scripts them, so no dialog blocks a test.
class ClientSession : public ::testing::Test {
protected:
    // The trailing slash matters because the same string goes both to TFMain and to
    // TXLoginFile::filePath, so both work on one login file.
    QString folder() const { return dir_.path() + QLatin1Char('/'); }

    // A login file that points at the test server and names no configuration, so the
    // login offers the default one as on a fresh workstation.
    void pointAt(quint16 port) {
        TXLoginFile file;
        file.ip = QStringLiteral("127.0.0.1");
        file.port = QString::number(port);
        // The login file is written with the seek switched off, so the client uses exactly the
        // loopback address and port written here.
        file.useIPSeek = false;
        file.save(TXLoginFile::filePath(folder(), TFMain::kConfigurationName),
                  XInstallSettings::current().loginFileKey().toLatin1());
    }

    // Each call builds a new main window on the same folder. A later start in one test therefore
    // sees the files and the database an earlier window left behind.
    std::unique_ptr<TFMain> start() {
        auto main = std::make_unique<TFMain>(folder());
        main->show();
        return main;
    }

    // Answers null while no login form is up or when the form is of another class. Every helper
    // and wait below checks for null before using it.
    static TFXLogin* login(TFMain& main) { return dynamic_cast<TFXLogin*>(main.loginForm()); }

    // The login button being enabled is the sign that the form accepts a click. The wait uses the
    // default timeout of 60 seconds.
    static bool loginReady(TFMain& main) {
        return waitFor([&] { return login(main) && login(main)->BLogin->isEnabled(); });
    }

    // Only types and clicks; the outcome arrives later through events, so each caller waits for
    // its effect afterwards.
    static void typeLogin(TFMain& main, const QString& user, const QString& password) {
        login(main)->EUser->setText(user);
        login(main)->EPassword->setText(password);
        login(main)->BLogin->click();
    }

    // Names come out in the order of main.actions(), not in the order the rights were stored, and
    // the check at 318 depends on that order.
    static QStringList visibleActions(const TFMain& main) {
        QStringList names;
        for (QAction* a : main.actions())
            if (a->isVisible()) names << a->objectName();
        return names;
    }

    static void screenshot(QWidget* widget, const QString& name) {
        // SCREENSHOT_FOLDER comes from the build. The result of save is not checked, so a failed
        // save does not fail the test.
        widget->grab().save(QStringLiteral(SCREENSHOT_FOLDER "/") + name);
    }

    XScriptedMessageBox boxes_;
    // The directory is removed after each test, so every test starts without a login file.
    QTemporaryDir dir_;
};

TEST_F(ClientSession, FreshWorkstationOffersTheDefaults) {
    // A damaged login file counts as none.
    QFile damaged(TXLoginFile::filePath(folder(), TFMain::kConfigurationName));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Bytes that form no valid login file; the window must then fall back to the default address,
    // port and configuration.
    damaged.write("\x01\x02not a login file");
    damaged.close();
    auto main = start();
    ASSERT_TRUE(waitFor([&] { return login(*main) && login(*main)->isVisible(); }));
    TFXLogin* window = login(*main);
    EXPECT_EQ(window->EIPDS->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window->EPortDS->text(), QStringLiteral("59504"));
    ASSERT_EQ(window->SGCFG->rowCount(), 1);
    EXPECT_EQ(window->SGCFG->cell(QStringLiteral("cfg"), 0), QStringLiteral("ZOVOZAVAZIZ"));
    // Tab 1 stays disabled here because the program was started without the "config" parameter.
    EXPECT_FALSE(window->PCConfig->isTabEnabled(1));  // "DB Config" needs the "config" parameter
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("Gerenciamento de Zovozavaziz v1.0.59 - DataBase v1.0.13"));
    // The answer has to be scripted before the close, because the close is what asks the question.
    boxes_.answerYes();  // "Deseja fechar a aplicação?"
    window->close();
    // Answering yes on the login form ends the whole program rather than only the form.
    EXPECT_TRUE(waitFor([&] { return main->terminateRequested(); }));
    EXPECT_TRUE(main->closing());
}

TEST_F(ClientSession, FirstRunUpgradeLoginRightsAndConnectionLoss) {
    // A fresh server with an empty temporary database. A port of 0 means the server did not start.
    TestServer server;
    ASSERT_NE(server.port(), 0);
    pointAt(server.port());
    {
        auto main = start();
        // Because the database is empty, the login opens the upgrade form before it lets anyone
        // log in.
        ASSERT_TRUE(waitFor([&] { return login(*main) && login(*main)->upgradeForm(); }));
        TFXDBUpdate* upgrade = login(*main)->upgradeForm();
        // Waits up to 180000 ms (three minutes) and stops early when row 0 reports "erro". On
        // failure the row status and all error texts are printed.
        ASSERT_TRUE(waitFor(
            [&] { return upgrade->allDone() || upgrade->rowStatus(0) == QStringLiteral("erro"); },
            180000))
            << upgrade->rowStatus(0).toStdString()
            << boxes_.texts(Kind::Error).join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(upgrade->rowStatus(0), QStringLiteral("terminado"));
        EXPECT_EQ(upgrade->okButton()->text(), QStringLiteral("Terminado"));
        screenshot(upgrade, QStringLiteral("upgrade-window.png"));
        upgrade->okButton()->click();

        ASSERT_TRUE(loginReady(*main));
        // Any password is accepted for ADMIN because the user table is still empty; the warning at
        // 257 confirms this.
        typeLogin(*main, QStringLiteral("ADMIN"), QStringLiteral("QUALQUER"));
        ASSERT_TRUE(waitFor(
            [&] { return !main->loginForm() && main->session(); }));  // after-login hook ran
        EXPECT_EQ(
            boxes_.texts(Kind::Warning),
            QStringList{QStringLiteral("Login permitido devido à falta de usuários cadastrados")});
        EXPECT_TRUE(main->appUser()->isLogged());
        EXPECT_TRUE(TXUserRights::instance().HasRight(QStringLiteral("CAD_USUARIO"),
                                                      QStringLiteral("ADM")));
        // Every action except LLOTELAB is shown to this first user.
        EXPECT_EQ(visibleActions(*main).size(), main->actions().size() - 1);  // all but LLOTELAB
        EXPECT_FALSE(main->action(QStringLiteral("LLOTELAB"))->isVisible());
        EXPECT_TRUE(main->favouritesPanelOpen());
        // The session has to be ready before the screenshot is taken, or the window would not be
        // fully loaded.
        ASSERT_TRUE(waitFor([&] { return main->session() && main->session()->isReady(); }));
        screenshot(main.get(), QStringLiteral("main-window.png"));
    }

    // This client connects only after the first window was destroyed at the closing brace above.
    SqlClient sql(server.port());
    ASSERT_TRUE(sql.isReady());
    QStringList rights =
        sql.column(QStringLiteral("SELECT codigo FROM direito"), QStringLiteral("codigo"));
    rights.sort();
    // These six rights codes were created by the upgrade script run above.
    EXPECT_EQ(rights, (QStringList{"ADM", "GCU", "GLB", "GPC", "GPP", "GTL"}));
    EXPECT_EQ(sql.column(QStringLiteral("SELECT nome FROM api_modelo WHERE id=1"),
                         QStringLiteral("nome")),
              QStringList{QStringLiteral("QUORIX")});

    // A user whose only group shows two menu actions and grants "PRO" everywhere.
    const QString stored = Cp1252::decode(
        StorageScrambler::write("SEGREDO", XInstallSettings::current().passwordKey().toLatin1()));
    // Group 3 gets LCULTURA with "MEN;INC", LGENE with "MEN", and "*" with "PRO". Each insert must
    // answer empty error text; a failing statement is printed.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO pessoa (id, nome, usuario) VALUES (7, 'Maria Souza', 'S')"),
          QStringLiteral("INSERT INTO grusuario (id, nome) VALUES (3, 'CAMPO')"),
          QStringLiteral(
              "INSERT INTO grusuariodireito (id_grusuario, opcao, direitos) VALUES (3, 'LCULTURA', "
              "'MEN;INC')"),
          QStringLiteral("INSERT INTO grusuariodireito (id_grusuario, opcao, direitos) VALUES (3, "
                         "'LGENE', 'MEN')"),
          QStringLiteral("INSERT INTO grusuariodireito (id_grusuario, opcao, direitos) VALUES (3, "
                         "'*', 'PRO')")})
        ASSERT_EQ(sql.command(statement), QString()) << statement.toStdString();
    // The password is bound as a parameter so the column holds the scrambled text built above. The
    // login at 314 with "SEGREDO" must match it.
    ASSERT_EQ(
        sql.command(
            QStringLiteral("INSERT INTO usuario (id, codigo, senha) VALUES (7, 'MARIA', :senha)"),
            [&](TXSQL& s) { s.setParamString(QStringLiteral("senha"), stored); }),
        QString());
    ASSERT_EQ(sql.command(QStringLiteral(
                  "INSERT INTO usuariogrusuario (id_usuario, id_grusuario) VALUES (7, 3)")),
              QString());

    // Clears the warnings of the first run so that the check at 317 sees only this run's messages.
    boxes_.clear();
    auto main = start();
    ASSERT_TRUE(loginReady(*main));
    EXPECT_EQ(login(*main)->upgradeForm(), nullptr);  // the database is current now

    // A wrong password gives exactly one "Login rejeitado" error. The login form is then ready for
    // another try.
    typeLogin(*main, QStringLiteral("MARIA"), QStringLiteral("ERRADA"));
    ASSERT_TRUE(waitFor([&] { return !boxes_.texts(Kind::Error).isEmpty(); }));
    EXPECT_EQ(boxes_.texts(Kind::Error), QStringList{QStringLiteral("Login rejeitado")});
    EXPECT_FALSE(main->appUser()->isLogged());
    ASSERT_TRUE(loginReady(*main));

    typeLogin(*main, QStringLiteral("MARIA"), QStringLiteral("SEGREDO"));
    ASSERT_TRUE(
        waitFor([&] { return !main->loginForm() && main->session(); }));  // after-login hook ran
    EXPECT_TRUE(boxes_.texts(Kind::Warning).isEmpty());
    // Only the two actions that carry "MEN" in the group are visible.
    EXPECT_EQ(visibleActions(*main), (QStringList{"LGENE", "LCULTURA"}));
    EXPECT_EQ(main->statusText(0), QStringLiteral("MARIA"));  // the hook puts the code there
    EXPECT_EQ(main->appUser()->name(), QStringLiteral("Maria Souza"));
    // LPESSOA has no row of its own, so the "*" row supplies "PRO"; "INC" is granted only for
    // LCULTURA.
    EXPECT_TRUE(
        TXUserRights::instance().HasRight(QStringLiteral("LPESSOA"), QStringLiteral("PRO")));
    EXPECT_FALSE(
        TXUserRights::instance().HasRight(QStringLiteral("LPESSOA"), QStringLiteral("INC")));

    // Killing the server must bring back the login form, log the user out and clear status panel
    // 0.
    server.kill();
    ASSERT_TRUE(waitFor(
        [&] { return boxes_.texts(Kind::Error).contains(QStringLiteral("Conexão perdida")); }));
    EXPECT_TRUE(waitFor([&] { return login(*main) != nullptr; }));
    EXPECT_FALSE(main->appUser()->isLogged());
    EXPECT_EQ(main->statusText(0), QString());
}

// A schema version stored above the program's own version makes the program refuse to run.
TEST_F(ClientSession, DatabaseNewerThanTheProgramEndsIt) {
    TestServer server;
    ASSERT_NE(server.port(), 0);
    {
        SqlClient sql(server.port());
        ASSERT_TRUE(sql.isReady());
        ASSERT_EQ(
            sql.command(QStringLiteral("UPDATE OR INSERT INTO DS_METADATA (NAME, VAL) "
                                       "VALUES ('SCHEMA_VERSION', '1.0.99') MATCHING (NAME)")),
            QString());
    }
    // The file is written only after the SQL client's scope has closed, so the window is the only
    // client that starts against this server.
    pointAt(server.port());
    auto main = start();
    ASSERT_TRUE(waitFor([&] { return main->terminateRequested(); }));
    EXPECT_EQ(boxes_.texts(Kind::Error),
              QStringList{QStringLiteral("Esta aplicação está desatualizada")});
    EXPECT_TRUE(main->closing());
}

}  // namespace
