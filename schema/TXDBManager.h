#pragma once
// The schema manager: reads the live catalogue of a database into the structure model and
// builds and runs the data-definition statements that create, change and drop tables,
// columns, keys and indexes. TXDBManagerInterbase is the one implementation.
//
// "Text" operations only build a statement; "run" operations build and execute one or
// more, each in a transaction of its own that commits when the statement succeeds, and
// raise an XException whose message names the operation and its subject when one fails.

#include <QString>
#include <QStringList>

#include "TXDBTable.h"
#include "TXObject.h"

class FbAttachment;
class FbTransaction;

class TXDBManager : public TXObject {
public:
    TXDBManager() = default;
    ~TXDBManager() override = default;

    // Owner name of the database objects; the catalogue reads filter relations by it.
    const QString& Owner() const { return owner_; }
    void setOwner(const QString& owner) { owner_ = owner; }
    // The database connection; not owned.
    FbAttachment* Connection() const { return connection_; }
    void setConnection(FbAttachment* connection) { connection_ = connection; }
    // While a transaction is set, statements run in it and its owner commits or rolls
    // back; otherwise each statement runs in a transaction of its own. Not owned.
    FbTransaction* Transaction() const { return transaction_; }
    void setTransaction(FbTransaction* transaction) { transaction_ = transaction; }

    // Statement texts.
    virtual QString AddFieldSQL(const TXDBTable& table, int fieldIndex) = 0;
    virtual QString AddForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) = 0;
    virtual QString AddPrimaryKeySQL(const TXDBTable& table) = 0;
    virtual QString AddUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) = 0;
    virtual QString AlterFieldSQL(const TXDBTable& table, int fieldIndex) = 0;
    virtual QString DropFieldSQL(const TXDBTable& table, const TXDBField& field) = 0;
    virtual QString DropForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) = 0;
    virtual QString DropPrimaryKeySQL(const TXDBTable& table) = 0;
    virtual QString DropUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) = 0;
    virtual QString CreateTableSQL(const TXDBTable& table) = 0;
    virtual QString CreateIndexSQL(const TXDBTable& table, int indexIndex) = 0;
    virtual QString DropIndexSQL(const TXDBTable& table, int indexIndex) = 0;
    virtual QString DropTableSQL(const TXDBTable& table) = 0;
    virtual QString FieldTypeSQL(const TXDBField& field, bool withCharacterSet) = 0;

    // Run operations.
    virtual void SetNotNulls(const TXDBTable& table) = 0;
    virtual void AddField(const TXDBTable& table, int fieldIndex) = 0;
    virtual void AddForeignKey(const TXDBTable& table) = 0;
    virtual void AddPrimaryKey(const TXDBTable& table) = 0;
    virtual void AddUniqueKey(const TXDBTable& table) = 0;
    virtual void AlterField(const TXDBTable& table, int fieldIndex) = 0;
    virtual void DropField(const TXDBTable& table, const TXDBField& field) = 0;
    virtual void DropForeignKey(const TXDBTable& table) = 0;
    virtual void DropPrimaryKey(const TXDBTable& table) = 0;
    virtual void DropUniqueKey(const TXDBTable& table) = 0;
    virtual void CreateIndex(const TXDBTable& table) = 0;
    virtual void CreateTable(const TXDBTable& table) = 0;
    virtual void DropIndexes(const TXDBTable& table) = 0;
    virtual void DropNotNull(const TXDBTable& table) = 0;
    virtual void DropTable(const TXDBTable& table) = 0;

    // Catalogue reads into the model.
    virtual void ReadForeignKeys(TXDBTable& table) = 0;
    virtual void ReadIndexes(TXDBTable& table) = 0;
    virtual void ReadNotNulls(TXDBTable& table) = 0;
    virtual void ReadPrimaryKey(TXDBTable& table) = 0;
    virtual void ReadFields(TXDBTable& table) = 0;
    virtual void ReadTableNames(QStringList& names) = 0;
    virtual void ReadUniqueKeys(TXDBTable& table) = 0;

    // Closes and reopens the connection; closes it.
    virtual void Reconnect() = 0;
    virtual void Disconnect() = 0;

protected:
    // The connection; raises "SQLConnection required in TXDBManager" when there is none.
    FbAttachment& requireConnection() const;
    // Runs one statement in the set transaction, or else in a transaction of its own that
    // commits when it succeeds. An empty text is skipped.
    void RunSQL(const QString& sql);

private:
    QString owner_;
    FbAttachment* connection_ = nullptr;
    FbTransaction* transaction_ = nullptr;
};
