/*
 * Builds a model table and keeps its primary key's default name tied to the table name, and
 * refuses a field name that is already present.
 */
#include "TXDBTable.h"

#include "XException.h"

TXDBTable::TXDBTable(const QString& name) {
    // The key is bound to this table before setName gives it a name.
    primaryKey_.setTable(this);
    setName(name);
}

void TXDBTable::setName(const QString& name) {
    const QString oldKeyName = QStringLiteral("PK") + name_;
    name_ = name.trimmed().toUpper();
    // Renaming T to U turns a key named "PKT" into "PKU", while a key named "PK_T" keeps its name.
    if (primaryKey_.name().isEmpty() || primaryKey_.name() == oldKeyName)
        primaryKey_.setName(QStringLiteral("PK") + name_);
}

TXDBField* TXDBTable::NewField(const QString& name) {
    TXDBField* field = fields_.add(name, std::make_unique<TXDBField>(name));
    if (!field) throw XException(QStringLiteral("TXDBTable: Already added field ") + name);
    return field;
}
