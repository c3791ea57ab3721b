/*
 * Plans and runs the upgrade of a live database to a parsed schema script. A Planner reads the
 * catalogue of only those live tables that the script also names, into tables it owns. It then
 * walks the script's tables in four passes and records each needed change as a Step, which is a
 * progress text plus a closure that calls the manager. IsUpToDate only checks whether any step was
 * planned. Apply runs all steps in one transaction through applyAtOnce and, when that rolls back,
 * runs them again through runSteps. Steps hold references to script tables and to the planner's
 * live tables, so they must run while both exist.
 */
#include "TXDBStructureUpgrade.h"

#include <QHash>
#include <QStringList>

#include "FbTransaction.h"
#include "TXDBDataBaseStructure.h"
#include "TXDBManagerInterbase.h"
#include "XException.h"

namespace {

// Column lists compared as names: trimmed, without regard to case and to the "-" of a
// descending index column (the catalogue reader does not report the direction).
QStringList normalized(const TXDBRelationStruct& relation) {
    QStringList names;
    for (const QString& column : relation.columns()) {
        QString name = column.trimmed().toUpper();
        // A descending column such as "-DATA" compares as "DATA", so an index that differs only in
        // direction yields no step.
        if (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
        names.append(name);
    }
    return names;
}

bool sameColumns(const TXDBRelationStruct& a, const TXDBRelationStruct& b) {
    // QStringList equality also compares order, so (A,B) and (B,A) differ and a reordered key
    // counts as a change.
    return normalized(a) == normalized(b);
}

}  // namespace

// Reads the live catalogue of the script's tables and lists the steps that bring the
// database to the script.
class TXDBStructureUpgrade::Planner {
public:
    Planner(TXDBManagerInterbase& manager, const TXDBDataBaseStructure& script)
        : manager_(manager), script_(script) {}

    std::vector<Step> build() {
        readLive();
        // Separate passes rather than one per table give the order the database needs: the foreign
        // keys of the first table are queued only after every table, column and key step of all
        // tables.
        for (int i = 0; i < script_.tableCount(); ++i) planTable(*script_.table(i));
        for (int i = 0; i < script_.tableCount(); ++i) planKeys(*script_.table(i));
        for (int i = 0; i < script_.tableCount(); ++i) planForeignKeys(*script_.table(i));
        for (int i = 0; i < script_.tableCount(); ++i) planIndexes(*script_.table(i));
        return std::move(steps_);
    }

private:
    void readLive() {
        QStringList names;
        manager_.ReadTableNames(names);
        for (const QString& name : names) {
            // Tables only the database holds are never loaded, so no step can touch them.
            if (script_.FindTable(name) == nullptr) continue;
            auto table = std::make_unique<TXDBTable>(name);
            manager_.ReadFields(*table);
            manager_.ReadPrimaryKey(*table);
            manager_.ReadUniqueKeys(*table);
            manager_.ReadForeignKeys(*table);
            manager_.ReadIndexes(*table);
            // Foreign keys in the catalogue name the key they reference, not its table.
            if (table->primaryKey().columnCount() > 0)
                keyOwners_.insert(table->primaryKey().name(), table->name());
            // Unique keys are recorded as owners too, so a foreign key that references a unique
            // key also resolves to its table; QHash::insert keeps the last table for a repeated
            // key name.
            for (int k = 0; k < table->uniqueKeys().count(); ++k)
                keyOwners_.insert(table->uniqueKeys().at(k)->name(), table->name());
            // live_ maps the name to the same object that owned_ keeps alive; liveTable and the
            // drop closures read it through this pointer.
            live_.insert(table->name(), table.get());
            owned_.push_back(std::move(table));
        }
    }

    // Yields nullptr when the database lacks the table, since QHash::value returns a
    // default-constructed pointer.
    TXDBTable* liveTable(const TXDBTable& table) const { return live_.value(table.name()); }

    void add(const QString& message, std::function<void()> run) {
        steps_.push_back(Step{message, std::move(run)});
    }

