#pragma once
// The schema manager of InterBase/Firebird databases: catalogue reads over the RDB$ system
// tables and the DDL texts of this system's structure model (text columns in WIN1252 with
// the PXW_INTL850 collation; NUMBER as NUMERIC; nullability never in CREATE TABLE or ADD,
// set afterwards by SetNotNulls).
//
// Firebird 3 forbids writing the system tables, so nullability is changed with
// "ALTER TABLE T ALTER F SET NOT NULL" (only for columns that are not yet NOT NULL, since
// each such statement adds a constraint) and dropped by dropping the not-null constraints.

#include "TXDBManager.h"

class TXDBManagerInterbase : public TXDBManager {
public:
    QString AddFieldSQL(const TXDBTable& table, int fieldIndex) override;
    QString AddForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) override;
    // Empty when the key has no columns. A key name longer than 30 characters is replaced
    // by a generated "PK..." name.
    QString AddPrimaryKeySQL(const TXDBTable& table) override;
    QString AddUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) override;
    QString AlterFieldSQL(const TXDBTable& table, int fieldIndex) override;
    QString DropFieldSQL(const TXDBTable& table, const TXDBField& field) override;
    QString DropForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) override;
    QString DropPrimaryKeySQL(const TXDBTable& table) override;
    QString DropUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) override;
    QString CreateTableSQL(const TXDBTable& table) override;
    QString CreateIndexSQL(const TXDBTable& table, int indexIndex) override;
    QString DropIndexSQL(const TXDBTable& table, int indexIndex) override;
    QString DropTableSQL(const TXDBTable& table) override;
    QString FieldTypeSQL(const TXDBField& field, bool withCharacterSet) override;
    // "ALTER TABLE T ALTER F SET NOT NULL".
    QString SetNotNullSQL(const TXDBTable& table, const TXDBField& field);

    // Makes every field of the table whose Nullable is false NOT NULL in the database
    // (those that are nullable there now). Errors are not wrapped.
    void SetNotNulls(const TXDBTable& table) override;
    void AddField(const TXDBTable& table, int fieldIndex) override;
    void AddForeignKey(const TXDBTable& table) override;
    void AddPrimaryKey(const TXDBTable& table) override;
    void AddUniqueKey(const TXDBTable& table) override;
    void AlterField(const TXDBTable& table, int fieldIndex) override;
    void DropField(const TXDBTable& table, const TXDBField& field) override;
    void DropForeignKey(const TXDBTable& table) override;
    void DropPrimaryKey(const TXDBTable& table) override;
    void DropUniqueKey(const TXDBTable& table) override;
    void CreateIndex(const TXDBTable& table) override;
    void CreateTable(const TXDBTable& table) override;
    // Drops every index of the table, ignoring every error.
    void DropIndexes(const TXDBTable& table) override;
    // Drops the not-null constraints named in the table's not-null list (ReadNotNulls).
    void DropNotNull(const TXDBTable& table) override;
    void DropTable(const TXDBTable& table) override;

    void ReadForeignKeys(TXDBTable& table) override;
    void ReadIndexes(TXDBTable& table) override;
    void ReadNotNulls(TXDBTable& table) override;
    void ReadPrimaryKey(TXDBTable& table) override;
    void ReadFields(TXDBTable& table) override;
    void ReadTableNames(QStringList& names) override;
    void ReadUniqueKeys(TXDBTable& table) override;

    void Reconnect() override;
    void Disconnect() override;

    // Runs one statement; a failure raises "<operation> <subject>" CR LF + the database's
    // message. The run operations above are made of these steps.
    void RunStep(const QString& sql, const QString& operation, const QString& subject);

private:
    // Appends the key columns of a constraint's index (ordered by position) to relation.
    void readSegments(TXDBRelationStruct& relation, const QString& constraintName,
                      const QString& parameterName);
};
