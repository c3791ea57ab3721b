/*
 * Keeps the declared record structures in a map keyed by id, compared without case, and resolves
 * each id to a statement through sql(). setScript rebuilds the map from a parsed script. The
 * value, cursor, row and filter accessors all forward through requireSQL to that statement.
 * applyUpdates first links masters with linkSQLs and copies declared attributes onto fetched
 * selects with bindFetchedStructures. It then runs two StructureWalk passes over the father/table
 * tree inside one session transaction.
 */
#include "TXDataSource.h"

#include <set>

#include "TXSQLSessionGUI.h"
#include "XException.h"
#include "XMessageSink.h"

TXDataSource::TXDataSource(const QString& name) : name_(name) {}

TXDataSource::~TXDataSource() = default;

void TXDataSource::setScript(const QString& script) {
    script_ = script;
    // The parse errors and the structures are replaced together. Clearing entries_ destroys every
    // local statement, so references obtained from localSQL earlier no longer refer to live
    // objects.
    DataSourceScript::Result read = DataSourceScript::read(script);
    scriptErrors_ = read.errors;
    entries_.clear();
    for (DataSourceScript::Declaration& d : read.declarations)
        entries_[d.id] = Entry{std::move(d.structure), nullptr};
}

// --- Structures.

bool TXDataSource::hasStructure(const QString& id) const {
    return entries_.count(id) != 0;
}

TXDataSource::Entry& TXDataSource::entry(const QString& id) {
    // The non-const overload reuses the const lookup and then casts away const. The object is
    // non-const here, so the cast is valid.
    return const_cast<Entry&>(std::as_const(*this).entry(id));
}

const TXDataSource::Entry& TXDataSource::entry(const QString& id) const {
    const auto it = entries_.find(id);
    // The lookup ignores case, so "Orders" finds an entry declared as "orders".
    if (it == entries_.end())
        throw XException(QStringLiteral("sql id (") + id +
                         QStringLiteral(") inexistente em DataSource ") + name_);
    return it->second;
}

const TXSQLStruct& TXDataSource::declaredStructure(const QString& id) const {
    return entry(id).declared;
}

TXSQL& TXDataSource::localSQL(const QString& id) {
    Entry& e = entry(id);
    // The declared structure is assigned only when the statement is created. Only a new setScript,
    // which drops the statement, brings a changed declaration in.
    if (!e.local) {
        e.local = std::make_unique<TXSQL>();
        e.local->structure() = e.declared;
    }
    return *e.local;
}

TXSQL* TXDataSource::openSelect(const QString& id) const {
    // When there is no session component, or its session() is null, nothing counts as fetched, and
    // every declared id falls back to its local statement.
    if (!session_ || !session_->session()) return nullptr;
    TXSQL* found = session_->findSQL(id);
    // A statement found under the id that is not a select is ignored, so the id resolves to its
    // local statement instead.
    return found && found->isSelect() ? found : nullptr;
}

TXSQL* TXDataSource::sql(const QString& id) {
    if (TXSQL* fetched = openSelect(id)) return fetched;
    // An id that is neither fetched nor declared yields nullptr, and requireSQL turns that into an
    // exception.
    if (!hasStructure(id)) return nullptr;
    return &localSQL(id);
}

TXSQL& TXDataSource::requireSQL(const QString& id) {
    TXSQL* s = sql(id);
    if (!s)
        throw XException(QStringLiteral("id ") + id + QStringLiteral(" not found in datasource ") +
                         name_);
    return *s;
}

// --- Values and cursor.

const XVariant& TXDataSource::value(const QString& id, const QString& field) {
    return requireSQL(id).value(field);
}

const XVariant& TXDataSource::oldValue(const QString& id, const QString& field) {
    return requireSQL(id).oldValue(field);
}

const XVariant& TXDataSource::valueAt(const QString& id, int row, const QString& field) {
    return requireSQL(id).valueAt(row, field);
}

void TXDataSource::setValue(const QString& id, const QString& field, const XVariant& v) {
    requireSQL(id).setValue(field, v);
}

