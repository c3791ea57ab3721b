#pragma once
// One column of a table in the structure model.

#include <QString>
#include <QtGlobal>

// Column types. The order matters: values below dftNumber are text, dftDate and dftDateTime
// are dates.
enum TXDBFieldType : quint8 {
    dftChar = 0,      // CHAR, size optional (default 1)
    dftVarchar = 1,   // VARCHAR, VARCHAR2, size required
    dftNumber = 2,    // NUMBER, NUMERIC: size is the precision, decimals optional
    dftDate = 3,      // DATE
    dftDateTime = 4,  // DATETIME
    dftTime = 5,      // TIME
    dftBlob = 6,      // BLOB
};

class TXDBField {
public:
    // The name is stored upper-cased and trimmed.
    explicit TXDBField(const QString& name) : name_(name.trimmed().toUpper()) {}

    const QString& name() const { return name_; }
    TXDBFieldType fieldType() const { return fieldType_; }
    void setFieldType(TXDBFieldType t) { fieldType_ = t; }
    // Length of CHAR and VARCHAR, precision of NUMBER.
    qint32 size() const { return size_; }
    void setSize(qint32 s) { size_ = s; }
    // Digits after the decimal point (NUMBER only).
    qint32 decimals() const { return decimals_; }
    void setDecimals(qint32 d) { decimals_ = d; }
    bool nullable() const { return nullable_; }
    void setNullable(bool n) { nullable_ = n; }
    // 1-based position in the primary key; 0 when the field is not part of it.
    qint32 keyPosition() const { return keyPosition_; }
    void setKeyPosition(qint32 p) { keyPosition_ = p; }

private:
    QString name_;
    TXDBFieldType fieldType_ = dftChar;
    qint32 size_ = 1;
    qint32 decimals_ = 0;
    bool nullable_ = true;
    qint32 keyPosition_ = 0;
};
