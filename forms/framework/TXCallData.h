#pragma once
// The records that travel between a frame and the frame it called: a list of named-value
// records with a cursor, the call id and the multi-select and auto-insert flags of the call.
#include <QString>
#include <vector>
#include "TXDataList.h"

class TXCallData {
public:
    const QString& callId() const { return callId_; }
    void setCallId(const QString& id) { callId_ = id; }
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on) { multiSelect_ = on; }
    bool autoInsert() const { return autoInsert_; }
    void setAutoInsert(bool on) { autoInsert_ = on; }

    // Appends an empty record and moves the cursor to it.
    void append();
    void rewind() { position_ = 0; }
    void next() { setPosition(position_ + 1); }
    bool atEnd() const { return position_ >= count(); }
    int count() const { return int(records_.size()); }
    int position() const { return position_; }
    // Raises "TXCallData.Position out of range" outside 0..count.
    void setPosition(int position);

    // A value of the current record; raises at the end and for a name the record lacks.
    const XVariant& value(const QString& name) const;
    // Writes a value into the current record; raises at the end.
    void setValue(const QString& name, const XVariant& value);
    const TXDataList& record() const;

private:
    std::vector<TXDataList> records_;
    int position_ = 0;
    QString callId_;
    bool multiSelect_ = false;
    bool autoInsert_ = false;
};
