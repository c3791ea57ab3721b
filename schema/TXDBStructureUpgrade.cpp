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
        if (name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
        names.append(name);
    }
    return names;
}

bool sameColumns(const TXDBRelationStruct& a, const TXDBRelationStruct& b) {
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
            for (int k = 0; k < table->uniqueKeys().count(); ++k)
                keyOwners_.insert(table->uniqueKeys().at(k)->name(), table->name());
            live_.insert(table->name(), table.get());
            owned_.push_back(std::move(table));
        }
    }

    TXDBTable* liveTable(const TXDBTable& table) const { return live_.value(table.name()); }

    void add(const QString& message, std::function<void()> run) {
        steps_.push_back(Step{message, std::move(run)});
    }

    void planTable(const TXDBTable& table) {
        TXDBManagerInterbase& manager = manager_;
        const TXDBTable* live = liveTable(table);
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
            if (!field.nullable() && (liveField == nullptr || liveField->nullable())) {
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
        for (int k = 0; k < table.uniqueKeys().count(); ++k) {
            const TXDBUniqueKey& unique = *table.uniqueKeys().at(k);
            const QString subject = table.name() + "." + unique.name();
            const int liveIndex = live != nullptr ? indexOf(live->uniqueKeys(), unique.name()) : -1;
            if (liveIndex >= 0 && sameColumns(unique, *live->uniqueKeys().at(liveIndex))) continue;
            if (liveIndex >= 0) {
                add("Removendo chave única " + subject, [&manager, live, liveIndex, subject] {
                    manager.RunStep(manager.DropUniqueKeySQL(*live, liveIndex), "DropUniqueKey",
                                    subject);
                });
            }
            add("Criando chave única " + subject, [&manager, &table, k, subject] {
                manager.RunStep(manager.AddUniqueKeySQL(table, k), "AddUniqueKey", subject);
            });
        }
    }

    void planForeignKeys(const TXDBTable& table) {
        TXDBManagerInterbase& manager = manager_;
        TXDBTable* live = liveTable(table);
        for (int k = 0; k < table.foreignKeys().count(); ++k) {
            const TXDBForeignKey& foreign = *table.foreignKeys().at(k);
            const QString subject = table.name() + "." + foreign.name();
            const int liveIndex =
                live != nullptr ? indexOf(live->foreignKeys(), foreign.name()) : -1;
            if (liveIndex >= 0 && sameForeignKey(foreign, *live->foreignKeys().at(liveIndex)))
                continue;
            if (liveIndex >= 0) {
                add("Removendo chave estrangeira " + subject, [&manager, live, liveIndex, subject] {
                    manager.RunStep(manager.DropForeignKeySQL(*live, liveIndex), "DropForeignKey",
                                    subject);
                });
            }
            add("Criando chave estrangeira " + subject, [&manager, &table, k, subject] {
                manager.RunStep(manager.AddForeignKeySQL(table, k), "AddForeignKey", subject);
            });
        }
    }

    void planIndexes(const TXDBTable& table) {
        TXDBManagerInterbase& manager = manager_;
        TXDBTable* live = liveTable(table);
        for (int k = 0; k < table.indexes().count(); ++k) {
            const TXDBIndex& index = *table.indexes().at(k);
            const QString subject = table.name() + "." + index.name();
            const int liveIndex = live != nullptr ? indexOf(live->indexes(), index.name()) : -1;
            if (liveIndex >= 0) {
                const TXDBIndex& existing = *live->indexes().at(liveIndex);
                if (existing.unique() == index.unique() && sameColumns(index, existing)) continue;
                add("Removendo índice " + subject, [&manager, live, liveIndex, subject] {
                    manager.RunStep(manager.DropIndexSQL(*live, liveIndex), "DropIndex", subject);
                });
            }
            add("Criando índice " + subject, [&manager, &table, k, subject] {
                manager.RunStep(manager.CreateIndexSQL(table, k), "CreateIndex", subject);
            });
        }
    }

    // The catalogue's reference is a key constraint; it matches when that key belongs to
    // the table the script references (an unknown key is taken as matching).
    bool sameForeignKey(const TXDBForeignKey& script, const TXDBForeignKey& live) const {
        if (!sameColumns(script, live)) return false;
        const QString owner = keyOwners_.value(live.referencedTable());
        return owner.isEmpty() || owner == script.referencedTable();
    }

    template <class T>
    static int indexOf(const TXDBRelationStructList<T>& list, const QString& name) {
        for (int i = 0; i < list.count(); ++i) {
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
    return planner.build().empty();
}

bool TXDBStructureUpgrade::Apply(const TXDBDataBaseStructure& script) {
    // The planner holds the live tables that drop steps refer to: it outlives the steps.
    Planner planner(manager_, script);
    const std::vector<Step> steps = planner.build();
    if (steps.empty()) return false;
    if (!applyAtOnce(steps)) runSteps(steps);
    return true;
}

bool TXDBStructureUpgrade::applyAtOnce(const std::vector<Step>& steps) {
    FbAttachment* connection = manager_.Connection();
    if (connection == nullptr)
        throw XException(QStringLiteral("SQLConnection required in TXDBManager"));
    FbTransaction transaction(*connection);
    // The manager runs its statements in the transaction only while this scope lasts.
    struct Scope {
        TXDBManager& manager;
        Scope(TXDBManager& m, FbTransaction& t) : manager(m) { manager.setTransaction(&t); }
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
        if (OnProgress) OnProgress(step.message);
        step.run();
    }
}
