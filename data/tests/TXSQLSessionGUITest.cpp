// The session component against a scripted DataServer: the guard before the session exists,
// automatic ids, waiting notify registrations and the events of each outcome.
#include <gtest/gtest.h>

#include "DataClientFixture.h"
#include "SQLRowBlock.h"
#include "SessMessages.h"
#include "TXSQLSessionGUI.h"

using namespace SessMessages;

namespace {

// Fixture for the component tests: it adds helpers that bring a component to ready state through
// the fixture's client and scripted peer, and that read back the statement ids the peer received.
class SessionGUITest : public DataClientFixture {
protected:
    // The server confirms every CREATE with ssid 40 + csid.
    void expectCreate() {
        // The handler parses each CREATE and echoes its csid, cfg and op, so the reply matches
        // what the session asked for; the true field marks success, and csid 1, for example, gets
        // ssid 41.
        peer.expect("SESS", "CREATE", [](const TXTCPPack& request) {
            TXData in(request.data);
            const auto r = CreateRequest::read(in);
            return std::vector<TXTCPPack>{reply("SESS", "CREATE", [&](TXData& out) {
                CreateReply{r.csid, r.cfg, r.op, true, 40 + r.csid}.write(out);
            })};
        });
    }

    // The order matters: setDC picks the client before loaded() sends the CREATE, and the reply is
    // scripted before the request goes out. The ASSERT only ends this helper, so callers go on
    // even when the wait timed out.
    void makeReady(TXSQLSessionGUI& gui) {
        gui.setDC(&client);
        expectCreate();
        gui.loaded();
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.isReady(); }));
    }

    // The statement ids of the received SELECT and COMMAND requests, in order.
    QStringList sentIds() const {
        QStringList ids;
        // Every received pack is scanned; CREATE and any other command are skipped, and the S: or
        // C: prefix keeps selects and commands apart in one ordered list.
        for (const TXTCPPack& p : peer.received()) {
            TXData in(p.data);
            if (p.command == "SELECT") ids << "S:" + SelectRequest::read(in).id;
            if (p.command == "COMMAND") ids << "C:" + CommandRequest::read(in).id;
        }
        return ids;
    }
};

// Each listed operation, including plain reads such as currentSQL and openSelects, must raise the
// same message while the component has no session.
TEST_F(SessionGUITest, OperationsWithoutSessionRaise) {
    // This component is never given a data client and never loaded, so no session is ever created
    // for it.
    TXSQLSessionGUI gui("Session");
    const std::vector<std::function<void()>> operations = {
        [&] { gui.currentSQL(); },
        [&] { gui.startTransaction(); },
        [&] { gui.commit("c"); },
        [&] { gui.rollback(); },
        [&] { gui.execCommand("c"); },
        [&] { gui.execSelect("s"); },
        [&] { gui.requestSequence("q", "T", "ID", 1); },
        [&] { gui.freeSequence("T", "ID", 5, 1); },
        [&] { gui.semaphoreAcquire("SMF_PRJ", "", "1", true, false); },
        [&] { gui.semaphoreRelease("SMF_PRJ", "1"); },
        [&] { gui.findSQL("s"); },
        [&] { gui.freeSQL("s"); },
        [&] { gui.openSelects(); },
    };
    // The index is streamed with each failure so the failing operation can be identified;
    // ADD_FAILURE is reached only when the call returned normally.
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " did not raise";
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Sessão não inicializada")) << i;
        }
    }
    EXPECT_FALSE(gui.isReady());
    EXPECT_EQ(gui.autoIdCounter(), 0);  // a refused request takes no automatic id
}

