// Sessions over a real loopback connection to a scripted DataServer: creation, selects with
// their row delivery, commands and transactions, sequences, semaphores and failures.
#include <gtest/gtest.h>

#include "DataClientFixture.h"
#include "SQLRowBlock.h"
#include "SessMessages.h"

using namespace SessMessages;

namespace {

// The configuration carried in every session address and request these tests check.
const QString kCFG = QStringLiteral("ZOVOZAVAZIZ");

// The structure the scripted server describes: ID integer, NOME string.
TXSQLStruct culturaStruct() {
    TXSQLStruct st;
    st.addField("ID", sftInteger, 4);
    st.addField("NOME", sftString, 30);
    return st;
}

// Fixture for sessions driven directly through the client: each notification is turned into a line
// of text in outcomes, and abortAt lets a test abort delivery at a chosen state.
class SessionTest : public DataClientFixture {
protected:
    // Creates a session and waits until the server confirmed it with ssid 40 + csid.
    TXSQLSession* readySession(const QString& op = QStringLiteral("OP")) {
        peer.expect("SESS", "CREATE", [](const TXTCPPack& request) {
            TXData in(request.data);
            const auto r = CreateRequest::read(in);
            return std::vector<TXTCPPack>{reply("SESS", "CREATE", [&](TXData& out) {
                CreateReply{r.csid, r.cfg, r.op, true, 40 + r.csid}.write(out);
            })};
        });
        // The fixture is the owner of the recording callback, so every outcome of this session
        // lands in outcomes.
        TXSQLSession* s = client.createSession(op, QString(), record(), this);
        // EXPECT rather than ASSERT because the helper returns a value; a timeout still returns
        // the session.
        EXPECT_TRUE(ScriptedPeer::waitFor([&] { return s->state() == ssReady; }));
        return s;
    }

    // A notify callback that records each outcome as text.
    TXSQLSession::NotifyCallback record() {
        // Each line is the state number, followed by the fields that matter for that state; "5
        // sel", for example, is a finished select.
        return [this](TXSQLSession* s) {
            QString line = QString::number(s->state());
            switch (s->state()) {
                case ssFetchStruct:
                    line += " " + s->statementId() + " " + QString::number(s->count());
                    break;
                case ssFetch:
                    line += QStringLiteral(" %1 %2+%3")
                                .arg(s->statementId())
                                .arg(s->start())
                                .arg(s->count());
                    break;
                case ssCommandDone:
                case ssSelectDone:
                    line += " " + s->statementId();
                    break;
                case ssCreateError:
                case ssSQLError:
                    line += " " + s->statementId() + " " + s->errorText();
                    break;
                case ssSequence:
                    line += QStringLiteral(" %1 %2.%3 %4x%5")
                                .arg(s->statementId(), s->sequenceTable(), s->sequenceField())
                                .arg(s->sequenceValue())
                                .arg(s->count());
                    break;
                case ssSequenceError:
                    line += " " + s->statementId() + " " + s->errorText();
                    break;
                case ssSemaphoreAcquired:
                case ssSemaphoreInUse:
                    line += " " + s->semaphoreName() + " " + s->semaphoreId();
                    break;
                default:
                    break;
            }
            outcomes << line;
            // The abort is requested from inside the notification itself; delivery stops only when
            // the state equals abortAt.
            if (abortAt == s->state()) s->abortFetch();
        };
    }

    // Builds a FETCHSTRUCT reply for csid 0 that announces the statement's id, its numeric id and
    // the row total, followed by the field list.
    static TXTCPPack fetchStruct(const QString& id, qint32 numericId, qint32 total) {
        return reply("SESS", "FETCHSTRUCT", [&](TXData& out) {
            FetchStructHeader{0, id, numericId, total}.write(out);
            culturaStruct().saveFieldList(out);
        });
    }