void TXDataSource::setValueAt(const QString& id, int row, const QString& field, const XVariant& v) {
    requireSQL(id).setValueAt(row, field, v);
}

bool TXDataSource::isBOF(const QString& id) {
    TXSQL* s = sql(id);
    // Both tests answer true for an unknown id, so a loop such as while (!isEOF(id)) ends at once
    // instead of raising.
    return !s || s->isBOF();
}

bool TXDataSource::isEOF(const QString& id) {
    TXSQL* s = sql(id);
    return !s || s->isEOF();
}

int TXDataSource::cursor(const QString& id) {
    return requireSQL(id).cursor();
}

void TXDataSource::setCursor(const QString& id, int position) {
    requireSQL(id).setCursor(position);
}

int TXDataSource::recordCount(const QString& id) {
    return requireSQL(id).recordCount();
}

TXSQLRecord::State TXDataSource::rowState(const QString& id, int row) {
    return requireSQL(id).rowState(row);
}

void TXDataSource::insertRows(const QString& id, int position, int count,
                              TXSQLRecord::State state) {
    requireSQL(id).insertRows(position, count, state);
}

void TXDataSource::deleteRow(const QString& id, int position) {
    requireSQL(id).deleteRow(position);
}

TXDataList& TXDataSource::filterValues(const QString& id) {
    return requireSQL(id).filterValues();
}

bool TXDataSource::isFiltered(const QString& id) {
    return requireSQL(id).isFiltered();
}

void TXDataSource::setFiltered(const QString& id, bool on) {
    requireSQL(id).setFiltered(on);
}

// --- Linking and write-back.

QStringList TXDataSource::linkSQLs() {
    // Detail lists are cleared for every tabled statement in a separate first pass, before any
    // statement gets a master in the second.
    for (auto& [id, e] : entries_)
        if (!e.declared.tableName().isEmpty()) requireSQL(id).clearDetails();
    QStringList errors;
    for (auto& [id, e] : entries_) {
        if (e.declared.tableName().isEmpty()) continue;
        // Each id here is declared, so requireSQL always finds at least its local statement and
        // does not raise.
        TXSQL& own = requireSQL(id);
        const QString& father = e.declared.fatherName();
        if (father.isEmpty()) {
            own.setMaster(nullptr);
            continue;
        }
        // The father is looked up as an id through sql(). Errors are collected rather than thrown,
        // so every bad link is reported together.
        TXSQL* master = sql(father);
        if (!master)
            errors << QStringLiteral("Father ") + father + QStringLiteral(" not found for ") + id;
        else if (!own.setMaster(master))
            errors << QStringLiteral("Invalid father ") + father + QStringLiteral(" for ") + id;
    }
    return errors;
}

void TXDataSource::bindFetchedStructures() {
    for (const auto& [id, e] : entries_) {
        // Only ids with an open select are changed, because local statements already start from
        // the declared structure.
        TXSQL* fetched = openSelect(id);
        if (!fetched) continue;
        TXSQLStruct& st = fetched->structure();
        st.setTableName(e.declared.tableName());
        st.setFatherName(e.declared.fatherName());
        // All declared fields are checked before any is changed. A mismatch therefore raises with
        // no field changed, although the table and father names are already set.
        for (int i = 0; i < e.declared.fieldCount(); ++i) {
            const TXSQLStructField& declared = e.declared.field(i);
            if (st.findField(declared.name()) < 0)
                throw XException(
                    QStringLiteral("Fetched SQL struct differs from informed in DataSource (") +
                    id + QLatin1Char('.') + declared.name() + QStringLiteral(" not found)"));
        }
        for (int i = 0; i < e.declared.fieldCount(); ++i) {
            const TXSQLStructField& declared = e.declared.field(i);
            TXSQLStructField& field = st.field(st.findField(declared.name()));
            // a field declared without a type keeps the type the server reported
            if (declared.type() != sftUnknown) field.setType(declared.type());
            // The key, savable and father-link flags always come from the declaration and override
            // what the fetch reported.
            field.setKey(declared.isKey());
            field.setSavable(declared.isSavable());
            field.setFatherLink(declared.fatherLink());
        }
    }
}

