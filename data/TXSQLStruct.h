#pragma once
// The fields of a result in order, found by name without regard to case, with the table
// and master structure names that write-back uses. Also reads and writes the field list
// that "FETCHSTRUCT" carries.

#include <QString>
#include <memory>
#include <vector>

#include "TXObject.h"
#include "TXSQLStructField.h"

class TXData;

class TXSQLStruct : public TXObject {
public:
    TXSQLStruct() = default;
    TXSQLStruct(const TXSQLStruct& other);
    TXSQLStruct& operator=(const TXSQLStruct& other);

    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name) { tableName_ = name; }
    // The master structure of a detail.
    const QString& fatherName() const { return fatherName_; }
    void setFatherName(const QString& name) { fatherName_ = name; }

    int fieldCount() const { return int(fields_.size()); }
    TXSQLStructField& field(int index) { return *fields_.at(size_t(index)); }
    const TXSQLStructField& field(int index) const { return *fields_.at(size_t(index)); }
    TXSQLStructField& addField(const QString& name, TXSQLStructDataType type, qint32 size = 0);
    void clearFields() { fields_.clear(); }

    // Index of the named field, or -1.
    int findField(const QString& name) const;
    // Index of the named field; raises the "Field [...] not found in sql ..." error listing
    // every field when there is none.
    int fieldIndex(const QString& name) const;
    bool hasKeyField() const;

    // Field list: integer 1, field count, then per field integer 1, name, type name, size.
    // Loading replaces every field; a wrong version or an unknown type name raises.
    void loadFieldList(TXData& in);
    void saveFieldList(TXData& out) const;

private:
    QString tableName_;
    QString fatherName_;
    std::vector<std::unique_ptr<TXSQLStructField>> fields_;
};
