#pragma once
// Where write-back sends its statements: the session component of a frame. Write-back
// composes each statement in the sink's current statement and sends it as a command under
// an automatic id.

#include <QString>

class TXSQL;

class TXSQLCommandSink {
public:
    virtual ~TXSQLCommandSink() = default;
    // The statement being composed; after each command a fresh one takes its place.
    virtual TXSQL& currentSQL() = 0;
    // Sends the current statement as a command; an empty id asks for the automatic id.
    virtual void execCommand(const QString& id) = 0;
};