    void planTable(const TXDBTable& table) {
        // The closures capture the manager object through this local reference rather than through
        // this.
        TXDBManagerInterbase& manager = manager_;
        const TXDBTable* live = liveTable(table);
        // A missing table gets one step that creates it and then sets NOT NULL on each
        // non-nullable column, so its fields get no separate steps.
        if (live == nullptr) {
            add("Criando tabela " + table.name(), [&manager, &table] {
                manager.CreateTable(table);
                for (int f = 0; f < table.fieldCount(); ++f) {
                    const TXDBField& field = *table.field(f);
                    if (!field.nullable())
                        manager.RunStep(manager.SetNotNullSQL(table, field), "SetNotNull",
                                        table.name() + "." + field.name());
                }
            });
            return;
        }
        for (int f = 0; f < table.fieldCount(); ++f) {
            const TXDBField& field = *table.field(f);
            const TXDBField* liveField = live->FindField(field.name());
            const QString subject = table.name() + "." + field.name();
            if (liveField == nullptr) {
                add("Criando campo " + subject,
                    [&manager, &table, f] { manager.AddField(table, f); });
            } else if (manager.FieldTypeSQL(field, false) !=
                       manager.FieldTypeSQL(*liveField, false)) {
                add("Alterando campo " + subject,
                    [&manager, &table, f] { manager.AlterField(table, f); });
            }
            // NOT NULL is only ever added, for a new non-nullable column or an existing nullable
            // one; a column the script declares nullable leaves a live constraint as it is.
            if (!field.nullable() && (liveField == nullptr || liveField->nullable())) {
                // subject is copied because the local goes away with the loop, while table and
                // field are script objects captured by reference.
                add("Campo obrigatório " + subject, [&manager, &table, &field, subject] {
                    manager.RunStep(manager.SetNotNullSQL(table, field), "SetNotNull", subject);
                });
            }
        }
    }

    void planKeys(const TXDBTable& table) {
        TXDBManagerInterbase& manager = manager_;
        TXDBTable* live = liveTable(table);
        const TXDBPrimaryKey& key = table.primaryKey();
        if (key.columnCount() > 0) {
            // present guards live before its key is read. A missing or column-less live key gets
            // only the create step, and a differing one is dropped first; for example, script (ID)
            // against live (ID,SEQ) plans a drop and then a create.
            const bool present = live != nullptr && live->primaryKey().columnCount() > 0;
            if (!present || !sameColumns(key, live->primaryKey())) {
                if (present) {
                    add("Removendo chave primária " + table.name(),
                        [&manager, live] { manager.DropPrimaryKey(*live); });
                }
                add("Criando chave primária " + table.name(),
                    [&manager, &table] { manager.AddPrimaryKey(table); });
            }
        }
        // Unique keys share the template used for foreign keys and indexes and are compared by
        // columns only.
        planRelations(
            table, [](const TXDBTable& t) -> const auto& { return t.uniqueKeys(); },
            QStringLiteral("chave única"),
            [](const TXDBUniqueKey& script, const TXDBUniqueKey& existing) {
                return sameColumns(script, existing);
            },
            &TXDBManagerInterbase::DropUniqueKeySQL, "DropUniqueKey",
            &TXDBManagerInterbase::AddUniqueKeySQL, "AddUniqueKey");
    }

    void planForeignKeys(const TXDBTable& table) {
        planRelations(
            table, [](const TXDBTable& t) -> const auto& { return t.foreignKeys(); },
            QStringLiteral("chave estrangeira"),
            [this](const TXDBForeignKey& script, const TXDBForeignKey& existing) {
                // This lambda captures this because sameForeignKey reads keyOwners_; it is called
                // during planning and is not stored in a step.
                return sameForeignKey(script, existing);
            },
            &TXDBManagerInterbase::DropForeignKeySQL, "DropForeignKey",
            &TXDBManagerInterbase::AddForeignKeySQL, "AddForeignKey");
    }

    void planIndexes(const TXDBTable& table) {
        planRelations(
            table, [](const TXDBTable& t) -> const auto& { return t.indexes(); },
            QStringLiteral("índice"),
            [](const TXDBIndex& script, const TXDBIndex& existing) {
                // Uniqueness takes part in the comparison, so a plain index that becomes unique is
                // dropped and created again.
                return existing.unique() == script.unique() && sameColumns(script, existing);
            },
            &TXDBManagerInterbase::DropIndexSQL, "DropIndex", &TXDBManagerInterbase::CreateIndexSQL,
            "CreateIndex");
    }