    // Rows start to start+count-1 are written, and row i holds ID i+1 and NOME "row" followed by
    // i; rowBlock(id, n, 2, 1), for example, writes one row with ID 3 and NOME row2.
    static TXTCPPack rowBlock(const QString& id, qint32 numericId, qint32 start, qint32 count) {
        return reply("SESS", "FETCH", [&](TXData& out) {
            FetchHeader{0, id, numericId}.write(out);
            SQLRowBlock::writeHeader(out, start, count);
            for (qint32 i = start; i < start + count; ++i)
                SQLRowBlock::writeRow(out, culturaStruct(),
                                      {XVariant::fromInt(i + 1),
                                       XVariant::fromString(QStringLiteral("row%1").arg(i))});
        });
    }

    // A FETCH reply with a header and no row block; the default numeric id of -1 is the one used
    // for finished commands.
    static TXTCPPack commandDone(const QString& id, qint32 numericId = -1) {
        return reply("SESS", "FETCH", [&](TXData& out) {
            FetchHeader{0, id, numericId}.write(out);
        });
    }

    QStringList outcomes;
    int abortAt = -1;
};

}  // namespace

// Slots are numbered from 0 and ssids come back as 40 + csid. Freeing slot 0 sends FREE with its
// address, and the next creation reuses the same slot and object, so the count stays at 2.
TEST_F(SessionTest, SlotsAreNumberedAndReused) {
    TXSQLSession* a = readySession();
    TXSQLSession* b = readySession();
    EXPECT_EQ(a->csid(), 0);
    EXPECT_EQ(b->csid(), 1);
    EXPECT_EQ(a->ssid(), 40);
    EXPECT_EQ(b->ssid(), 41);
    EXPECT_EQ(a->cfg(), kCFG);

    peer.expect("SESS", "FREE");
    a->freeSession();
    // Three requests: two CREATEs and the FREE.
    ASSERT_TRUE(waitForReceived(3));
    TXData freeBody = receivedBody(2);
    EXPECT_TRUE(SessionAddress::read(freeBody) == (SessionAddress{0, kCFG, 40}));
    EXPECT_FALSE(a->isActive());

    TXSQLSession* c = readySession();
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->csid(), 0);
    EXPECT_EQ(client.sessionCount(), 2);
}

// CREATE replies that name a different CFG or OP, or that report failure, each notify state 2 with
// the error text. The double space comes from the empty statement id.
TEST_F(SessionTest, CreateRepliesThatDoNotMatchAreErrorsAndOrphansAreFreed) {
    peer.expect("SESS", "CREATE");
    TXSQLSession* s = client.createSession("OP", "", record(), this);
    ASSERT_TRUE(waitForReceived(1));
    const std::vector<std::pair<CreateReply, QString>> cases = {
        {{0, "OTHER", "OP", true, 1}, "2  wrong CFG"},
        {{0, kCFG, "OTHER", true, 1}, "2  wrong OP"},
        {{0, kCFG, "OP", false, 0}, "2  can't create session"},
    };
    for (const auto& [r, expected] : cases) {
        outcomes.clear();
        // The replies are sent unprompted, one per case, and each must produce exactly one
        // outcome.
        peer.send({reply("SESS", "CREATE", [&](TXData& out) { r.write(out); })});
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !outcomes.isEmpty(); }));
        EXPECT_EQ(outcomes, QStringList{expected});
    }
    // No reply was accepted, so the session still has no ssid.
    EXPECT_EQ(s->ssid(), -1);

    // a confirmation for a slot nobody uses: the server session is ended at once
    peer.expect("SESS", "FREE");
    peer.send({reply("SESS", "CREATE", [](TXData& out) {
        CreateReply{5, kCFG, "OP", true, 99}.write(out);
    })});
    ASSERT_TRUE(waitForReceived(2));
    TXData freeBody = receivedBody(1);
    EXPECT_TRUE(SessionAddress::read(freeBody) == (SessionAddress{5, kCFG, 99}));
}

