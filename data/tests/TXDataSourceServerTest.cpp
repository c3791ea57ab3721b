// Data sources against the real dataserver program on a fresh embedded database: a person
// with its user detail inserted, edited and deleted, each change in one apply; refusals
// that must leave the database untouched.
#include <gtest/gtest.h>

#include "DsTestSupport.h"
#include "TXDataSource.h"
#include "TXSQLSessionGUI.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {

// The user detail refers to its person, so writing them in the wrong order fails.
const QStringList kTables = {
    "CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, "
    "NOME VARCHAR(60) CHARACTER SET WIN1252, USUARIO VARCHAR(1) CHARACTER SET WIN1252)",
    "CREATE TABLE USUARIO (ID INTEGER NOT NULL PRIMARY KEY REFERENCES PESSOA (ID), "
    "CODIGO VARCHAR(20) CHARACTER SET WIN1252, SENHA VARCHAR(60) CHARACTER SET WIN1252)"};

const QString kScript = QStringLiteral(
    "ID pessoa TABLE pessoa (id sftInteger /key, nome sftString, usuario sftString);\n"
    "ID usuario TABLE usuario = pessoa (id = id sftInteger /key, codigo sftString,\n"
    "  senha sftString);\n"
    "ID resumo (id sftInteger /key, nome sftString);");

class DataSourceServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new DsServerProcess;
        ASSERT_TRUE(server->isListening());
        ASSERT_EQ(DsTestClient::runAll(server->port(), kTables), QString());
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        client = std::make_unique<DsTestClient>(server->port());
        ASSERT_TRUE(client->check(QString()));
        checker = client->createSession(QStringLiteral("checker"));
        ASSERT_NE(checker, nullptr);
        XMessageSink::setHandler([this](XMessageSink::Kind, const QString& text) {
            boxes << text;
            return false;
        });
        gui = std::make_unique<TXSQLSessionGUI>(QStringLiteral("Session"));
        gui->setDC(&client->client);
        gui->setOP(QStringLiteral("geral"));
        gui->OnCommand = [this](TXSQLSessionGUI*, const QString& pid) { done << pid; };
        gui->OnSelect = [this](TXSQLSessionGUI*, const QString& pid, TXSQL*) { done << pid; };
        gui->OnSQLError = [this](TXSQLSessionGUI*, const QString& pid, const QString& error) {
            errors << pid + ": " + error;
        };
        gui->loaded();
        ASSERT_TRUE(DsTestClient::waitFor([&] { return gui->isReady(); }));
        ds.setSQLSessionGUI(gui.get());
        ds.setScript(kScript);
        ASSERT_TRUE(ds.scriptErrors().isEmpty());
    }

    void TearDown() override {
        ds.setSQLSessionGUI(nullptr);
        gui.reset();
        XMessageSink::setHandler({});
        // every test leaves the tables empty for the next
        client->command(*checker, QStringLiteral("DELETE FROM USUARIO"));
        client->command(*checker, QStringLiteral("DELETE FROM PESSOA"));
    }

    // Applies and waits until the transaction's commit (the last automatic id) is answered.
    void applyAndWait() {
        done.clear();
        ASSERT_TRUE(ds.applyUpdates(QStringLiteral("orbw.saving")));
        const QString commitId =
            QStringLiteral("orbw.saving") + QString::number(gui->autoIdCounter() - 1);
        ASSERT_TRUE(
            DsTestClient::waitFor([&] { return done.contains(commitId) || !errors.isEmpty(); }));
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }

    // Runs a select in the session component under id, as a record-editing frame does.
    void load(const QString& id, const QString& sql) {
        gui->currentSQL().setSQL(sql);
        gui->execSelect(id);
        ASSERT_TRUE(DsTestClient::waitFor([&] { return done.contains(id) || !errors.isEmpty(); }));
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    }

    // "ID:NOME/CODIGO" of every person with its user, by id.
    QStringList rows() {
        TXSQL* sql = client->select(
            *checker, QStringLiteral("SELECT P.ID, P.NOME, U.CODIGO FROM PESSOA P "
                                     "LEFT JOIN USUARIO U ON U.ID = P.ID ORDER BY P.ID"));
        QStringList out;
        if (!sql) return {"select failed"};
        for (int r = 0; r < sql->recordCount(); ++r)
            out << QStringLiteral("%1:%2/%3")
                       .arg(sql->valueAt(r, "ID").toInt())
                       .arg(sql->valueAt(r, "NOME").toString(),
                            sql->valueAt(r, "CODIGO").toString());
        return out;
    }

    void insertPerson(int id, const QString& name, const QString& code) {
        ds.insertRows("pessoa");
        ds.setValue("pessoa", "ID", XVariant::fromInt(id));
        ds.setValue("pessoa", "NOME", XVariant::fromString(name));
        ds.setValue("pessoa", "USUARIO", XVariant::fromString("S"));
        ds.insertRows("usuario");
        ds.setValue("usuario", "ID", XVariant::fromInt(id));
        ds.setValue("usuario", "CODIGO", XVariant::fromString(code));
    }

    static DsServerProcess* server;
    std::unique_ptr<DsTestClient> client;
    TXSQLSession* checker = nullptr;
    std::unique_ptr<TXSQLSessionGUI> gui;
    TXDataSource ds{QStringLiteral("DS")};
    QStringList done;
    QStringList errors;
    QStringList boxes;
};

