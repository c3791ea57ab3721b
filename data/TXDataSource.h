#pragma once
// The record structures that a frame edits, declared in a small script (DataSourceScript),
// bound to the selects that the frame runs under the structures' ids, and written back in
// one transaction.
//
// The statement of an id is the session component's open select with that id when there is
// one, else the structure's local statement, created on demand with a copy of the declared
// structure (a new record is composed there before anything was loaded). Local statements
// live until the script is read again or the data source is destroyed.
//
// applyUpdates links every statement to its master's, checks that each fetched structure
// still has every declared field, and then, inside one transaction, deletes details before
// masters and inserts and updates masters before details, siblings in ascending id order.
// A structure without a table can be read and addressed but is never linked or written.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "DataSourceScript.h"
#include "TXDataList.h"
#include "TXSQL.h"

class TXSQLSessionGUI;

class TXDataSource {
public:
    explicit TXDataSource(const QString& name = QString());
    ~TXDataSource();
    TXDataSource(const TXDataSource&) = delete;
    TXDataSource& operator=(const TXDataSource&) = delete;

    const QString& name() const { return name_; }

    // Reads the structure script, replacing every structure and dropping the local
    // statements. Mistakes are skipped; scriptErrors() lists them for the designer.
    const QString& script() const { return script_; }
    void setScript(const QString& script);
    const QStringList& scriptErrors() const { return scriptErrors_; }

    TXSQLSessionGUI* SQLSessionGUI() const { return session_; }
    void setSQLSessionGUI(TXSQLSessionGUI* session) { session_ = session; }

    // --- Structures.
    bool hasStructure(const QString& id) const;
    // The structure as declared; raises "sql id (<id>) inexistente em DataSource <name>".
    const TXSQLStruct& declaredStructure(const QString& id) const;
    // The local statement of a structure, created on demand; raises like
    // declaredStructure().
    TXSQL& localSQL(const QString& id);
    // The open select of the session component with that id, else the local statement of a
    // declared structure; nullptr for an id that is neither.
    TXSQL* sql(const QString& id);

    // --- Values and cursor of a structure's statement. Reads and writes raise
    // "id <id> not found in datasource <name>" for an id without a statement.
    const XVariant& value(const QString& id, const QString& field);
    const XVariant& oldValue(const QString& id, const QString& field);
    const XVariant& valueAt(const QString& id, int row, const QString& field);
    void setValue(const QString& id, const QString& field, const XVariant& v);
    void setValueAt(const QString& id, int row, const QString& field, const XVariant& v);
    // BOF and EOF are true for an id without a statement.
    bool isBOF(const QString& id);
    bool isEOF(const QString& id);
    int cursor(const QString& id);
    void setCursor(const QString& id, int position);
    int recordCount(const QString& id);
    TXSQLRecord::State rowState(const QString& id, int row);
    void insertRows(const QString& id, int position = -1, int count = 1,
                    TXSQLRecord::State state = TXSQLRecord::Inserted);
    void deleteRow(const QString& id, int position = -1);
    TXDataList& filterValues(const QString& id);
    bool isFiltered(const QString& id);
    void setFiltered(const QString& id, bool on);

    // Links each structure's statement to its father's as its master; answers the errors
    // ("Father <father> not found for <id>", "Invalid father <father> for <id>").
    QStringList linkSQLs();
    // Writes every change back in one transaction whose ids begin with idPrefix. With link
    // errors it shows them in one error box, writes nothing and answers false. Raises
    // "Fetched SQL struct differs from informed in DataSource (<id>.<field> not found)" before
    // any transaction starts, and "DataSource <name> has no SQLSessionGUI" without a session
    // component. A failure while writing rolls the transaction back and raises again.
    bool applyUpdates(const QString& idPrefix);

    // --- Events.
    std::function<void(TXDataSource* sender)> AfterStartTransaction;
    std::function<void(TXDataSource* sender)> BeforeCommit;
    std::function<void(TXDataSource* sender)> OnApplyUpdates;

private:
    struct Entry {
        TXSQLStruct declared;
        std::unique_ptr<TXSQL> local;
    };
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };

    Entry& entry(const QString& id);
    const Entry& entry(const QString& id) const;
    // The statement of id; raises "id <id> not found in datasource <name>" without one.
    TXSQL& requireSQL(const QString& id);
    // The session component's open select with that id, or nullptr.
    TXSQL* openSelect(const QString& id) const;
    // Gives each fetched statement the declared table, father and field attributes.
    void bindFetchedStructures();

    QString name_;
    QString script_;
    QStringList scriptErrors_;
    TXSQLSessionGUI* session_ = nullptr;
    std::map<QString, Entry, CaseInsensitiveLess> entries_;
};