// Empty ids take prefix plus counter: the two selects get x0 and x1, the named command leaves the
// counter at 2, and after the prefix becomes "y." the next empty id is y.2. The counter is not
// reset when the prefix changes, and it ends at 3.
TEST_F(SessionGUITest, EmptyIdsTakeThePrefixAndCounter) {
    TXSQLSessionGUI gui;
    makeReady(gui);
    gui.setAutoIdPrefix("x");
    for (int i = 0; i < 2; ++i) {
        peer.expect("SESS", "SELECT");
        // The SQL is set again on each pass because executing a statement leaves a new current
        // statement in its place.
        gui.currentSQL().setSQL("SELECT 1 FROM RDB$DATABASE");
        gui.execSelect();
    }
    peer.expect("SESS", "COMMAND");
    gui.execCommand("named");
    gui.setAutoIdPrefix("y.");
    peer.expect("SESS", "COMMAND");
    // A null QString counts as an empty id, so it takes an automatic id.
    gui.execCommand(QString());
    // Five requests in all: the CREATE plus the four statements.
    ASSERT_TRUE(waitForReceived(5));
    EXPECT_EQ(sentIds(), (QStringList{"S:x0", "S:x1", "C:named", "C:y.2"}));
    EXPECT_EQ(gui.autoIdCounter(), 3);
}

// A commit with no statements sent takes the automatic id orbw.saving0, because no id was given
// and the counter is still 0.
TEST_F(SessionGUITest, CommitWithoutStatementsReportsTheAutomaticId) {
    TXSQLSessionGUI gui;
    QStringList commands;
    gui.OnCommand = [&](TXSQLSessionGUI* sender, const QString& pid) {
        EXPECT_EQ(sender, &gui);
        commands << pid;
    };
    makeReady(gui);
    gui.setAutoIdPrefix("orbw.saving");
    gui.startTransaction();
    gui.commit();
    // No wait is needed because a commit with nothing sent reports at once, inside commit().
    EXPECT_EQ(commands, QStringList{"orbw.saving0"});
}

// Registrations made before the session exists wait and join it once it is created. The one
// removed while still waiting is never called, so only owner1's callback sees the ready state,
// shown as 11.
TEST_F(SessionGUITest, WaitingRegistrationsJoinTheSession) {
    TXSQLSessionGUI gui;
    QStringList calls;
    int owner1 = 0, owner2 = 0;
    gui.addNotify([&](TXSQLSession* s) { calls << "1:" + QString::number(s->state()); }, &owner1);
    gui.addNotify([&](TXSQLSession* s) { calls << "2:" + QString::number(s->state()); }, &owner2);
    gui.removeNotify(&owner2);
    makeReady(gui);
    EXPECT_EQ(calls, QStringList{"1:11"});
    gui.removeNotify(&owner1);  // now removed from the session itself
    // A FETCH reply with numeric id -1 is the same reply the other file's commandDone builds for a
    // finished command.
    peer.expect("SESS", "COMMAND", {reply("SESS", "FETCH", [](TXData& out) {
                    FetchHeader{0, "c", -1}.write(out);
                })});
    gui.execCommand("c");
    // The wait lets the command's reply be handled before calls is checked; without it the check
    // could pass before any notification had a chance to run.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !gui.session()->hasOpenRequests(); }));
    EXPECT_EQ(calls, QStringList{"1:11"});
}