// A select runs as SELECT, then FETCHSTRUCT announcing 3 rows, then FETCH with rows 0-1, then
// FETCH with row 2. The client asks for more rows until the announced total has arrived, then
// reports the select as done.
TEST_F(SessionTest, SelectRowsArriveBlockByBlock) {
    TXSQLSession* s = readySession();
    s->currentSQL().addSelect("*");
    s->currentSQL().addFrom("CULTURA");
    s->currentSQL().setParamInteger("id", 3);
    const qint32 numericId = s->currentSQL().numericId();
    peer.expect("SESS", "SELECT", {fetchStruct("sel", numericId, 3)});
    peer.expect("SESS", "FETCH", {rowBlock("sel", numericId, 0, 2)});
    peer.expect("SESS", "FETCH", {rowBlock("sel", numericId, 2, 1)});
    s->execSelect("sel");
    // The select counts as open as soon as it is sent, before any reply.
    EXPECT_EQ(s->openSelects(), 1);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.contains("5 sel"); }));
    EXPECT_EQ(outcomes, (QStringList{"11", "4 sel 3", "3 sel 0+2", "3 sel 2+1", "5 sel"}));
    EXPECT_EQ(s->openSelects(), 0);

    TXData selectBody = receivedBody(1);
    const auto request = SelectRequest::read(selectBody);
    EXPECT_TRUE(request.session == (SessionAddress{0, kCFG, 40}));
    EXPECT_EQ(request.id, QStringLiteral("sel"));
    EXPECT_EQ(request.numericId, numericId);
    // The text built from the select and from clauses is compared exactly, trailing spaces
    // included.
    EXPECT_EQ(request.statement.sql, QStringLiteral("SELECT * FROM CULTURA    "));
    // The parameter is stored under the key "Iid", the key produced for the integer parameter id
    // set above.
    EXPECT_TRUE(request.statement.params.contains("Iid"));
    EXPECT_TRUE(selectBody.atEnd());  // the payload is the body and nothing more
    TXData fetchBody = receivedBody(2);
    EXPECT_TRUE(FetchRequest::read(fetchBody) == (FetchRequest{{0, kCFG, 40}, "sel", true}));

    TXSQL* sql = s->findSQL("sel");
    ASSERT_NE(sql, nullptr);
    // Lookup matches both the id and the numeric id, so the same id with another numeric id finds
    // nothing.
    EXPECT_EQ(s->findSQL("sel", numericId + 1), nullptr);
    EXPECT_EQ(sql->recordCount(), 3);
    EXPECT_EQ(sql->cursor(), 0);
    // Row 2 holds NOME row2, as rowBlock writes it.
    EXPECT_EQ(sql->valueAt(2, "NOME").toString(), QStringLiteral("row2"));
    // Executing the select took the current statement and left a new one with a different numeric
    // id.
    EXPECT_NE(s->currentSQL().numericId(), numericId);

    EXPECT_EQ(client.session(0)->openSelects(), 0);
    EXPECT_THROW(s->execSelect("sel"), XException);  // still open until freed
    peer.expect("SESS", "FREESQL");
    s->freeSQL(sql);
    // Five requests: CREATE, SELECT, two FETCHes and the FREESQL.
    ASSERT_TRUE(waitForReceived(5));
    TXData freeBody = receivedBody(4);
    EXPECT_TRUE(FreeSQLRequest::read(freeBody) ==
                (FreeSQLRequest{{0, kCFG, 40}, "sel", numericId}));
    EXPECT_EQ(s->findSQL("sel"), nullptr);
}

// With a total of 0 the client still sends one FETCH, and the empty block that comes back ends the
// select.
TEST_F(SessionTest, ASelectOfNoRowsIsDoneWithTheFirstBlock) {
    TXSQLSession* s = readySession();
    const qint32 numericId = s->currentSQL().numericId();
    peer.expect("SESS", "SELECT", {fetchStruct("empty", numericId, 0)});
    peer.expect("SESS", "FETCH", {rowBlock("empty", numericId, 0, 0)});
    s->execSelect("empty");
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.contains("5 empty"); }));
    EXPECT_EQ(outcomes, (QStringList{"11", "4 empty 0", "3 empty 0+0", "5 empty"}));
    EXPECT_EQ(s->findSQL("empty")->recordCount(), 0);
    EXPECT_TRUE(s->findSQL("empty")->isEOF());
    EXPECT_EQ(s->openSelects(), 0);
}

