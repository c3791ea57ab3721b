#pragma once
// Key values handed out with "SEQUENCE" for one configuration. A block of values for a
// table and field is unique across all clients: new blocks start above both the largest
// value in the table (MAX of the field) and every value handed out before, and the next
// free value is stored in DS_SEQUENCE before the block is handed out, so a restart never
// hands it out again. Values given back with "FREESEQUENCE" are handed out again, unless
// a row has taken one of them meanwhile; only the connection that received values can
// give them back, and only while it is connected (afterwards they count as used), so a
// confused or hostile client cannot make the server hand out values that another client
// holds. Thread-safe: blocks are handed out one at a time per configuration.

#include <QMutex>
#include <QString>
#include <map>
#include <utility>
#include <vector>

class FbAttachment;

class DsSequenceAllocator {
public:
    // Largest block one request may take or give back.
    static constexpr qint32 kMaxQuantity = 1000000;

    // First value of a block of quantity values of table.field. Raises XException for bad
    // names or quantities and FbError when the database refuses.
    qint64 allocate(FbAttachment& attachment, quint16 connection, const QString& table,
                    const QString& field, qint32 quantity);
    // Takes back values that connection received and did not use. Returns false (and keeps
    // nothing) for values it does not hold.
    bool giveBack(quint16 connection, const QString& table, const QString& field, qint64 value,
                  qint32 quantity);
    // The connection has ended: what it holds counts as used.
    void forgetConnection(quint16 connection);

private:
    struct Range {
        qint64 first;
        qint64 count;
        quint16 connection = 0;  // the holder of a block handed out
    };
    struct Counter {
        qint64 next = 0;  // 0: not read from the database yet
        std::vector<Range> free;
        std::vector<Range> handedOut;
    };
    using Key = std::pair<QString, QString>;

    bool takeFreeBlock(FbAttachment& attachment, const Key& key, Counter& counter, qint32 quantity,
                       qint64& first);
    qint64 takeNewBlock(FbAttachment& attachment, const Key& key, Counter& counter,
                        qint32 quantity);

    QMutex mutex_;
    std::map<Key, Counter> counters_;
};