    // Plans one kind of named relation of a table (unique keys, foreign keys, indexes): one
    // the catalogue lacks is created; one it holds differently is dropped and created again.
    template <class List, class Same>
    void planRelations(const TXDBTable& table, List list, const QString& kind, Same same,
                       QString (TXDBManagerInterbase::*dropSQL)(const TXDBTable&, int),
                       const char* dropStep,
                       QString (TXDBManagerInterbase::*addSQL)(const TXDBTable&, int),
                       const char* addStep) {
        TXDBManagerInterbase& manager = manager_;
        const TXDBTable* live = liveTable(table);
        // list is a getter applied to both the script table and the live one, which lets one
        // template serve all three kinds.
        for (int k = 0; k < list(table).count(); ++k) {
            const auto& relation = *list(table).at(k);
            const QString subject = table.name() + "." + relation.name();
            // Matching is by name, so a relation the live table holds under another name is not
            // found and only a create step is planned.
            const int liveIndex = live != nullptr ? indexOf(list(*live), relation.name()) : -1;
            if (liveIndex >= 0 && same(relation, *list(*live).at(liveIndex))) continue;
            if (liveIndex >= 0) {
                add("Removendo " + kind + " " + subject,
                    [&manager, live, liveIndex, subject, dropSQL, dropStep] {
                        manager.RunStep((manager.*dropSQL)(*live, liveIndex),
                                        QString::fromLatin1(dropStep), subject);
                    });
            }
            // The create SQL is built from the script table at position k when the step runs, not
            // when it is planned.
            add("Criando " + kind + " " + subject, [&manager, &table, k, subject, addSQL, addStep] {
                manager.RunStep((manager.*addSQL)(table, k), QString::fromLatin1(addStep), subject);
            });
        }
    }

    // The catalogue's reference is a key constraint; it matches when that key belongs to
    // the table the script references (an unknown key is taken as matching).
    bool sameForeignKey(const TXDBForeignKey& script, const TXDBForeignKey& live) const {
        // The catalogue's referencedTable holds a key name, which keyOwners_ turns into its table.
        // For example, a live reference to PKT, owned by T, matches a script reference to T, and a
        // key not among the read tables gives an empty owner that counts as a match.
        if (!sameColumns(script, live)) return false;
        const QString owner = keyOwners_.value(live.referencedTable());
        return owner.isEmpty() || owner == script.referencedTable();
    }

    template <class T>
    static int indexOf(const TXDBRelationStructList<T>& list, const QString& name) {
        for (int i = 0; i < list.count(); ++i) {
            // The wanted name is trimmed and upper-cased, while the listed name is compared as
            // stored.
            if (list.at(i)->name() == name.trimmed().toUpper()) return i;
        }
        return -1;
    }

    TXDBManagerInterbase& manager_;
    const TXDBDataBaseStructure& script_;
    std::vector<std::unique_ptr<TXDBTable>> owned_;
    QHash<QString, TXDBTable*> live_;
    QHash<QString, QString> keyOwners_;
    std::vector<Step> steps_;
};

TXDBStructureUpgrade::TXDBStructureUpgrade(TXDBManagerInterbase& manager) : manager_(manager) {}

TXDBStructureUpgrade::~TXDBStructureUpgrade() = default;

bool TXDBStructureUpgrade::IsUpToDate(const TXDBDataBaseStructure& script) {
    Planner planner(manager_, script);
    // Building the plan reads the catalogue but runs no step.
    return planner.build().empty();
}

bool TXDBStructureUpgrade::Apply(const TXDBDataBaseStructure& script) {
    // The planner holds the live tables that drop steps refer to: it outlives the steps.
    Planner planner(manager_, script);
    const std::vector<Step> steps = planner.build();
    // Returns false without opening a transaction when nothing is planned.
    if (steps.empty()) return false;
    // When the batch rolls back, runSteps repeats every step outside that transaction, and an
    // XException from one of them leaves Apply.
    if (!applyAtOnce(steps)) runSteps(steps);
    return true;
}

bool TXDBStructureUpgrade::applyAtOnce(const std::vector<Step>& steps) {
    FbAttachment* connection = manager_.Connection();
    // Throws instead of running the steps without a transaction.
    if (connection == nullptr)
        throw XException(QStringLiteral("SQLConnection required in TXDBManager"));
    FbTransaction transaction(*connection);
    // The manager runs its statements in the transaction only while this scope lasts.
    struct Scope {
        TXDBManager& manager;
        Scope(TXDBManager& m, FbTransaction& t) : manager(m) { manager.setTransaction(&t); }
        // The destructor clears the manager's transaction on every exit, including the return
        // after a caught exception; scope is declared after transaction, so it is destroyed first.
        ~Scope() { manager.setTransaction(nullptr); }
    } scope(manager_, transaction);
    try {
        runSteps(steps);
        transaction.commit();
    } catch (const XException&) {
        return false;  // the transaction rolls back as it goes
    }
    return true;
}

void TXDBStructureUpgrade::runSteps(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // OnProgress is optional, and an empty function is skipped.
        if (OnProgress) OnProgress(step.message);
        step.run();
    }
}
