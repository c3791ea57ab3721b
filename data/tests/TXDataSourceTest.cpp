// Data sources against a scripted DataServer: the order and text of the statements that
// apply updates sends, link errors, a fetched structure that lacks a declared field, and a
// failure in the middle of the write.
#include <gtest/gtest.h>

#include "DataClientFixture.h"
#include "SQLRowBlock.h"
#include "SessMessages.h"
#include "TXDataSource.h"
#include "TXSQLSessionGUI.h"

using namespace SessMessages;

namespace {

// A master A with the details B and C, and D a detail of B; V has no table.
const QString kFamilyScript = QStringLiteral(
    "ID A TABLE A (ID sftInteger /key, NOME sftString);\n"
    "ID C TABLE C = A (ID = ID sftInteger /key, X sftString);\n"
    "ID B TABLE B = A (ID = ID sftInteger /key, Y sftInteger);\n"
    "ID D TABLE D = B (ID = ID sftInteger /key, Z sftString /nosave, W sftString);\n"
    "ID V (ID sftInteger /key);");

class DataSourceTest : public DataClientFixture {
protected:
    void SetUp() override {
        DataClientFixture::SetUp();
        // Queued before loaded(), the call after which the creation request can go out. The reply
        // echoes the request's csid, cfg and op, so the answer matches whatever session the
        // component asked for.
        peer.expect("SESS", "CREATE", [](const TXTCPPack& request) {
            TXData in(request.data);
            const auto r = CreateRequest::read(in);
            return std::vector<TXTCPPack>{reply("SESS", "CREATE", [&](TXData& out) {
                CreateReply{r.csid, r.cfg, r.op, true, 1}.write(out);
            })};
        });
        gui.setDC(&client);
        gui.loaded();
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.isReady(); }));
        ds.setSQLSessionGUI(&gui);
    }

    // The server answers the next n commands as done.
    void expectCommands(int n) {
        // Each expectation serves exactly one COMMAND, so n must match the statements the test
        // makes the data source send. The answer is a FETCH header carrying the command's own id
        // and -1, which the tests count through OnCommand.
        for (int i = 0; i < n; ++i)
            peer.expect("SESS", "COMMAND", [](const TXTCPPack& request) {
                TXData in(request.data);
                const QString id = CommandRequest::read(in).id;
                return std::vector<TXTCPPack>{reply("SESS", "FETCH", [&](TXData& out) {
                    FetchHeader{0, id, -1}.write(out);
                })};
            });
    }

    // "id marker sql [params]" of every command the server received.
    QStringList commands() const {
        // Rebuilds the sent statements from everything the peer recorded, skipping packs other
        // than COMMAND, such as SESS/CREATE.
        QStringList out;
        for (const TXTCPPack& p : peer.received()) {
            if (p.command != "COMMAND") continue;
            TXData in(p.data);
            const auto r = CommandRequest::read(in);
            QStringList params;
            for (int i = 0; i < r.statement.params.count(); ++i)
                params << r.statement.params.name(i) + "=" +
                              r.statement.params.valueAt(i).toString();
            // Parameters appear as stored name=value, e.g. "orbw.saving0 tsStart DELETE FROM D
            // WHERE ID=:ID [IID=1]". The bracket part is left out when there are none.
            out << r.id + " " + SQLTransactionStatus::name(r.statement.marker) + " " +
                       r.statement.sql + (params.isEmpty() ? "" : " [" + params.join(",") + "]");
        }
        return out;
    }

    // Gives a structure one row loaded from the server and then deleted, and one new row.
    void deletedAndInserted(const QString& id, int deletedKey, int newKey) {
        // The first row is inserted with the Loaded state, so deleting it becomes a DELETE on the
        // server. The plain insert after it is a new row and becomes an INSERT. For example, ("A",
        // 1, 2) yields a DELETE with ID 1 and an INSERT with ID 2.
        ds.insertRows(id, -1, 1, TXSQLRecord::Loaded);
        ds.setValueAt(id, 0, "ID", XVariant::fromInt(deletedKey));
        ds.deleteRow(id);
        ds.insertRows(id);
        ds.setValue(id, "ID", XVariant::fromInt(newKey));
    }

    TXSQLSessionGUI gui{"Session"};
    TXDataSource ds{"DS"};
};

