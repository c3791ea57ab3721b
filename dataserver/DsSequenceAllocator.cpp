/*
 * Hands out blocks of key values for each upper-cased table and field under one mutex. allocate
 * first looks for a given-back range large enough whose values no row has taken. Otherwise it
 * takes a new block starting at the largest of MAX+1, the stored DS_SEQUENCE value and the value
 * in memory, and stores the block's end before returning. Every block is recorded with its
 * connection, so giveBack accepts only values that connection holds and forgetConnection can drop
 * them.
 */
#include "DsSequenceAllocator.h"

#include <algorithm>

#include "DsDatabase.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "XException.h"

namespace {

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

qint64 firstFreeAbove(FbTransaction& transaction, const QString& table, const QString& field) {
    FbStatement query(transaction,
                      QStringLiteral("SELECT MAX(%1) FROM %2").arg(quoted(field), quoted(table)));
    query.execute();
    // MAX is null on an empty table, and the first free value is then 1.
    return query.fetch() && !query.isNull(0) ? query.value(0).toInt64() + 1 : 1;
}

qint64 storedNext(FbTransaction& transaction, const QString& table, const QString& field) {
    FbStatement query(transaction,
                      QStringLiteral("SELECT NEXT_VALUE FROM DS_SEQUENCE WHERE TABLE_NAME = ? AND "
                                     "FIELD_NAME = ?"));
    query.setString(0, table);
    query.setString(1, field);
    query.execute();
    return query.fetch() ? query.value(0).toInt64() : 1;
}

bool rangeIsUnused(FbTransaction& transaction, const QString& table, const QString& field,
                   qint64 first, qint64 count) {
    FbStatement query(transaction,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN ? AND ?")
                          .arg(quoted(table), quoted(field)));
    query.setInt64(0, first);
    // For first 100 and count 5, the query counts rows with values from 100 to 104.
    query.setInt64(1, first + count - 1);
    query.execute();
    return query.fetch() && query.value(0).toInt64() == 0;
}

}  // namespace

qint64 DsSequenceAllocator::allocate(FbAttachment& attachment, quint16 connection,
                                     const QString& table, const QString& field, qint32 quantity) {
    if (!DsDatabase::isPlainIdentifier(table) || !DsDatabase::isPlainIdentifier(field))
        throw XException(QStringLiteral("Invalid table or field name %1.%2").arg(table, field));
    if (quantity < 1 || quantity > kMaxQuantity)
        throw XException(QStringLiteral("Invalid quantity %1").arg(quantity));
    const Key key{table.toUpper(), field.toUpper()};
    // The lock is held through the database work, so two requests never read the same next value.
    const QMutexLocker lock(&mutex_);
    // The first use of a pair makes a counter whose next is 0, which the max in takeNewBlock never
    // chooses over the other values of at least 1.
    Counter& counter = counters_[key];
    qint64 first = 0;
    if (!takeFreeBlock(attachment, key, counter, quantity, first))
        first = takeNewBlock(attachment, key, counter, quantity);
    counter.handedOut.push_back(Range{first, quantity, connection});
    return first;
}

bool DsSequenceAllocator::takeFreeBlock(FbAttachment& attachment, const Key& key, Counter& counter,
                                        qint32 quantity, qint64& first) {
    auto& free = counter.free;
    for (auto it = free.begin(); it != free.end();) {
        if (it->count < quantity) {
            ++it;
            continue;
        }
        FbTransaction transaction(attachment);
        // Only the first quantity values of the range are checked; a row among them drops the
        // whole range.
        if (!rangeIsUnused(transaction, key.first, key.second, it->first, quantity)) {
            it = free.erase(it);  // someone stored a row there: never hand it out again
            continue;
        }
        transaction.commit();
        first = it->first;
        // For a free range {100, 20} and quantity 5, 100 is returned and {105, 15} stays free.
        it->first += quantity;
        it->count -= quantity;
        if (it->count == 0) free.erase(it);
        return true;
    }
    return false;
}

qint64 DsSequenceAllocator::takeNewBlock(FbAttachment& attachment, const Key& key, Counter& counter,
                                         qint32 quantity) {
    FbTransaction transaction(attachment);
    // For MAX 41, stored value 50, 0 in memory and quantity 10, the block is 50..59 and 60 is
    // stored.
    const qint64 first = std::max({firstFreeAbove(transaction, key.first, key.second),
                                   storedNext(transaction, key.first, key.second), counter.next});
    FbStatement store(transaction, QStringLiteral("UPDATE OR INSERT INTO DS_SEQUENCE (TABLE_NAME, "
                                                  "FIELD_NAME, NEXT_VALUE) VALUES (?, ?, ?) "
                                                  "MATCHING (TABLE_NAME, FIELD_NAME)"));
    store.setString(0, key.first);
    store.setString(1, key.second);
    store.setInt64(2, first + quantity);
    store.execute();
    // If the store or the commit raises, counter.next is not moved and no block is returned.
    transaction.commit();
    counter.next = first + quantity;
    return first;
}

bool DsSequenceAllocator::giveBack(quint16 connection, const QString& table, const QString& field,
                                   qint64 value, qint32 quantity) {
    if (quantity < 1 || quantity > kMaxQuantity) return false;
    const QMutexLocker lock(&mutex_);
    const auto found = counters_.find(Key{table.toUpper(), field.toUpper()});
    if (found == counters_.end()) return false;
    Counter& counter = found->second;
    const qint64 end = value + quantity;
    auto& held = counter.handedOut;
    const auto block = std::find_if(held.begin(), held.end(), [&](const Range& r) {
        // The values must lie inside a single block this connection holds; values spanning two
        // blocks are refused.
        return r.connection == connection && r.first <= value && end <= r.first + r.count;
    });
    if (block == held.end()) return false;
    // What the connection keeps of its block: the parts before and after the values.
    const Range before{block->first, value - block->first, connection};
    const Range after{end, block->first + block->count - end, connection};
    held.erase(block);
    if (before.count > 0) held.push_back(before);
    if (after.count > 0) held.push_back(after);
    // Given-back ranges are added as they come, without merging with neighbouring ones.
    counter.free.push_back(Range{value, quantity});
    return true;
}

void DsSequenceAllocator::forgetConnection(quint16 connection) {
    const QMutexLocker lock(&mutex_);
    for (auto& [key, counter] : counters_)
        std::erase_if(counter.handedOut,
                      [&](const Range& r) { return r.connection == connection; });
}
