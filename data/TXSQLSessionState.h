#pragma once
// Outcome codes of a session: the state a session is left in by its last outcome, which its
// notify callbacks read together with the outcome's fields.

enum TXSQLSessionState {
    ssNone = 0,               // nothing yet, or a fetch aborted by a receiver
    ssCommandDone = 1,        // statement id
    ssCreateError = 2,        // error text
    ssFetch = 3,              // statement id, start, count
    ssFetchStruct = 4,        // statement id, count
    ssSelectDone = 5,         // statement id
    ssSequence = 6,           // request id, table, field, first value, quantity (count)
    ssSequenceError = 7,      // request id, table, field, error text
    ssSemaphoreAcquired = 8,  // semaphore name, data, id
    ssSemaphoreInUse = 9,     // semaphore name, data, id
    ssSQLError = 10,          // statement id, error text
    ssReady = 11,
};
