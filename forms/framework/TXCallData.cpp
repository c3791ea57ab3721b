/*
 * Keeps a cursor over a vector of records. append grows the list and moves onto the new record;
 * record, value and setValue act on the record at position_. A position equal to count marks the
 * end, where reading and writing raise.
 */
#include "TXCallData.h"

#include "XException.h"

void TXCallData::append() {
    records_.emplace_back();
    position_ = count() - 1;
}

void TXCallData::setPosition(int position) {
    // count itself is a valid position, so next can step from the last record onto the end.
    if (position < 0 || position > count())
        throw XException(QStringLiteral("TXCallData.Position out of range"));
    position_ = position;
}

const TXDataList& TXCallData::record() const {
    if (atEnd()) throw XException(QStringLiteral("TXCallData reading from EOF"));
    return records_[size_t(position_)];
}

const XVariant& TXCallData::value(const QString& name) const {
    const TXDataList& r = record();
    const XVariant* v = r.find(name);
    if (!v)
        throw XException(QStringLiteral("TXCallData field \"%1\"don´t exists in Sel").arg(name));
    return *v;
}

void TXCallData::setValue(const QString& name, const XVariant& value) {
    if (atEnd()) throw XException(QStringLiteral("TXCallData saving to EOF"));
    records_[size_t(position_)].set(name, value);
}