// Each session outcome has its own component event. Events are recorded in the order the replies
// are handled, which here follows the order the requests are sent.
TEST_F(SessionGUITest, OutcomesRaiseTheirEvents) {
    TXSQLSessionGUI gui;
    QStringList events;
    gui.OnReady = [&](TXSQLSessionGUI*) { events << "ready"; };
    // pcount is the row total announced in FETCHSTRUCT, 1 here, and the last number is the
    // structure's field count, also 1.
    gui.OnFetchStruct = [&](TXSQLSessionGUI*, const QString& pid, TXSQL* psql, int pcount, bool&) {
        events << QStringLiteral("struct %1 %2 %3")
                      .arg(pid)
                      .arg(pcount)
                      .arg(psql->structure().fieldCount());
    };
    gui.OnFetch = [&](TXSQLSessionGUI*, const QString& pid, TXSQL* psql, int pstart, int pcount,
                      bool&) {
        events << QStringLiteral("fetch %1 %2+%3 %4")
                      .arg(pid)
                      .arg(pstart)
                      .arg(pcount)
                      .arg(psql->valueAt(0, "ID").toInt());
    };
    gui.OnSelect = [&](TXSQLSessionGUI*, const QString& pid, TXSQL* psql) {
        events << QStringLiteral("select %1 %2").arg(pid).arg(psql->recordCount());
    };
    gui.OnSQLError = [&](TXSQLSessionGUI*, const QString& pid, const QString& perror) {
        events << "error " + pid + " " + perror;
    };
    gui.OnSequence = [&](TXSQLSessionGUI*, const QString& pid, const QString& ptable,
                         const QString& pfield, qint64 value, int qtd) {
        events << QStringLiteral("seq %1 %2.%3 %4x%5").arg(pid, ptable, pfield).arg(value).arg(qtd);
    };
    gui.OnSequenceError = [&](TXSQLSessionGUI*, const QString& pid, const QString&, const QString&,
                              const QString& perror) {
        events << "seqerror " + pid + " " + perror;
    };
    gui.OnSemaphoreAcquired = [&](TXSQLSessionGUI*, const QString& smf, const QString&,
                                  const QString& smfid) { events << "acquired " + smf + smfid; };
    gui.OnSemaphoreInUse = [&](TXSQLSessionGUI*, const QString& smf, const QString&,
                               const QString& smfid) { events << "inuse " + smf + smfid; };
    makeReady(gui);

    TXSQLStruct st;
    st.addField("ID", sftInteger, 4);
    peer.expect("SESS", "SELECT", {reply("SESS", "FETCHSTRUCT", [&](TXData& out) {
                    FetchStructHeader{0, "sel", 0, 1}.write(out);
                    st.saveFieldList(out);
                })});
    peer.expect("SESS", "FETCH", {reply("SESS", "FETCH", [&](TXData& out) {
                    FetchHeader{0, "sel", 0}.write(out);
                    // The block starts at row 0 and holds one row, whose ID 77 is what OnFetch
                    // reads back.
                    SQLRowBlock::writeHeader(out, 0, 1);
                    SQLRowBlock::writeRow(out, st, {XVariant::fromInt(77)});
                })});
    gui.execSelect("sel");
    // Waiting until the select closes puts its four events before those of the requests sent next.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.openSelects() == 0; }));
    peer.expect("SESS", "COMMAND", {reply("SESS", "SQLERROR", [](TXData& out) {
                    SQLErrorReply{0, "bad", "ROLLBACK"}.write(out);
                })});
    gui.execCommand("bad");
    peer.expect("SESS", "SEQUENCE", {reply("SESS", "SEQUENCE", [](TXData& out) {
                    SequenceReply{0, "q", "CULTURA", "ID", 1000, 2}.write(out);
                })});
    gui.requestSequence("q", "CULTURA", "ID", 2);
    peer.expect("SESS", "SEQUENCE", {reply("SESS", "SEQUENCEERROR", [](TXData& out) {
                    SequenceErrorReply{0, "q2", "X", "ID", "no generator"}.write(out);
                })});
    gui.requestSequence("q2", "X", "ID", 1);
    peer.expect("SESS", "SEMAPHOREACQUIRE", {reply("SESS", "SEMAPHOREACQUIRED", [](TXData& out) {
                    SemaphoreReply{0, "SMF_PRJ", "", "9"}.write(out);
                })});
    gui.semaphoreAcquire("SMF_PRJ", "", "9", true, false);
    peer.expect("SESS", "SEMAPHOREACQUIRE", {reply("SESS", "SEMAPHOREINUSE", [](TXData& out) {
                    SemaphoreReply{0, "SMF_PRJ", "", "10"}.write(out);
                })});
    gui.semaphoreAcquire("SMF_PRJ", "", "10", false, false);
    // Nine events: ready, three for the select, then one each for the error, the two sequence
    // replies and the two semaphore replies.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return events.size() == 9; }))
        << events.join("|").toStdString();
    EXPECT_EQ(events,
              (QStringList{"ready", "struct sel 1 1", "fetch sel 0+1 77", "select sel 1",
                           "error bad ROLLBACK", "seq q CULTURA.ID 1000x2",
                           "seqerror q2 no generator", "acquired SMF_PRJ9", "inuse SMF_PRJ10"}));
}