// Aborting is tried at two points. At FETCHSTRUCT no FETCH is scripted at all; at FETCH only the
// first block of 2 of the 5 rows is scripted. The session is freed at the end of each pass so the
// next pass gets slot 0 again, the csid that fetchStruct and rowBlock address.
TEST_F(SessionTest, AReceiverAbortsTheDelivery) {
    for (const int abortState : {int(ssFetchStruct), int(ssFetch)}) {
        outcomes.clear();
        abortAt = abortState;
        TXSQLSession* s = readySession();
        const qint32 numericId = s->currentSQL().numericId();
        peer.expect("SESS", "SELECT", {fetchStruct("sel", numericId, 5)});
        if (abortState == ssFetch) peer.expect("SESS", "FETCH", {rowBlock("sel", numericId, 0, 2)});
        s->execSelect("sel");
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return s->state() == ssNone; }));
        EXPECT_EQ(s->openSelects(), 0);
        // no further FETCH: the next request the server sees is the release below
        peer.clearReceived();
        peer.expect("SESS", "FREESQL");
        s->freeSQL("sel");
        ASSERT_TRUE(waitForReceived(1));
        EXPECT_EQ(receivedCommands(), QStringList{"SESS/FREESQL"});
        EXPECT_EQ(s->openSelects(), 0);
        peer.expect("SESS", "FREE");
        s->freeSession();
        // Two requests since the clear: FREESQL and FREE.
        ASSERT_TRUE(waitForReceived(2));
    }
}

// The first statement of a transaction carries tsStart, later ones tsRunning, and the commit a
// blank statement marked tsCommit. A second startTransaction raises while one is open.
TEST_F(SessionTest, TransactionMarkersTravelWithTheStatements) {
    TXSQLSession* s = readySession();
    s->startTransaction();
    EXPECT_THROW(s->startTransaction(), XException);
    for (const char* id : {"a", "b"}) {
        peer.expect("SESS", "COMMAND", {commandDone(id)});
        s->currentSQL().setSQL(QStringLiteral("UPDATE T SET X=1 WHERE ID='%1'").arg(id));
        s->execCommand(id);
    }
    peer.expect("SESS", "COMMAND", {commandDone("c")});
    s->commit("c");
    // The transaction ends at once when commit is called, before its reply arrives.
    EXPECT_FALSE(s->inTransaction());
    EXPECT_EQ(s->currentSQL().transactionStatus(), tsNone);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.size() == 4; }));
    EXPECT_EQ(outcomes, (QStringList{"11", "1 a", "1 b", "1 c"}));
    QStringList markers;
    // Bodies 1 to 3 are the three commands; body 0 is the CREATE.
    for (size_t n = 1; n <= 3; ++n) {
        TXData body = receivedBody(n);
        const auto r = CommandRequest::read(body);
        markers << r.id + ":" + SQLTransactionStatus::name(r.statement.marker) + ":" +
                       r.statement.sql;
    }
    EXPECT_EQ(markers,
              (QStringList{"a:tsStart:UPDATE T SET X=1 WHERE ID='a'",
                           "b:tsRunning:UPDATE T SET X=1 WHERE ID='b'", "c:tsCommit:     "}));
    EXPECT_FALSE(s->hasOpenRequests());  // done commands are forgotten
    // Both raise because no transaction is open any more.
    EXPECT_THROW(s->commit("d"), XException);
    EXPECT_THROW(s->rollback(), XException);
}

// A commit with nothing sent notifies at once and sends no COMMAND. The semaphore release shows
// this: it is the next request the server sees after the CREATE.
TEST_F(SessionTest, CommitWithNothingSentReportsAtOnceAndSendsNothing) {
    TXSQLSession* s = readySession();
    s->startTransaction();
    s->commit("empty");
    EXPECT_EQ(outcomes, (QStringList{"11", "1 empty"}));
    EXPECT_EQ(s->currentSQL().transactionStatus(), tsNone);
    peer.expect("SESS", "SEMAPHORERELEASE");
    s->semaphoreRelease("SMF_PRJ", "12");
    ASSERT_TRUE(waitForReceived(2));
    EXPECT_EQ(receivedCommands(), (QStringList{"SESS/CREATE", "SESS/SEMAPHORERELEASE"}));
}