namespace {

// Walks the written structures from the masters down. Each structure is visited once, so a
// detail whose table equals its own father's name cannot send the walk round in circles.
class StructureWalk {
public:
    using Visit = std::function<void(const QString& id)>;
    // children(id) lists the ids whose father is id's table, in ascending id order.
    using Children = std::function<std::vector<QString>(const QString& id)>;

    // detailsFirst picks post-order against pre-order. Example: root A with details B and C visits
    // B, C, A when true and A, B, C when false.
    StructureWalk(Children children, Visit visit, bool detailsFirst)
        : children_(std::move(children)), visit_(std::move(visit)), detailsFirst_(detailsFirst) {}

    void walk(const QString& id) {
        // seen_ lives as long as the walk object. With one walk per pass, a structure reachable
        // from two roots is written once per pass.
        if (!seen_.insert(id).second) return;
        if (!detailsFirst_) visit_(id);
        for (const QString& child : children_(id)) walk(child);
        if (detailsFirst_) visit_(id);
    }

private:
    Children children_;
    Visit visit_;
    bool detailsFirst_;
    std::set<QString> seen_;
};

}  // namespace

bool TXDataSource::applyUpdates(const QString& idPrefix) {
    if (!session_)
        throw XException(QStringLiteral("DataSource ") + name_ +
                         QStringLiteral(" has no SQLSessionGUI"));
    // linkSQLs returns its problems instead of raising. bindFetchedStructures still runs and may
    // raise before those problems are shown.
    const QStringList linkErrors = linkSQLs();
    bindFetchedStructures();
    if (!linkErrors.isEmpty()) {
        XMessageSink::error(QStringLiteral("Can't applyupdates, LinkSQLs errors:\r\n") +
                            linkErrors.join(QStringLiteral("\r\n")));
        return false;
    }

    // Roots are tabled structures without a father. Only structures reachable from a root, where
    // fatherName matches the parent's table, are ever written.
    std::vector<QString> roots;
    for (const auto& [id, e] : entries_)
        if (!e.declared.tableName().isEmpty() && e.declared.fatherName().isEmpty())
            roots.push_back(id);
    const auto children = [this](const QString& id) {
        std::vector<QString> out;
        // Children match this entry's table name against their fatherName, ignoring case, and come
        // out in map order, that is ascending id compared without case.
        const QString& table = entries_.at(id).declared.tableName();
        for (const auto& [childId, e] : entries_)
            if (!e.declared.tableName().isEmpty() &&
                e.declared.fatherName().compare(table, Qt::CaseInsensitive) == 0)
                out.push_back(childId);
        return out;
    };
    // deletedPass selects what each statement writes and also sets the walk order: deletes visit
    // details before masters, and inserts and updates visit masters before details.
    const auto writePass = [&](bool deletedPass) {
        StructureWalk walk(
            children,
            [&](const QString& id) { requireSQL(id).applyUpdates(*session_, deletedPass); },
            deletedPass);
        for (const QString& root : roots) walk.walk(root);
    };

    // The prefix is set before the transaction starts and reset to empty on both the success path
    // and the failure path.
    session_->setAutoIdPrefix(idPrefix);
    session_->startTransaction();
    try {
        // The event callbacks run inside the try block, so an exception from any of them also
        // leads to the rollback below.
        if (AfterStartTransaction) AfterStartTransaction(this);
        if (OnApplyUpdates) OnApplyUpdates(this);
        writePass(true);
        writePass(false);
        if (BeforeCommit) BeforeCommit(this);
        session_->commit();
    } catch (...) {
        // nothing of a half-written change may stay: end the transaction on the server too
        try {
            // Rollback is attempted only while the session reports an open transaction. An
            // XException raised by the rollback is swallowed, so the original exception is the one
            // rethrown.
            if (session_->session()->inTransaction()) session_->rollback();
        } catch (const XException&) {
            // the connection is gone; the server rolls back with it
        }
        session_->setAutoIdPrefix(QString());
        throw;
    }
    session_->setAutoIdPrefix(QString());
    return true;
}