// Deletes run leaf first (D, B, C, A) so no detail outlives its master, and inserts run master
// first (A, B, D, C). D's /nosave field Z is left out of its INSERT. B's and C's unset fields are
// sent as a literal NULL, not as a parameter. V sends nothing.
TEST_F(DataSourceTest, WritesDetailsFirstOnDeleteAndMastersFirstOnInsert) {
    ds.setScript(kFamilyScript);
    ASSERT_TRUE(ds.scriptErrors().isEmpty()) << ds.scriptErrors().join("\n").toStdString();
    deletedAndInserted("A", 1, 2);
    ds.setValue("A", "NOME", XVariant::fromString("Milho"));
    deletedAndInserted("B", 1, 2);
    deletedAndInserted("C", 1, 2);
    deletedAndInserted("D", 1, 2);
    ds.setValue("D", "Z", XVariant::fromString("not saved"));
    ds.setValue("D", "W", XVariant::fromString("w"));
    ds.insertRows("V");  // no table: never written
    ds.setValue("V", "ID", XVariant::fromInt(9));

    QStringList events;
    ds.AfterStartTransaction = [&](TXDataSource* sender) {
        EXPECT_EQ(sender, &ds);
        EXPECT_TRUE(gui.session()->inTransaction());
        events << "after start";
    };
    ds.OnApplyUpdates = [&](TXDataSource*) { events << "apply"; };
    ds.BeforeCommit = [&](TXDataSource*) { events << "before commit"; };
    QStringList done;
    gui.OnCommand = [&](TXSQLSessionGUI*, const QString& pid) { done << pid; };

    // Nine answers cover four deletes, four inserts and the commit. V contributes none.
    expectCommands(9);
    ASSERT_TRUE(ds.applyUpdates("orbw.saving"));
    // The statement ids are the apply name plus a running counter (orbw.saving0 to orbw.saving8),
    // and the prefix is cleared again once applyUpdates returns.
    EXPECT_EQ(gui.autoIdPrefix(), QString());
    // The hooks fire inside applyUpdates in this order. The transaction is already open when
    // AfterStartTransaction runs.
    EXPECT_EQ(events, (QStringList{"after start", "apply", "before commit"}));
    // The answers arrive asynchronously, so the sent list is checked only after all nine OnCommand
    // calls.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return done.size() == 9; }));
    EXPECT_EQ(commands(),
              (QStringList{
                  "orbw.saving0 tsStart DELETE FROM D WHERE ID=:ID [IID=1]",
                  "orbw.saving1 tsRunning DELETE FROM B WHERE ID=:ID [IID=1]",
                  "orbw.saving2 tsRunning DELETE FROM C WHERE ID=:ID [IID=1]",
                  "orbw.saving3 tsRunning DELETE FROM A WHERE ID=:ID [IID=1]",
                  "orbw.saving4 tsRunning INSERT INTO A (ID,NOME) Values (:ID,:NOME) "
                  "[IID=2,SNOME=Milho]",
                  "orbw.saving5 tsRunning INSERT INTO B (ID,Y) Values (:ID,NULL) [IID=2]",
                  "orbw.saving6 tsRunning INSERT INTO D (ID,W) Values (:ID,:W) [IID=2,SW=w]",
                  "orbw.saving7 tsRunning INSERT INTO C (ID,X) Values (:ID,NULL) [IID=2]",
                  "orbw.saving8 tsCommit      ",
              }));
    // the statements are linked to their masters' for the data entries
    EXPECT_EQ(ds.sql("D")->master(), ds.sql("B"));
    EXPECT_EQ(ds.sql("B")->master(), ds.sql("A"));
    EXPECT_EQ(ds.sql("V")->master(), nullptr);
}