// A rollback after statements sends a COMMAND marked tsRollBack, with blank SQL and no parameters,
// so the half-composed current statement is dropped. Its reply is handled without notifying
// anyone.
TEST_F(SessionTest, RollbackAfterStatementsEndsTheServerTransactionQuietly) {
    TXSQLSession* s = readySession();
    s->startTransaction();
    peer.expect("SESS", "COMMAND", {commandDone("a")});
    s->currentSQL().setSQL("DELETE FROM T");
    s->execCommand("a");
    s->currentSQL().setSQL("half composed");
    s->currentSQL().setParamInteger("x", 1);
    // The handler echoes whatever id the rollback was sent with, since the test does not know that
    // id.
    peer.expect("SESS", "COMMAND", [](const TXTCPPack& request) {
        TXData in(request.data);
        return std::vector<TXTCPPack>{commandDone(CommandRequest::read(in).id)};
    });
    s->rollback();
    EXPECT_FALSE(s->inTransaction());
    // Three requests: CREATE, command a and the rollback.
    ASSERT_TRUE(waitForReceived(3));
    TXData body = receivedBody(2);
    const auto r = CommandRequest::read(body);
    EXPECT_EQ(r.statement.marker, tsRollBack);
    EXPECT_EQ(r.statement.sql, QStringLiteral("     "));
    EXPECT_EQ(r.statement.params.count(), 0);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return !s->hasOpenRequests(); }));
    EXPECT_EQ(outcomes, (QStringList{"11", "1 a"}));  // the rollback's own reply is not reported
    EXPECT_EQ(s->currentSQL().transactionStatus(), tsNone);
}

// An SQL error on a select notifies state 10 with the id and the error text, then removes the
// statement, so it is no longer open and its id can be used again.
TEST_F(SessionTest, SQLErrorsReportAndFreeTheStatement) {
    TXSQLSession* s = readySession();
    const qint32 numericId = s->currentSQL().numericId();
    peer.expect("SESS", "SELECT", {reply("SESS", "SQLERROR", [](TXData& out) {
                    SQLErrorReply{0, "sel", "ROLLBACK"}.write(out);
                })});
    s->execSelect("sel");
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(outcomes.last(), QStringLiteral("10 sel ROLLBACK"));
    EXPECT_EQ(s->findSQL("sel", numericId), nullptr);
    EXPECT_EQ(s->openSelects(), 0);
    peer.expect("SESS", "COMMAND");
    s->execCommand("sel");  // the id is free again
    // Three requests: CREATE, the failed SELECT and the new COMMAND.
    ASSERT_TRUE(waitForReceived(3));
}

// All replies are scripted up front, in the order the requests go out. A second request with an id
// whose sequence is still pending raises; freeSequence gets no reply and notifies nothing.
TEST_F(SessionTest, SequencesAndSemaphores) {
    TXSQLSession* s = readySession();
    peer.expect("SESS", "SEQUENCE", {reply("SESS", "SEQUENCE", [](TXData& out) {
                    SequenceReply{0, "seq", "CULTURA", "ID", 1000, 5}.write(out);
                })});
    peer.expect("SESS", "SEQUENCE", {reply("SESS", "SEQUENCEERROR", [](TXData& out) {
                    SequenceErrorReply{0, "seq2", "X", "ID", "no generator"}.write(out);
                })});
    peer.expect("SESS", "SEMAPHOREACQUIRE", {reply("SESS", "SEMAPHOREACQUIRED", [](TXData& out) {
                    SemaphoreReply{0, "SMF_PRJ", "", "12"}.write(out);
                })});
    peer.expect("SESS", "SEMAPHOREACQUIRE", {reply("SESS", "SEMAPHOREINUSE", [](TXData& out) {
                    SemaphoreReply{0, "SMF_PRJ", "", "13"}.write(out);
                })});
    peer.expect("SESS", "FREESEQUENCE");
    s->requestSequence("seq", "CULTURA", "ID", 5);
    EXPECT_THROW(s->requestSequence("seq", "CULTURA", "ID", 5), XException);
    s->requestSequence("seq2", "X", "ID", 1);
    s->semaphoreAcquire("SMF_PRJ", "", "12", true, false);
    s->semaphoreAcquire("SMF_PRJ", "", "13", false, false);
    s->freeSequence("CULTURA", "ID", 1004, 1);
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.size() == 5; }));
    EXPECT_EQ(outcomes, (QStringList{"11", "6 seq CULTURA.ID 1000x5", "7 seq2 no generator",
                                     "8 SMF_PRJ 12", "9 SMF_PRJ 13"}));
    // Six requests: CREATE, two SEQUENCE, two SEMAPHOREACQUIRE and FREESEQUENCE, so body 3 is the
    // first acquire and body 5 is the release of the sequence.
    ASSERT_TRUE(waitForReceived(6));
    TXData acquire = receivedBody(3);
    EXPECT_TRUE(SemaphoreAcquireRequest::read(acquire) ==
                (SemaphoreAcquireRequest{{0, kCFG, 40}, "SMF_PRJ", "", "12", true, false}));
    TXData freeSeq = receivedBody(5);
    // The FREESEQUENCE request carries only the cfg, with no csid or ssid.
    EXPECT_TRUE(FreeSequenceRequest::read(freeSeq) ==
                (FreeSequenceRequest{kCFG, "CULTURA", "ID", 1004, 1}));
    EXPECT_FALSE(s->hasOpenRequests());
}

