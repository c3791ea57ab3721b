#pragma once
// One field of a result: its name, type and size as the DataServer describes them, and the
// write-back attributes that a data source declares (key, savable, father link).

#include <QString>

#include "TXObject.h"
#include "TXSQLStructDataType.h"

class TXSQLStructField : public TXObject {
public:
    TXSQLStructField() = default;
    TXSQLStructField(const QString& name, TXSQLStructDataType type, qint32 size)
        : name_(name), type_(type), size_(size) {}

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    TXSQLStructDataType type() const { return type_; }
    void setType(TXSQLStructDataType type) { type_ = type; }
    qint32 size() const { return size_; }
    void setSize(qint32 size) { size_ = size; }
    bool isKey() const { return key_; }
    void setKey(bool key) { key_ = key; }
    // The master field whose value this field takes (a detail's link to its master).
    const QString& fatherLink() const { return fatherLink_; }
    void setFatherLink(const QString& link) { fatherLink_ = link; }
    bool isSavable() const { return savable_; }
    void setSavable(bool savable) { savable_ = savable; }

private:
    QString name_;
    TXSQLStructDataType type_ = sftUnknown;
    qint32 size_ = 0;
    bool key_ = false;
    QString fatherLink_;
    bool savable_ = true;
};