// Three broken father links: an unknown father, two structures naming each other, and one naming
// itself. Each yields one message box and writes nothing. No transaction opens, no statement id is
// used, and the peer sees only the session creation.
TEST_F(DataSourceTest, LinkErrorsAreShownAndNothingIsWritten) {
    struct Case {
        QString script;
        QString errors;
    };
    const std::vector<Case> cases = {
        {"ID A TABLE A (ID sftInteger /key);\nID B TABLE B = X (ID sftInteger /key);",
         "Father X not found for B"},
        {"ID A TABLE A = B (ID sftInteger /key);\nID B TABLE B = A (ID sftInteger /key);",
         "Invalid father A for B"},
        {"ID A TABLE A = A (ID sftInteger /key);", "Invalid father A for A"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        ds.setScript(c.script);
        ds.insertRows("A");
        ds.setValue("A", "ID", XVariant::fromInt(1));
        EXPECT_FALSE(ds.applyUpdates("p"));
        EXPECT_EQ(boxes, QStringList{"Can't applyupdates, LinkSQLs errors:\r\n" + c.errors})
            << c.script.toStdString();
        EXPECT_FALSE(gui.session()->inTransaction());
        EXPECT_EQ(gui.autoIdCounter(), 0);
    }
    EXPECT_EQ(receivedCommands(), QStringList{"SESS/CREATE"});
}

// The peer's fetched structure has only ID while the script also declares NOME. The select itself
// succeeds and the data source adopts the session's statement. applyUpdates then throws before any
// COMMAND is sent or a transaction opens.
TEST_F(DataSourceTest, AFetchedStructureMissingADeclaredFieldIsRefusedBeforeTheTransaction) {
    ds.setScript("ID PESSOA TABLE PESSOA (ID sftInteger /key, NOME sftString);");
    TXSQLStruct fetched;
    fetched.addField("ID", sftInteger, 4);
    peer.expect("SESS", "SELECT", {reply("SESS", "FETCHSTRUCT", [&](TXData& out) {
                    FetchStructHeader{0, "PESSOA", 0, 0}.write(out);
                    fetched.saveFieldList(out);
                })});
    peer.expect("SESS", "FETCH", {reply("SESS", "FETCH", [&](TXData& out) {
                    FetchHeader{0, "PESSOA", 0}.write(out);
                    SQLRowBlock::writeHeader(out, 0, 0);
                })});
    gui.currentSQL().setSQL("SELECT ID FROM PESSOA");
    gui.execSelect("PESSOA");
    // No open selects left means both the structure and the empty row block have been processed.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.openSelects() == 0; }));
    EXPECT_EQ(ds.sql("PESSOA"), gui.findSQL("PESSOA"));
    try {
        ds.applyUpdates("p");
        ADD_FAILURE() << "no exception";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Fetched SQL struct differs from informed in "
                                              "DataSource (PESSOA.NOME not found)"));
    }
    EXPECT_FALSE(gui.session()->inTransaction());
    EXPECT_EQ(receivedCommands(), (QStringList{"SESS/CREATE", "SESS/SELECT", "SESS/FETCH"}));
}

// The INSERT into A goes out first and succeeds. Writing B's modified row then throws, so the
// session sends a rollback and applyUpdates rethrows. That is why two commands are answered.
TEST_F(DataSourceTest, AFailureWhileWritingRollsBack) {
    // B has no key: its changed row cannot be found on the server
    ds.setScript("ID A TABLE A (ID sftInteger /key);\nID B TABLE B = A (ID sftInteger);");
    ds.insertRows("A");
    ds.setValue("A", "ID", XVariant::fromInt(1));
    ds.insertRows("B", -1, 1, TXSQLRecord::Loaded);
    ds.setValue("B", "ID", XVariant::fromInt(1));
    expectCommands(2);
    EXPECT_THROW(ds.applyUpdates("p"), XException);
    EXPECT_FALSE(gui.session()->inTransaction());
    EXPECT_EQ(gui.autoIdPrefix(), QString());
    // Three packs means the creation plus both commands.
    ASSERT_TRUE(waitForReceived(3));
    const QStringList sent = commands();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], "p0 tsStart INSERT INTO A (ID) Values (:ID) [IID=1]");
    // Only the rollback marker is checked in the second statement's text.
    EXPECT_TRUE(sent[1].contains(" tsRollBack ")) << sent[1].toStdString();
}

// An unknown id gives EOF, BOF and a null statement instead of an error, but reading a value or
// asking for its local statement throws, each with its own message.
TEST_F(DataSourceTest, UnknownIdsAndStructuresWithoutStatements) {
    ds.setScript("ID A (ID sftInteger /key);");
    EXPECT_TRUE(ds.isEOF("Q"));
    EXPECT_TRUE(ds.isBOF("Q"));
    EXPECT_EQ(ds.sql("Q"), nullptr);
    try {
        ds.value("Q", "ID");
        ADD_FAILURE();
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("id Q not found in datasource DS"));
    }
    try {
        ds.localSQL("Q");
        ADD_FAILURE();
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("sql id (Q) inexistente em DataSource DS"));
    }
    // a declared structure is addressable at once through its local statement
    EXPECT_TRUE(ds.isEOF("a"));
    EXPECT_EQ(ds.recordCount("a"), 0);
    ds.insertRows("a");
    // Inserting into an empty structure leaves the cursor on the new row 0.
    EXPECT_EQ(ds.cursor("A"), 0);
    EXPECT_TRUE(ds.value("A", "ID").isNull());
    // reading the script again drops the local statements
    ds.setScript("ID A (ID sftInteger /key);");
    EXPECT_EQ(ds.recordCount("A"), 0);
}

}  // namespace