// Setting abort in OnFetchStruct stops the delivery: no FETCH is sent, and the session returns to
// ssNone.
TEST_F(SessionGUITest, AbortFetchStopsTheDelivery) {
    TXSQLSessionGUI gui;
    gui.OnFetchStruct = [&](TXSQLSessionGUI*, const QString&, TXSQL*, int, bool& abort) {
        abort = true;
    };
    makeReady(gui);
    TXSQLStruct st;
    st.addField("ID", sftInteger, 4);
    peer.expect("SESS", "SELECT", {reply("SESS", "FETCHSTRUCT", [&](TXData& out) {
                    FetchStructHeader{0, "sel", 0, 3}.write(out);
                    st.saveFieldList(out);
                })});
    gui.execSelect("sel");
    // The record count is the total of 3 announced in FETCHSTRUCT, although no rows were ever
    // delivered.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.findSQL("sel")->recordCount() == 3; }));
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return gui.openSelects() == 0; }));
    EXPECT_EQ(gui.session()->state(), ssNone);
    // no FETCH followed: the next request the server sees is this one
    peer.expect("SESS", "FREESQL");
    gui.freeSQL("sel");
    ASSERT_TRUE(waitForReceived(3));
    // Only three requests arrive, so no FETCH was sent between the SELECT and the FREESQL.
    EXPECT_EQ(receivedCommands(), (QStringList{"SESS/CREATE", "SESS/SELECT", "SESS/FREESQL"}));
}

// Each component creates its own session: csids are given in the order the components become
// ready, 0 then 1, and destroying a component sends FREE for its own session only.
TEST_F(SessionGUITest, EachComponentOpensItsOwnSessionAndEndsIt) {
    auto first = std::make_unique<TXSQLSessionGUI>();
    TXSQLSessionGUI second;
    makeReady(*first);
    makeReady(second);
    // Changing the OP after creation does not show in the FREE, because the session address holds
    // only csid, cfg and ssid.
    first->setOP("geral");
    EXPECT_NE(first->session(), second.session());
    EXPECT_EQ(first->session()->csid(), 0);
    EXPECT_EQ(second.session()->csid(), 1);
    peer.expect("SESS", "FREE");
    // Destroying the component is what sends its session's FREE.
    first.reset();
    ASSERT_TRUE(waitForReceived(3));
    // Body 2 is the FREE, after the two CREATEs.
    TXData body = receivedBody(2);
    // The ssid is 40 + csid 0, as scripted by expectCreate.
    EXPECT_EQ(SessionAddress::read(body), (SessionAddress{0, "ZOVOZAVAZIZ", 40}));
}

// A component with no data client of its own uses TXDataClient::defaultClient(), which the fixture
// has set to its client. The CFG and OP set before loaded() travel in the CREATE.
TEST_F(SessionGUITest, TheDefaultDataClientServesComponentsWithoutOne) {
    ASSERT_EQ(TXDataClient::defaultClient(), &client);
    TXSQLSessionGUI gui;
    gui.setOP("geral");
    gui.setCFG("OUTRA");
    // No reply is scripted, so the session is never confirmed; the test checks only the request
    // and the client the session uses.
    peer.expect("SESS", "CREATE");
    gui.loaded();
    ASSERT_TRUE(waitForReceived(1));
    TXData body = receivedBody(0);
    EXPECT_EQ(CreateRequest::read(body), (CreateRequest{0, "OUTRA", "geral"}));
    EXPECT_EQ(gui.session()->dataClient(), &client);
}

}  // namespace
