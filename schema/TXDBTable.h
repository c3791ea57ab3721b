#pragma once
// One table of the structure model: its fields (iterated alphabetically), its primary key
// (always present, possibly without columns), its unique keys, foreign keys and indexes (in
// declaration order) and, when read from a catalogue, the names of its not-null constraints.

#include <QString>
#include <QStringList>

#include "TXDBField.h"
#include "TXDBNamedList.h"
#include "TXDBRelationStruct.h"
#include "TXDBRelationStructList.h"

class TXDBTable {
public:
    explicit TXDBTable(const QString& name = QString());
    TXDBTable(const TXDBTable&) = delete;
    TXDBTable& operator=(const TXDBTable&) = delete;

    const QString& name() const { return name_; }
    // Upper-cases and trims the name. A primary key without a name of its own (empty, or
    // "PK" + the old name) follows the table as "PK" + the new name.
    void setName(const QString& name);

    // Creates a field; raises "TXDBTable: Already added field " + name when present.
    TXDBField* NewField(const QString& name);
    // The field of a name (trimmed, without regard to case), or nullptr.
    TXDBField* FindField(const QString& name) const { return fields_.find(name); }
    int fieldCount() const { return fields_.count(); }
    // Fields in alphabetical order of their names.
    TXDBField* field(int index) const { return fields_.at(index); }
    // Frees a field; answers false when there is none of that name.
    bool removeField(const QString& name) { return fields_.remove(name); }

    TXDBPrimaryKey& primaryKey() { return primaryKey_; }
    const TXDBPrimaryKey& primaryKey() const { return primaryKey_; }
    TXDBRelationStructList<TXDBUniqueKey>& uniqueKeys() { return uniqueKeys_; }
    const TXDBRelationStructList<TXDBUniqueKey>& uniqueKeys() const { return uniqueKeys_; }
    TXDBRelationStructList<TXDBForeignKey>& foreignKeys() { return foreignKeys_; }
    const TXDBRelationStructList<TXDBForeignKey>& foreignKeys() const { return foreignKeys_; }
    TXDBRelationStructList<TXDBIndex>& indexes() { return indexes_; }
    const TXDBRelationStructList<TXDBIndex>& indexes() const { return indexes_; }

    // Filled only by the catalogue reader.
    QStringList& notNullConstraintNames() { return notNullConstraintNames_; }
    const QStringList& notNullConstraintNames() const { return notNullConstraintNames_; }

private:
    QString name_;
    TXDBNamedList<TXDBField> fields_;
    TXDBPrimaryKey primaryKey_;
    TXDBRelationStructList<TXDBUniqueKey> uniqueKeys_{this};
    TXDBRelationStructList<TXDBForeignKey> foreignKeys_{this};
    TXDBRelationStructList<TXDBIndex> indexes_{this};
    QStringList notNullConstraintNames_;
};