// Malformed or mismatched replies raise inside the receive handler and are only logged; the
// connection stays up. The cases are a truncated FETCHSTRUCT, an unknown csid, a sequence reply
// for an unknown id, a sequence error naming the pending select, a semaphore reply for an unknown
// csid and a CREATE too short to read.
TEST_F(SessionTest, BadRepliesRaiseInsideTheReceiveHandlerAndTheClientGoesOn) {
    TXSQLSession* s = readySession();
    const qint32 numericId = s->currentSQL().numericId();
    peer.expect("SESS", "SELECT");
    s->execSelect("sel");
    ASSERT_TRUE(waitForReceived(2));
    // The valid reply is built first; the first case is a copy of it with its last two bytes cut
    // off.
    const TXTCPPack full = fetchStruct("sel", numericId, 2);
    const std::vector<std::pair<TXTCPPack, QString>> cases = {
        {ScriptedPeer::pack("SESS", "FETCHSTRUCT", full.data.left(full.data.size() - 2)),
         "Get error - bigger than pack"},
        {reply("SESS", "FETCHSTRUCT",
               [](TXData& out) {
                   FetchStructHeader{9, "sel", 0, 1}.write(out);
               }),
         "csid não encontrado para sel"},
        {reply("SESS", "SEQUENCE",
               [](TXData& out) { SequenceReply{0, "nope", "T", "F", 1, 1}.write(out); }),
         "sql nope não encontrado"},
        {reply("SESS", "SEQUENCEERROR",
               [](TXData& out) {
                   SequenceErrorReply{0, "sel", "T", "F", "e"}.write(out);
               }),
         "id sel: object isn't nil"},
        {reply("SESS", "SEMAPHOREACQUIRED",
               [](TXData& out) {
                   SemaphoreReply{3, "S", "", "1"}.write(out);
               }),
         "csid não encontrado"},
        {ScriptedPeer::pack("SESS", "CREATE", QByteArray(3, 'x')), "Get error - bigger than pack"},
    };
    for (const auto& [bad, message] : cases) {
        peer.send({bad});
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return tcpLog().contains(message); }))
            << message.toStdString();
    }
    // the connection and the session still work
    peer.send({full});
    // The valid FETCHSTRUCT still reaches the pending select, which reports its total of 2.
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return outcomes.contains("4 sel 2"); }));
    EXPECT_TRUE(pack.isActive());
}

// Four unknown replies are sent but only three boxes appear; UNKNOWNSQLID shows none.
TEST_F(SessionTest, UnknownRepliesShowTheirBoxes) {
    readySession();
    peer.send({ScriptedPeer::pack("SESS", "UNKNOWNCFG"),
               reply("SESS", "UNKNOWNOP",
                     [](TXData& out) {
                         UnknownOPReply{0, "XOP"}.write(out);
                     }),
               ScriptedPeer::pack("SESS", "UNKNOWNSESS"),
               ScriptedPeer::pack("SESS", "UNKNOWNSQLID")});
    ASSERT_TRUE(ScriptedPeer::waitFor([&] { return boxes.size() == 3; }));
    EXPECT_EQ(boxes, (QStringList{"unknown cfg", "unknown op: XOP", "unknown sess"}));
}

