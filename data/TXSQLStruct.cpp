/*
 * Keeps the fields of a result as heap-held objects owned by the structure, so copies duplicate
 * every field, lookups compare names without regard to case, and the field list moves in and out
 * of a TXData stream. Each field is read or written as its own version marker, name, type name and
 * size, after a leading marker and count.
 */
#include "TXSQLStruct.h"

#include "TXData.h"
#include "XException.h"

namespace {
constexpr qint32 kFieldListVersion = 1;
const QString kCRLF = QStringLiteral("\r\n");
}  // namespace

// The base part is copied here, and the assignment operator then copies the names and deep-copies
// the fields, so both paths give the same result.
TXSQLStruct::TXSQLStruct(const TXSQLStruct& other) : TXObject(other) {
    *this = other;
}

TXSQLStruct& TXSQLStruct::operator=(const TXSQLStruct& other) {
    // Without this check, clearing the fields would destroy the source's fields before they were
    // copied.
    if (this == &other) return *this;
    tableName_ = other.tableName_;
    fatherName_ = other.fatherName_;
    fields_.clear();
    fields_.reserve(other.fields_.size());
    // Each field is copied into a new object, so the copy and the source never share a field.
    for (const auto& f : other.fields_) fields_.push_back(std::make_unique<TXSQLStructField>(*f));
    return *this;
}

TXSQLStructField& TXSQLStruct::addField(const QString& name, TXSQLStructDataType type,
                                        qint32 size) {
    // The returned reference stays valid after later additions, because growing the vector moves
    // only the owning pointers, not the fields.
    fields_.push_back(std::make_unique<TXSQLStructField>(name, type, size));
    return *fields_.back();
}

int TXSQLStruct::findField(const QString& name) const {
    // With two names that differ only in case, the first one in order wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->name().compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TXSQLStruct::fieldIndex(const QString& name) const {
    const int index = findField(name);
    if (index >= 0) return index;
    QString names;
    // Each name ends with CRLF, so the error text shows one field per line.
    for (const auto& f : fields_) names += f->name() + kCRLF;
    throw XException(QStringLiteral("Field [") + name + QStringLiteral("] not found in sql ") +
                     tableName_ + QStringLiteral(" contendo :") + kCRLF + names + kCRLF);
}

bool TXSQLStruct::hasKeyField() const {
    for (const auto& f : fields_)
        if (f->isKey()) return true;
    return false;
}

void TXSQLStruct::loadFieldList(TXData& in) {
    const QString versionError = QStringLiteral("Incorrect version in TXSQLRecord.LoadFromData");
    // The leading marker is checked before the count is read.
    if (in.getInt() != kFieldListVersion) throw XException(versionError);
    const qint32 count = in.getInt();
    // Fields are read into a local vector and replace the old ones only at the end, so a throw
    // partway through leaves the current fields untouched. A count of zero or below gives an empty
    // list.
    std::vector<std::unique_ptr<TXSQLStructField>> loaded;
    for (qint32 i = 0; i < count; ++i) {
        if (in.getInt() != kFieldListVersion) throw XException(versionError);
        const QString name = in.getString();
        const QString typeName = in.getString();
        const auto type = SQLStructDataType::fromName(typeName);
        if (!type) throw XException(QStringLiteral("Invalid field type ") + typeName);
        // The size is read last, after the type has been checked, matching the order saveFieldList
        // writes.
        loaded.push_back(std::make_unique<TXSQLStructField>(name, *type, in.getInt()));
    }
    fields_ = std::move(loaded);
}

void TXSQLStruct::saveFieldList(TXData& out) const {
    out.putInt(kFieldListVersion);
    out.putInt(qint32(fields_.size()));
    // Only name, type and size are written; key, savable, father link and the table names stay
    // out, so a load gives fields with their default attributes.
    for (const auto& f : fields_) {
        out.putInt(kFieldListVersion);
        out.putString(f->name());
        out.putString(SQLStructDataType::name(f->type()));
        out.putInt(f->size());
    }
}
