#pragma once
// Bodies of the "SESS" service (remote SQL sessions), shared by the client and the
// DataServer. Each struct writes and reads one body in the TXData encoding; reading a short
// or damaged body raises the TXData read errors (or the statement body's errors).
// "FETCHSTRUCT" and "FETCH" replies begin with a header struct here and continue with a
// field list (TXSQLStruct) or a row block (SQLRowBlock).

#include <QString>

#include "SQLStatementBody.h"

class TXData;

namespace SessMessages {

inline const QString kService = QStringLiteral("SESS");
// Requests.
inline const QString kCreate = QStringLiteral("CREATE");  // also a reply
inline const QString kFree = QStringLiteral("FREE");
inline const QString kCommand = QStringLiteral("COMMAND");
inline const QString kSelect = QStringLiteral("SELECT");
inline const QString kFetch = QStringLiteral("FETCH");  // also a reply
inline const QString kFreeSQL = QStringLiteral("FREESQL");
inline const QString kSequence = QStringLiteral("SEQUENCE");  // also a reply
inline const QString kFreeSequence = QStringLiteral("FREESEQUENCE");
inline const QString kSemaphoreAcquire = QStringLiteral("SEMAPHOREACQUIRE");
inline const QString kSemaphoreRelease = QStringLiteral("SEMAPHORERELEASE");
// Replies.
inline const QString kFetchStruct = QStringLiteral("FETCHSTRUCT");
inline const QString kSQLError = QStringLiteral("SQLERROR");
inline const QString kSequenceError = QStringLiteral("SEQUENCEERROR");
inline const QString kSemaphoreAcquired = QStringLiteral("SEMAPHOREACQUIRED");
inline const QString kSemaphoreInUse = QStringLiteral("SEMAPHOREINUSE");
inline const QString kUnknownCFG = QStringLiteral("UNKNOWNCFG");
inline const QString kUnknownOP = QStringLiteral("UNKNOWNOP");
inline const QString kUnknownSess = QStringLiteral("UNKNOWNSESS");
inline const QString kUnknownSQLID = QStringLiteral("UNKNOWNSQLID");

// The three fields that open most requests: client session index, configuration and server
// session id. Alone, it is the body of "FREE".
struct SessionAddress {
    qint32 csid = -1;
    QString cfg;
    qint32 ssid = -1;

    void write(TXData& out) const;
    static SessionAddress read(TXData& in);
    bool operator==(const SessionAddress&) const = default;
};

// ---- Requests.

struct CreateRequest {
    qint32 csid = -1;
    QString cfg;
    QString op;

    void write(TXData& out) const;
    static CreateRequest read(TXData& in);
    bool operator==(const CreateRequest&) const = default;
};

struct CommandRequest {
    SessionAddress session;
    QString id;
    SQLStatementBody statement;

    void write(TXData& out) const;
    static CommandRequest read(TXData& in);
    bool operator==(const CommandRequest&) const = default;
};

struct SelectRequest {
    SessionAddress session;
    QString id;
    qint32 numericId = -1;
    SQLStatementBody statement;

    void write(TXData& out) const;
    static SelectRequest read(TXData& in);
    bool operator==(const SelectRequest&) const = default;
};

// "FETCH" request: asks for the next row block of a select.
struct FetchRequest {
    SessionAddress session;
    QString id;
    bool more = true;

    void write(TXData& out) const;
    static FetchRequest read(TXData& in);
    bool operator==(const FetchRequest&) const = default;
};

struct FreeSQLRequest {
    SessionAddress session;
    QString id;
    qint32 numericId = -1;

    void write(TXData& out) const;
    static FreeSQLRequest read(TXData& in);
    bool operator==(const FreeSQLRequest&) const = default;
};

struct SequenceRequest {
    SessionAddress session;
    QString id;
    QString table;
    QString field;
    qint32 quantity = 0;

    void write(TXData& out) const;
    static SequenceRequest read(TXData& in);
    bool operator==(const SequenceRequest&) const = default;
};

// "FREESEQUENCE": gives back values of a sequence that were not used.
struct FreeSequenceRequest {
    QString cfg;
    QString table;
    QString field;
    qint64 value = 0;
    qint32 quantity = 0;

    void write(TXData& out) const;
    static FreeSequenceRequest read(TXData& in);
    bool operator==(const FreeSequenceRequest&) const = default;
};

struct SemaphoreAcquireRequest {
    SessionAddress session;
    QString name;
    QString data;
    QString semaphoreId;
    bool firstFlag = false;
    bool secondFlag = false;

    void write(TXData& out) const;
    static SemaphoreAcquireRequest read(TXData& in);
    bool operator==(const SemaphoreAcquireRequest&) const = default;
};

struct SemaphoreReleaseRequest {
    SessionAddress session;
    QString name;
    QString semaphoreId;

    void write(TXData& out) const;
    static SemaphoreReleaseRequest read(TXData& in);
    bool operator==(const SemaphoreReleaseRequest&) const = default;
};

// ---- Replies.

// "CREATE" reply: the server session id follows only when ok.
struct CreateReply {
    qint32 csid = -1;
    QString cfg;
    QString op;
    bool ok = false;
    qint32 ssid = -1;

    void write(TXData& out) const;
    static CreateReply read(TXData& in);
    bool operator==(const CreateReply&) const = default;
};

// Start of "FETCHSTRUCT"; the field list follows.
struct FetchStructHeader {
    qint32 csid = -1;
    QString id;
    qint32 numericId = -1;
    qint32 totalCount = 0;

    void write(TXData& out) const;
    static FetchStructHeader read(TXData& in);
    bool operator==(const FetchStructHeader&) const = default;
};

// Start of "FETCH"; for a select a row block follows, for a command nothing.
struct FetchHeader {
    qint32 csid = -1;
    QString id;
    qint32 numericId = -1;

    void write(TXData& out) const;
    static FetchHeader read(TXData& in);
    bool operator==(const FetchHeader&) const = default;
};

struct SQLErrorReply {
    qint32 csid = -1;
    QString id;
    QString error;

    void write(TXData& out) const;
    static SQLErrorReply read(TXData& in);
    bool operator==(const SQLErrorReply&) const = default;
};

struct SequenceReply {
    qint32 csid = -1;
    QString id;
    QString table;
    QString field;
    qint64 firstValue = 0;
    qint32 quantity = 0;

    void write(TXData& out) const;
    static SequenceReply read(TXData& in);
    bool operator==(const SequenceReply&) const = default;
};

struct SequenceErrorReply {
    qint32 csid = -1;
    QString id;
    QString table;
    QString field;
    QString error;

    void write(TXData& out) const;
    static SequenceErrorReply read(TXData& in);
    bool operator==(const SequenceErrorReply&) const = default;
};

// "SEMAPHOREACQUIRED" and "SEMAPHOREINUSE".
struct SemaphoreReply {
    qint32 csid = -1;
    QString name;
    QString data;
    QString semaphoreId;

    void write(TXData& out) const;
    static SemaphoreReply read(TXData& in);
    bool operator==(const SemaphoreReply&) const = default;
};

// "UNKNOWNOP": an integer the client does not use, then the operation name.
struct UnknownOPReply {
    qint32 unused = 0;
    QString op;

    void write(TXData& out) const;
    static UnknownOPReply read(TXData& in);
    bool operator==(const UnknownOPReply&) const = default;
};

}  // namespace SessMessages