// Callbacks run newest first, so B runs before A. B removes A during the same round, and A is then
// skipped. The recording callback from readySession was added first and still runs, last.
TEST_F(SessionTest, NotifyCallsTheNewestFirstAndSkipsRemovedEntries) {
    TXSQLSession* s = readySession();
    QStringList calls;
    int ownerA = 0, ownerB = 0;
    s->addNotify([&](TXSQLSession*) { calls << "A"; }, &ownerA);
    s->addNotify(
        [&](TXSQLSession* self) {
            calls << "B";
            self->removeNotify(&ownerA);
        },
        &ownerB);
    s->startTransaction();
    s->commit("x");
    EXPECT_EQ(calls, QStringList{"B"});
    EXPECT_EQ(outcomes.last(), QStringLiteral("1 x"));
}

// Freeing a session with a select waiting for rows and an open transaction sends a rollback
// COMMAND, a FREESQL for the select and a FREE, then clears the session's local state.
TEST_F(SessionTest, FreeSessionRollsBackAndFreesEverything) {
    TXSQLSession* s = readySession();
    const qint32 numericId = s->currentSQL().numericId();
    peer.expect("SESS", "SELECT", {fetchStruct("sel", numericId, 1)});
    peer.expect("SESS", "FETCH");  // the rows never come
    s->execSelect("sel");
    ASSERT_TRUE(waitForReceived(3));
    s->startTransaction();
    peer.expect("SESS", "COMMAND");
    s->execCommand("cmd");
    peer.expect("SESS", "COMMAND");  // rollback
    peer.expect("SESS", "FREESQL");
    peer.expect("SESS", "FREE");
    s->freeSession();
    ASSERT_TRUE(waitForReceived(7));
    // The first three requests are CREATE, SELECT and FETCH; the rest is the cleanup.
    EXPECT_EQ(receivedCommands().mid(3),
              (QStringList{"SESS/COMMAND", "SESS/COMMAND", "SESS/FREESQL", "SESS/FREE"}));
    EXPECT_FALSE(s->isActive());
    EXPECT_FALSE(s->inTransaction());
    EXPECT_FALSE(s->hasOpenRequests());
    EXPECT_EQ(s->openSelects(), 0);
    // late replies for the freed slot are ignored
    const int before = outcomes.size();
    // Late replies aimed at the freed session must leave outcomes unchanged; the new CREATE gives
    // the wait an eighth request to count.
    peer.send({commandDone("cmd"), rowBlock("sel", numericId, 0, 1)});
    peer.expect("SESS", "CREATE");
    client.createSession("OP2", "", {}, this);
    ASSERT_TRUE(waitForReceived(8));
    EXPECT_EQ(outcomes.size(), before);
}

// With the connection down, each request raises the not-active message before anything is queued;
// freeing the session still succeeds without raising, even inside a transaction.
TEST_F(SessionTest, WithoutAConnectionRequestsRaiseAndFreeingIsQuiet) {
    TXSQLSession* s = readySession();
    s->startTransaction();
    pack.deactivate();
    const QString notActive = QStringLiteral("TXDataClient error: Connection not active");
    for (const auto& request : std::vector<std::function<void()>>{
             [&] { client.createSession("OP", "", {}, nullptr); },
             [&] { s->execSelect("x"); },
             [&] { s->requestSequence("y", "T", "F", 1); },
             [&] { client.checkCFG("pw", ""); },
         }) {
        try {
            request();
            ADD_FAILURE() << "no error";
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), notActive);
        }
    }
    // The failed requests left nothing open.
    EXPECT_FALSE(s->hasOpenRequests());
    s->freeSession();
    EXPECT_FALSE(s->isActive());
    EXPECT_FALSE(s->inTransaction());
}
