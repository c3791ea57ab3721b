#pragma once
// Keys and indexes of a table: a list of column names (in declared order, as written) with a
// name and the owning table. Each kind writes its own clause text.

#include <QString>
#include <QStringList>

class TXDBTable;

class TXDBRelationStruct {
public:
    explicit TXDBRelationStruct(const QString& name = QString()) { setName(name); }
    virtual ~TXDBRelationStruct() = default;
    TXDBRelationStruct(const TXDBRelationStruct&) = delete;
    TXDBRelationStruct& operator=(const TXDBRelationStruct&) = delete;

    // Upper-cased and trimmed.
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name.trimmed().toUpper(); }
    // The owning table, set when the object joins one of the table's relation lists.
    TXDBTable* table() const { return table_; }
    void setTable(TXDBTable* table) { table_ = table; }

    // Column names; an index column sorted descending carries a leading "-".
    const QStringList& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    const QString& column(int index) const { return columns_.at(index); }
    void addColumn(const QString& column) { columns_.append(column); }
    void setColumn(int index, const QString& column) { columns_[index] = column; }
    void clearColumns() { columns_.clear(); }
    // Whether a column is listed, compared without regard to case and to a leading "-".
    bool hasColumn(const QString& column) const;

    // The constraint or statement text of the object; empty when it has no columns.
    virtual QString clauseText() const = 0;

protected:
    // The columns joined by "," without blanks; "-NAME" is written "NAME DESC".
    QString columnsText() const;

private:
    QString name_;
    TXDBTable* table_ = nullptr;
    QStringList columns_;
};

class TXDBPrimaryKey : public TXDBRelationStruct {
public:
    using TXDBRelationStruct::TXDBRelationStruct;
    // "CONSTRAINT name PRIMARY KEY (columns)"
    QString clauseText() const override;
};

class TXDBUniqueKey : public TXDBRelationStruct {
public:
    using TXDBRelationStruct::TXDBRelationStruct;
    // "CONSTRAINT name UNIQUE (columns)"
    QString clauseText() const override;
};

class TXDBForeignKey : public TXDBRelationStruct {
public:
    using TXDBRelationStruct::TXDBRelationStruct;
    // Upper-cased and trimmed. From a script it is a table name; the catalogue reader stores
    // the name of the referenced key constraint instead.
    const QString& referencedTable() const { return referencedTable_; }
    void setReferencedTable(const QString& name) { referencedTable_ = name.trimmed().toUpper(); }
    // "CONSTRAINT name FOREIGN KEY (columns) REFERENCES table"
    QString clauseText() const override;

private:
    QString referencedTable_;
};

class TXDBIndex : public TXDBRelationStruct {
public:
    explicit TXDBIndex(const QString& name = QString(), bool unique = false)
        : TXDBRelationStruct(name), unique_(unique) {}
    bool unique() const { return unique_; }
    void setUnique(bool unique) { unique_ = unique; }
    // "CREATE [UNIQUE] INDEX name ON table (columns)"
    QString clauseText() const override;

private:
    bool unique_ = false;
};