DsServerProcess* DataSourceServerTest::server = nullptr;

TEST_F(DataSourceServerTest, AMasterWithDetailsIsInsertedEditedAndDeleted) {
    insertPerson(1, "Ana", "ANA");
    insertPerson(2, "Bruno", "BRUNO");
    applyAndWait();
    EXPECT_EQ(rows(), (QStringList{"1:Ana/ANA", "2:Bruno/BRUNO"}));

    // edit: load both structures, change the master and a detail, add a third person
    ds.setScript(kScript);
    load("PESSOA", "SELECT * FROM PESSOA ORDER BY ID");
    load("USUARIO", "SELECT * FROM USUARIO ORDER BY ID");
    ASSERT_EQ(ds.recordCount("pessoa"), 2);
    ds.setCursor("pessoa", 0);
    ds.setValue("pessoa", "NOME", XVariant::fromString("Ana Maria"));
    ds.setCursor("usuario", 1);
    ds.setValue("usuario", "CODIGO", XVariant::fromString("BR"));
    insertPerson(3, "Célia", "CELIA");
    applyAndWait();
    EXPECT_EQ(rows(), (QStringList{"1:Ana Maria/ANA", "2:Bruno/BR", "3:Célia/CELIA"}));
    gui->freeSQL("PESSOA");
    gui->freeSQL("USUARIO");

    // delete: the users go before their people
    ds.setScript(kScript);
    load("PESSOA", "SELECT * FROM PESSOA WHERE ID < 3 ORDER BY ID");
    load("USUARIO", "SELECT * FROM USUARIO WHERE ID < 3 ORDER BY ID");
    for (int i = 0; i < 2; ++i) {
        ds.deleteRow("pessoa", 0);
        ds.deleteRow("usuario", 0);
    }
    applyAndWait();
    EXPECT_EQ(rows(), QStringList{"3:Célia/CELIA"});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(DataSourceServerTest, AStructureWithoutTableIsNeverWritten) {
    insertPerson(7, "Davi", "DAVI");
    applyAndWait();
    ds.setScript(kScript);  // a new record-editing round
    // the summary is loaded and changed, but it names no table to write to
    load("RESUMO", "SELECT ID, NOME FROM PESSOA");
    ds.setValue("resumo", "NOME", XVariant::fromString("changed"));
    ds.insertRows("resumo");
    ds.setValue("resumo", "ID", XVariant::fromInt(8));
    applyAndWait();
    EXPECT_EQ(rows(), QStringList{"7:Davi/DAVI"});
}

TEST_F(DataSourceServerTest, RefusalsLeaveTheDatabaseUntouched) {
    insertPerson(1, "Ana", "ANA");
    applyAndWait();
    // a fetched structure without a declared field: refused before the transaction starts
    ds.setScript("ID pessoa TABLE pessoa (id sftInteger /key, nome sftString, apelido sftString);");
    load("PESSOA", "SELECT * FROM PESSOA");
    ds.setValue("pessoa", "NOME", XVariant::fromString("lost"));
    try {
        ds.applyUpdates("x");
        ADD_FAILURE() << "no exception";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fetched SQL struct differs from informed in "
                                              "DataSource (PESSOA.APELIDO not found)"));
    }
    EXPECT_FALSE(gui->session()->inTransaction());
    gui->freeSQL("PESSOA");

    // a detail whose father is not declared: link errors, nothing written
    ds.setScript("ID usuario TABLE usuario = pessoa (id = id sftInteger /key, codigo sftString);");
    load("USUARIO", "SELECT * FROM USUARIO");
    ds.setValue("usuario", "CODIGO", XVariant::fromString("lost"));
    EXPECT_FALSE(ds.applyUpdates("x"));
    EXPECT_EQ(
        boxes,
        QStringList{"Can't applyupdates, LinkSQLs errors:\r\nFather PESSOA not found for USUARIO"});
    EXPECT_FALSE(gui->session()->inTransaction());

    EXPECT_EQ(rows(), QStringList{"1:Ana/ANA"});
}

}  // namespace
