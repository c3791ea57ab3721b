/*
 * Keeps named variants in a vector sorted by name ignoring case, so every lookup is a binary
 * search through locate. value, find and remove trim the name first. value adds a null entry when
 * the name is missing. save writes the count and then name–variant pairs in that sorted order.
 * load reads them back through value, merging them into the entries already present.
 */
#include "TXDataList.h"

#include <algorithm>

#include "TXData.h"
#include "XException.h"

std::pair<size_t, bool> TXDataList::locate(const QString& name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const Entry& e, const QString& n) {
                                         return e.name.compare(n, Qt::CaseInsensitive) < 0;
                                     });
    // lower_bound lands on the first name not less than the key. It counts as found only when that
    // name matches ignoring case, so "Abc" finds "abc".
    const bool found = it != entries_.end() && it->name.compare(name, Qt::CaseInsensitive) == 0;
    return {size_t(it - entries_.begin()), found};
}

XVariant& TXDataList::value(const QString& name) {
    const QString key = name.trimmed();
    const auto [index, found] = locate(key);
    // Inserting at the lower_bound index keeps the vector sorted. The stored name keeps the case
    // it had when it was first inserted.
    if (!found) entries_.insert(entries_.begin() + qsizetype(index), Entry{key, XVariant::null()});
    return entries_[index].value;
}

const XVariant* TXDataList::find(const QString& name) const {
    const auto [index, found] = locate(name.trimmed());
    return found ? &entries_[index].value : nullptr;
}

bool TXDataList::remove(const QString& name) {
    const auto [index, found] = locate(name.trimmed());
    if (found) entries_.erase(entries_.begin() + qsizetype(index));
    return found;
}

void TXDataList::save(TXData& out) const {
    out.putInt(qint32(entries_.size()));
    for (const Entry& e : entries_) {
        out.putString(e.name);
        out.putVariant(e.value);
    }
}

void TXDataList::load(TXData& in) {
    const qint32 n = in.getInt();
    if (n < 0) throw XException(QStringLiteral("Invalid count in TXDataList"));
    for (qint32 i = 0; i < n; ++i) {
        const QString name = in.getString();
        // A repeated name overwrites its earlier value. A read past the end throws, and the
        // entries read so far stay in the list.
        value(name) = in.getVariant();
    }
}

bool TXDataList::operator==(const TXDataList& o) const {
    if (entries_.size() != o.entries_.size()) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Entries are compared by position; both lists are sorted, so equal name sets line up.
        if (entries_[i].name.compare(o.entries_[i].name, Qt::CaseInsensitive) != 0) return false;
        // The type is compared as well as the value, so equal values of different types make the
        // lists differ.
        if (entries_[i].value.type() != o.entries_[i].value.type() ||
            entries_[i].value != o.entries_[i].value)
            return false;
    }
    return true;
}
