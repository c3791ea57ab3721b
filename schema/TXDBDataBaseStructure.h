#pragma once
// The schema component: the schema script, its version and owner, and the structure model
// parsed from the script.
//
// Structure model at a glance:
//   TXDBDataBaseStructure  Script() (one line per entry), Version() "1.0.13", DBOwner(),
//                          ManagerType(); ParseScript(errors, keep) fills the model;
//                          tableCount()/table(i) iterate tables alphabetically;
//                          FindTable(name), AddTable(name), ClearTables().
//   TXDBTable              name() (upper case); fieldCount()/field(i) alphabetically;
//                          FindField(name), NewField(name); primaryKey() (always present,
//                          named "PK" + table until declared); uniqueKeys(), foreignKeys(),
//                          indexes() in script order (count()/at(i)/find(name));
//                          notNullConstraintNames() for the catalogue reader.
//   TXDBField              name(), fieldType() (dftChar ... dftBlob), size(), decimals(),
//                          nullable(), keyPosition() (1-based, 0 outside the primary key).
//   TXDBRelationStruct     name(), table(), columns() as written (index columns sorted
//                          descending as "-NAME"), clauseText(); subclasses TXDBPrimaryKey,
//                          TXDBUniqueKey, TXDBForeignKey (referencedTable()), TXDBIndex
//                          (unique()).
// Every lookup by name trims it and ignores case.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "TXDBNamedList.h"
#include "TXDBTable.h"
#include "TXVersion.h"

// Which schema manager the component works with; the manager itself (catalogue reader and
// DDL generator) is attached by the manager layer.
enum TXDBManagerType { dbmNone, dbmInterbase, dbmOracle };

class TXDBDataBaseStructure;

// A plain, non-owning list of tables.
using TXDBTableList = std::vector<TXDBTable*>;

// Raised by a schema comparison with the tables to insert, update and delete; DoUpdates says
// whether to carry the updates out.
using TXDBDataBaseStructureOnNeededUpdatesEvent =
    std::function<void(TXDBDataBaseStructure* Sender, TXDBTableList& tins, TXDBTableList& tupd,
                       TXDBTableList& tdel, bool& DoUpdates)>;

class TXDBDataBaseStructure {
public:
    TXDBDataBaseStructure() = default;
    TXDBDataBaseStructure(const TXDBDataBaseStructure&) = delete;
    TXDBDataBaseStructure& operator=(const TXDBDataBaseStructure&) = delete;

    // Owner name of the database objects.
    const QString& DBOwner() const { return dbOwner_; }
    void setDBOwner(const QString& owner) { dbOwner_ = owner; }

    TXDBManagerType ManagerType() const { return managerType_; }
    void setManagerType(TXDBManagerType type) { managerType_ = type; }

    // The script text, one line per entry.
    const QStringList& Script() const { return script_; }
    void setScript(const QStringList& lines) { script_ = lines; }

    // The schema version as text "major.minor.release"; setting parses it.
    QString Version() const { return version_.toString(); }
    void setVersion(const QString& text) { version_ = TXVersion::parse(text); }
    const TXVersion& versionValue() const { return version_; }

    TXDBDataBaseStructureOnNeededUpdatesEvent OnNeededUpdates;

    // Parses Script() into the model. Unless keep, every table is freed first. Each error
    // appends one line to errors when given: line, blank, the word in double quotes, ": ",
    // message. Parsing goes on after an error, skipping as the language's recovery rules say.
    void ParseScript(QStringList* errors = nullptr, bool keep = false);

    // Creates a table; raises "Table already added" when the name is present.
    TXDBTable* AddTable(const QString& name);
    // The table of a name (trimmed, without regard to case), or nullptr.
    TXDBTable* FindTable(const QString& name) const { return tables_.find(name); }
    void ClearTables() { tables_.clear(); }

    int tableCount() const { return tables_.count(); }
    // Tables in alphabetical order of their names.
    TXDBTable* table(int index) const { return tables_.at(index); }
    // The table's name as written in the script, trimmed.
    const QString& tableName(int index) const { return tables_.nameAt(index); }

private:
    QString dbOwner_;
    TXDBManagerType managerType_ = dbmNone;
    QStringList script_;
    TXVersion version_;
    TXDBNamedList<TXDBTable> tables_;
};
