/*
 * Implements the schema manager against the RDB$ system catalogue. The text methods build ALTER,
 * CREATE and DROP statements from the model, with CRLF between clauses and FieldTypeSQL for column
 * types. The run methods pass those texts to RunStep, which executes them through RunSQL and
 * rethrows any XException with the operation and subject in front. Catalogue reads go through
 * CatalogueQuery, one read-only read-committed transaction per query, and refill a table's fields,
 * primary key, unique and foreign keys, indexes and not-null constraint names. Each read needs
 * Connection() set; ReadTableNames and ReadIndexes also filter by Owner().
 */
#include "TXDBManagerInterbase.h"

#include <QRandomGenerator>
#include <memory>

#include "FbAttachment.h"
#include "FbNamedSql.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "XDateTime.h"
#include "XException.h"

namespace {

// Separates the clauses of the multi-line statements; the DROP CONSTRAINT, DROP INDEX, DROP TABLE
// and SET NOT NULL texts stay on one line.
const QString kCrLf = QStringLiteral("\r\n");
// Appended to CHAR and VARCHAR types only when FieldTypeSQL is asked for it: ADD and CREATE TABLE
// ask, ALTER ... TYPE does not.
const QString kTextCharacterSet = QStringLiteral(" CHARACTER SET WIN1252 COLLATE PXW_INTL850");
// AddPrimaryKeySQL replaces any upper-cased key name longer than this with a generated one.
constexpr int kMaxConstraintName = 30;

// A read of the catalogue: one parameterised query in a read-only transaction.
class CatalogueQuery {
public:
    // The members are built in declaration order (named_, transaction_, statement_), and this list
    // depends on that: the statement is prepared in the transaction from the positional text that
    // parsing produced.
    CatalogueQuery(FbAttachment& connection, const QString& text)
        : named_(FbNamedSql::parse(text)),
          transaction_(connection, FbTransaction::Isolation::ReadCommitted,
                       FbTransaction::Access::ReadOnly),
          statement_(transaction_, named_.sql) {}

    // A name can occur several times in the text, and every position of it gets the value;
    // returning the query lets binds be chained before run().
    CatalogueQuery& bind(const QString& name, const QString& value) {
        for (int position : named_.positionsOf(name)) statement_.setString(position, value);
        return *this;
    }
    void run() { statement_.execute(); }
    // Returns false once the rows are used up; run() must have been called first.
    bool next() { return statement_.fetch(); }

    // The value of the column of an alias, trimmed of the catalogue's padding.
    QString text(const QString& alias) { return statement_.text(column(alias)).trimmed(); }
    bool isNull(const QString& alias) { return statement_.isNull(column(alias)); }
    qint64 number(const QString& alias) { return statement_.value(column(alias)).toInt64(); }

private:
    // A linear search over the result columns on every value read; an alias that the SELECT does
    // not produce raises instead of reading another column.
    int column(const QString& alias) const {
        for (int i = 0; i < statement_.columnCount(); ++i) {
            if (statement_.column(i).alias == alias) return i;
        }
        throw XException(QStringLiteral("Catalogue column %1 missing").arg(alias));
    }

    FbNamedSql named_;
    FbTransaction transaction_;
    FbStatement statement_;
};

// Key and index columns joined by "," without blanks; "-NAME" (a descending index column)
// is written "NAME DESC".
QString columnsText(const TXDBRelationStruct& relation) {
    QStringList parts;
    for (const QString& column : relation.columns()) {
        // mid(1, 100) drops the leading '-' and keeps at most 100 characters; e.g. columns A and
        // -B give "A,B DESC".
        parts.append(column.startsWith(QLatin1Char('-')) ? column.mid(1, 100) + " DESC" : column);
    }
    return parts.join(QLatin1Char(','));
}

// A primary-key name that fits the database: "PK", the current moment as a day number
// without its decimal separator, and a random ten-digit number.
QString generatedPrimaryKeyName() {
    // The day number is printed with up to 15 significant digits, then its decimal point is
    // removed, e.g. 12345.678 becomes 12345678.
    QString moment =
        QString::number(double(XDateTime::toDays(QDateTime::currentDateTime())), 'g', 15);
    moment.remove(moment.indexOf(QLatin1Char('.')), 1);
    // bounded(999999999) yields 0 to 999999998, so the sum lies from 1000000000 to 1999999998 and
    // always has ten digits.
    const quint32 random = QRandomGenerator::global()->bounded(999999999u) + 1000000000u;
    return QStringLiteral("PK") + moment + QString::number(random);
}

// Bounds-checks an index into a key or index list, raising "No <what> <index>" (e.g. "No index 3")
// before at() is reached.
template <class T>
T& relationAt(const TXDBRelationStructList<T>& list, int index, const char* what) {
    if (index < 0 || index >= list.count())
        throw XException(QStringLiteral("No %1 %2").arg(QLatin1String(what)).arg(index));
    return *list.at(index);
}

// The same check for fields; the message names the index and the table.
const TXDBField& fieldAt(const TXDBTable& table, int index) {
    if (index < 0 || index >= table.fieldCount())
        throw XException(QStringLiteral("No field %1 in table %2").arg(index).arg(table.name()));
    return *table.field(index);
}

// Builds the error text for catalogue column types that ReadFields does not map, with the type
// code appended.
QString invalidType(qint64 type) {
    return QStringLiteral("Tipo inválido ") + QString::number(type);
}

}  // namespace

// ---- Statement texts ----

QString TXDBManagerInterbase::FieldTypeSQL(const TXDBField& field, bool withCharacterSet) {
    // withCharacterSet only changes CHAR and VARCHAR, e.g. a VARCHAR of size 40 with it gives
    // "VARCHAR(40) CHARACTER SET WIN1252 COLLATE PXW_INTL850".
    const QString textSuffix = withCharacterSet ? kTextCharacterSet : QString();
    switch (field.fieldType()) {
        case dftChar:
            return QStringLiteral("CHAR(%1)").arg(field.size()) + textSuffix;
        case dftVarchar:
            return QStringLiteral("VARCHAR(%1)").arg(field.size()) + textSuffix;
        case dftNumber:
            // Zero decimals leave out the scale: size 10 gives NUMERIC(10), and size 10 with 2
            // decimals gives NUMERIC(10,2).
            return field.decimals() == 0
                       ? QStringLiteral("NUMERIC(%1)").arg(field.size())
                       : QStringLiteral("NUMERIC(%1,%2)").arg(field.size()).arg(field.decimals());
        case dftDate:
            return QStringLiteral("DATE");
        case dftDateTime:
            return QStringLiteral("TIMESTAMP");
        case dftTime:
            return QStringLiteral("TIME");
        case dftBlob:
            return QStringLiteral("BLOB SUB_TYPE 0");
    }
    // Reached only for a value outside the enum, which yields an empty type text.
    return QString();
}

QString TXDBManagerInterbase::AddFieldSQL(const TXDBTable& table, int fieldIndex) {
    // fieldAt raises before any text is built when fieldIndex is out of range.
    const TXDBField& field = fieldAt(table, fieldIndex);
    return "ALTER TABLE " + table.name() + kCrLf + " ADD " + field.name() + " " +
           FieldTypeSQL(field, true);
}

QString TXDBManagerInterbase::AlterFieldSQL(const TXDBTable& table, int fieldIndex) {
    const TXDBField& field = fieldAt(table, fieldIndex);
    return "ALTER TABLE " + table.name() + kCrLf + " ALTER " + field.name() + " TYPE " +
           FieldTypeSQL(field, false);
}

QString TXDBManagerInterbase::DropFieldSQL(const TXDBTable& table, const TXDBField& field) {
    return "ALTER TABLE " + table.name() + kCrLf + " DROP " + field.name();
}

QString TXDBManagerInterbase::SetNotNullSQL(const TXDBTable& table, const TXDBField& field) {
    // SetNotNulls runs this through RunSQL directly, so its failures carry no operation prefix.
    return "ALTER TABLE " + table.name() + " ALTER " + field.name() + " SET NOT NULL";
}

QString TXDBManagerInterbase::AddForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) {
    const TXDBForeignKey& key = relationAt(table.foreignKeys(), foreignKeyIndex, "foreign key");
    // No column list follows REFERENCES, e.g. key FK_A on column B of table X referencing T gives
    // four lines: ALTER TABLE X, ADD CONSTRAINT FK_A, FOREIGN KEY (B), REFERENCES T.
    return "ALTER TABLE " + table.name() + kCrLf + " ADD CONSTRAINT " + key.name() + kCrLf +
           " FOREIGN KEY (" + columnsText(key) + ")" + kCrLf + " REFERENCES " +
           key.referencedTable();
}

QString TXDBManagerInterbase::AddPrimaryKeySQL(const TXDBTable& table) {
    const TXDBPrimaryKey& key = table.primaryKey();
    // A key without columns yields an empty text, which RunSQL skips, so AddPrimaryKey does
    // nothing for such a table.
    if (key.columnCount() == 0) return QString();
    QString name = key.name().toUpper();
    // The length is checked after upper-casing: a 31-character name is replaced, while a
    // 30-character one is kept.
    if (name.size() > kMaxConstraintName) name = generatedPrimaryKeyName();
    return "ALTER TABLE " + table.name() + kCrLf + " ADD CONSTRAINT " + name + kCrLf +
           " PRIMARY KEY (" + columnsText(key) + ")";
}

QString TXDBManagerInterbase::AddUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) {
    const TXDBUniqueKey& key = relationAt(table.uniqueKeys(), uniqueKeyIndex, "unique key");
    return "ALTER TABLE " + table.name() + kCrLf + " ADD CONSTRAINT " + key.name() + kCrLf +
           " UNIQUE (" + columnsText(key) + ")";
}

QString TXDBManagerInterbase::DropForeignKeySQL(const TXDBTable& table, int foreignKeyIndex) {
    const TXDBForeignKey& key = relationAt(table.foreignKeys(), foreignKeyIndex, "foreign key");
    return "ALTER TABLE " + table.name() + " DROP CONSTRAINT " + key.name();
}

QString TXDBManagerInterbase::DropUniqueKeySQL(const TXDBTable& table, int uniqueKeyIndex) {
    const TXDBUniqueKey& key = relationAt(table.uniqueKeys(), uniqueKeyIndex, "unique key");
    return "ALTER TABLE " + table.name() + " DROP CONSTRAINT " + key.name();
}

QString TXDBManagerInterbase::DropPrimaryKeySQL(const TXDBTable& table) {
    const TXDBPrimaryKey& key = table.primaryKey();
    // As in AddPrimaryKeySQL, a key without columns gives an empty text that RunSQL skips.
    if (key.columnCount() == 0) return QString();
    return "ALTER TABLE " + table.name() + " DROP CONSTRAINT " + key.name();
}

QString TXDBManagerInterbase::CreateTableSQL(const TXDBTable& table) {
    // Fields come in the table's field order, each on its own CRLF line indented by two blanks,
    // with a comma before every field after the first; no key clauses are written, since the key
    // and index operations add them.
    QString sql = "CREATE TABLE " + table.name() + " (";
    for (int i = 0; i < table.fieldCount(); ++i) {
        const TXDBField& field = *table.field(i);
        if (i > 0) sql += QLatin1Char(',');
        sql += kCrLf + "  " + field.name() + " " + FieldTypeSQL(field, true);
    }
    return sql + ")" + kCrLf;
}

QString TXDBManagerInterbase::CreateIndexSQL(const TXDBTable& table, int indexIndex) {
    const TXDBIndex& index = relationAt(table.indexes(), indexIndex, "index");
    // columnsText turns descending columns into "NAME DESC"; unique() inserts UNIQUE after CREATE.
    return QStringLiteral("CREATE") + (index.unique() ? " UNIQUE" : "") + " INDEX " + index.name() +
           kCrLf + " ON " + table.name() + " (" + columnsText(index) + ")";
}

QString TXDBManagerInterbase::DropIndexSQL(const TXDBTable& table, int indexIndex) {
    // The table only serves to look the index up; the statement needs just its name.
    return "DROP INDEX " + relationAt(table.indexes(), indexIndex, "index").name();
}

QString TXDBManagerInterbase::DropTableSQL(const TXDBTable& table) {
    return "DROP TABLE " + table.name();
}

// ---- Run operations ----

void TXDBManagerInterbase::RunStep(const QString& sql, const QString& operation,
                                   const QString& subject) {
    // Only XException is caught; the new message is the operation, a blank, the subject, CRLF and
    // then the original message, e.g. "AddField T.A" followed by the database's text.
    try {
        RunSQL(sql);
    } catch (const XException& e) {
        throw XException(operation + " " + subject + kCrLf + e.message());
    }
}

void TXDBManagerInterbase::SetNotNulls(const TXDBTable& table) {
    // Fields that already carry the not-null flag are collected first, so SET NOT NULL runs only
    // for fields that lack it.
    QStringList alreadyNotNull;
    {
        // The braces end the query object before any ALTER statement runs.
        CatalogueQuery query(requireConnection(),
                             "SELECT RDB$FIELD_NAME FNAME FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$RELATION_NAME = :TABLENAME AND RDB$NULL_FLAG = 1");
        query.bind("TABLENAME", table.name()).run();
        while (query.next()) alreadyNotNull.append(query.text("FNAME"));
    }
    for (int i = 0; i < table.fieldCount(); ++i) {
        const TXDBField& field = *table.field(i);
        // Nullable fields are never touched; the name comparison ignores case.
        if (!field.nullable() && !alreadyNotNull.contains(field.name(), Qt::CaseInsensitive))
            RunSQL(SetNotNullSQL(table, field));
    }
}

void TXDBManagerInterbase::AddField(const TXDBTable& table, int fieldIndex) {
    // A bad index raises fieldAt's "No field" message without an operation prefix, because both
    // arguments are computed before RunStep enters its try.
    RunStep(AddFieldSQL(table, fieldIndex), "AddField",
            table.name() + "." + fieldAt(table, fieldIndex).name());
}

void TXDBManagerInterbase::AlterField(const TXDBTable& table, int fieldIndex) {
    RunStep(AlterFieldSQL(table, fieldIndex), "AlterField",
            table.name() + "." + fieldAt(table, fieldIndex).name());
}

void TXDBManagerInterbase::DropField(const TXDBTable& table, const TXDBField& field) {
    RunStep(DropFieldSQL(table, field), "DropField", table.name() + "." + field.name());
}

void TXDBManagerInterbase::AddForeignKey(const TXDBTable& table) {
    // One statement per foreign key in list order; the first failure ends the loop, and the
    // statements before it have already run.
    for (int i = 0; i < table.foreignKeys().count(); ++i)
        RunStep(AddForeignKeySQL(table, i), "AddForeignKey",
                table.name() + "." + table.foreignKeys().at(i)->name());
}

void TXDBManagerInterbase::AddPrimaryKey(const TXDBTable& table) {
    // A keyless table gives an empty text, which RunSQL skips, so no error is raised.
    RunStep(AddPrimaryKeySQL(table), "AddPrimaryKey", table.name());
}

void TXDBManagerInterbase::AddUniqueKey(const TXDBTable& table) {
    for (int i = 0; i < table.uniqueKeys().count(); ++i)
        RunStep(AddUniqueKeySQL(table, i), "AddUniqueKey",
                table.name() + "." + table.uniqueKeys().at(i)->name());
}

void TXDBManagerInterbase::DropForeignKey(const TXDBTable& table) {
    for (int i = 0; i < table.foreignKeys().count(); ++i)
        RunStep(DropForeignKeySQL(table, i), "DropForeignKey",
                table.name() + "." + table.foreignKeys().at(i)->name());
}

void TXDBManagerInterbase::DropPrimaryKey(const TXDBTable& table) {
    RunStep(DropPrimaryKeySQL(table), "DropPrimaryKey", table.name());
}

void TXDBManagerInterbase::DropUniqueKey(const TXDBTable& table) {
    for (int i = 0; i < table.uniqueKeys().count(); ++i)
        RunStep(DropUniqueKeySQL(table, i), "DropUniqueKey",
                table.name() + "." + table.uniqueKeys().at(i)->name());
}

void TXDBManagerInterbase::CreateIndex(const TXDBTable& table) {
    // Indexes are created in list order, and the first failure stops the rest.
    for (int i = 0; i < table.indexes().count(); ++i)
        RunStep(CreateIndexSQL(table, i), "CreateIndex",
                table.name() + "." + table.indexes().at(i)->name());
}

void TXDBManagerInterbase::CreateTable(const TXDBTable& table) {
    RunStep(CreateTableSQL(table), "CreateTable", table.name());
}

void TXDBManagerInterbase::DropIndexes(const TXDBTable& table) {
    // Unlike the other loops, each drop is tried on its own, so one failing index does not stop
    // the others.
    for (int i = 0; i < table.indexes().count(); ++i) {
        try {
            RunSQL(DropIndexSQL(table, i));
        } catch (const XException&) {
            // An index that is gone already, or that belongs to a key, stays as it is.
        }
    }
}

void TXDBManagerInterbase::DropNotNull(const TXDBTable& table) {
    // Drops the constraints by the upper-cased names that ReadNotNulls stored; the error subject
    // is just the constraint name.
    for (const QString& name : table.notNullConstraintNames())
        RunStep("ALTER TABLE " + table.name() + " DROP CONSTRAINT " + name, "DropNotNull", name);
}

void TXDBManagerInterbase::DropTable(const TXDBTable& table) {
    RunStep(DropTableSQL(table), "DropTable", table.name());
}

// ---- Catalogue reads ----

// System relations are left out by their flag as well as by their "RDB$" prefix: the
// monitoring and security relations (MON$, SEC$) belong to the database's owner too.
void TXDBManagerInterbase::ReadTableNames(QStringList& names) {
    // The connection and a non-empty Owner() are both checked before names is cleared, so a failed
    // precondition leaves names unchanged.
    FbAttachment& connection = requireConnection();
    if (Owner().isEmpty())
        throw XException(QStringLiteral("Owner of the database required in TXDBManager"));
    names.clear();
    // The rows are sorted by relation name, and a null view source leaves views out.
    CatalogueQuery query(connection,
                         "SELECT RDB$RELATIONS.RDB$RELATION_NAME NAME  FROM RDB$RELATIONS WHERE "
                         "RDB$RELATIONS.RDB$OWNER_NAME=:OWNER   AND RDB$VIEW_SOURCE IS NULL "
                         "AND COALESCE(RDB$RELATIONS.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY "
                         "RDB$RELATIONS.RDB$RELATION_NAME");
    query.bind("OWNER", Owner()).run();
    while (query.next()) {
        const QString name = query.text("NAME");
        // Names beginning with RDB$ are skipped even when the system flag is zero.
        if (!name.startsWith(QLatin1String("RDB$"))) names.append(name);
    }
}

// Adds one field per catalogue row in field-position order through NewField; nothing here clears
// the table's existing fields first.
void TXDBManagerInterbase::ReadFields(TXDBTable& table) {
    CatalogueQuery query(
        requireConnection(),
        "SELECT RDB$RELATION_FIELDS.RDB$FIELD_NAME FNAME, RDB$RELATION_FIELDS.RDB$NULL_FLAG FNULL, "
        "RDB$RELATION_FIELDS.RDB$DEFAULT_SOURCE FDEFAULT, RDB$FIELDS.RDB$DEFAULT_SOURCE FDEFAULTF, "
        "RDB$FIELDS.RDB$FIELD_TYPE FTYPE, RDB$FIELDS.RDB$CHARACTER_LENGTH FCLENGTH, "
        "RDB$FIELDS.RDB$FIELD_SUB_TYPE FSUBTYPE, RDB$FIELDS.RDB$FIELD_SCALE * -1 FSCALE, "
        "RDB$FIELD_DIMENSIONS.RDB$LOWER_BOUND FLOWERBOUND, "
        "RDB$FIELD_DIMENSIONS.RDB$UPPER_BOUND FUPPERBOUND, "
        "RDB$FIELDS.RDB$FIELD_PRECISION FPRECISION "
        "FROM RDB$RELATION_FIELDS JOIN RDB$FIELDS "
        "ON RDB$RELATION_FIELDS.RDB$FIELD_SOURCE = RDB$FIELDS.RDB$FIELD_NAME "
        "LEFT OUTER JOIN RDB$FIELD_DIMENSIONS "
        "ON RDB$FIELD_DIMENSIONS.RDB$FIELD_NAME = RDB$FIELDS.RDB$FIELD_NAME "
        "WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = :TABLENAME "
        "ORDER BY RDB$RELATION_FIELDS.RDB$FIELD_POSITION");
    query.bind("TABLENAME", table.name()).run();
    while (query.next()) {
        TXDBField* field = table.NewField(query.text("FNAME"));
        // Only a flag of exactly 1 makes the field not nullable; any other value leaves it
        // nullable.
        field->setNullable(query.number("FNULL") != 1);
        const qint64 type = query.number("FTYPE");
        const qint64 precision = query.number("FPRECISION");
        // The query negates the stored scale, so this is the count of decimals, e.g. a stored -2
        // gives 2.
        const qint32 scale = qint32(query.number("FSCALE"));
        switch (type) {
            case 7:
            case 8:
            case 16: {
                const qint64 subType = query.number("FSUBTYPE");
                // Only sub-types 1 and 2 map to NUMBER; any other sub-type of these codes raises
                // the invalid-type message followed by " sub " and the sub-type.
                if (subType != 1 && subType != 2)
                    throw XException(invalidType(type) + " sub " + QString::number(subType));
                field->setFieldType(dftNumber);
                // A missing or zero precision becomes 15, e.g. precision 9 and scale 2 give a
                // NUMBER of size 9 with 2 decimals.
                field->setSize(qint32(precision > 0 ? precision : 15));
                field->setDecimals(scale);
                break;
            }
            case 9:
            case 10:
            case 11:
            case 40:
                // These codes raise rather than map to a model type, which stops the whole read at
                // that row.
                throw XException(invalidType(type));
            case 12:
                field->setFieldType(dftDate);
                break;
            case 13:
                field->setFieldType(dftTime);
                break;
            case 14:
                field->setFieldType(dftChar);
                // A null character length falls back to size 1.
                field->setSize(query.isNull("FCLENGTH") ? 1 : qint32(query.number("FCLENGTH")));
                break;
            case 27:
                // A double column: its precision, when the catalogue has one, else that of
                // an integer-stored numeric.
                field->setFieldType(dftNumber);
                field->setSize(qint32(precision > 0 ? precision : 15));
                field->setDecimals(scale);
                break;
            case 35:
                field->setFieldType(dftDateTime);
                break;
            case 37:
                field->setFieldType(dftVarchar);
                field->setSize(query.isNull("FCLENGTH") ? 1 : qint32(query.number("FCLENGTH")));
                break;
            case 261:
                field->setFieldType(dftBlob);
                break;
            default:
                break;  // stays CHAR(1)
        }
    }
}

void TXDBManagerInterbase::ReadPrimaryKey(TXDBTable& table) {
    FbAttachment& connection = requireConnection();
    // Every field's key position is reset and the key's columns are cleared first, so fields that
    // are no longer in the key end at 0.
    for (int i = 0; i < table.fieldCount(); ++i) table.field(i)->setKeyPosition(0);
    TXDBPrimaryKey& key = table.primaryKey();
    key.clearColumns();
    {
        CatalogueQuery name(connection,
                            "SELECT RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME PKNAME  FROM "
                            "RDB$RELATION_CONSTRAINTS WHERE "
                            "RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME   = :TABLENAME   AND "
                            "RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
        name.bind("TABLENAME", table.name()).run();
        // The name is set only when a primary-key constraint exists; otherwise the key keeps the
        // name it had.
        if (name.next()) key.setName(name.text("PKNAME"));
    }
    CatalogueQuery segments(
        connection,
        "SELECT RDB$INDEX_SEGMENTS.RDB$FIELD_NAME FIELDNAME FROM RDB$INDEX_SEGMENTS "
        "JOIN RDB$RELATION_CONSTRAINTS "
        "ON RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME = RDB$INDEX_SEGMENTS.RDB$INDEX_NAME "
        "WHERE RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME = :TABLENAME "
        "AND RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
        "ORDER BY RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION");
    // Segments arrive in position order, so the n-th column read gets key position n (the second
    // sets keyPosition 2); the fields must be read first, because an unknown column raises.
    segments.bind("TABLENAME", table.name()).run();
    while (segments.next()) {
        const QString column = segments.text("FIELDNAME");
        TXDBField* field = table.FindField(column);
        if (field == nullptr)
            throw XException("PrimaryKey field " + column + "not found in table " + table.name());
        key.addColumn(column);
        field->setKeyPosition(key.columnCount());
    }
}

// Appends the columns of the index behind a named constraint, in position order. parameterName
// serves both as the placeholder in the text and as the bind name, so the two always match.
void TXDBManagerInterbase::readSegments(TXDBRelationStruct& relation, const QString& constraintName,
                                        const QString& parameterName) {
    CatalogueQuery segments(
        requireConnection(),
        "SELECT RDB$INDEX_SEGMENTS.RDB$FIELD_NAME FIELDNAME FROM RDB$INDEX_SEGMENTS "
        "JOIN RDB$RELATION_CONSTRAINTS "
        "ON RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME = RDB$INDEX_SEGMENTS.RDB$INDEX_NAME "
        "WHERE RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME = :" +
            parameterName + " ORDER BY RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION");
    segments.bind(parameterName, constraintName).run();
    while (segments.next()) relation.addColumn(segments.text("FIELDNAME"));
}

void TXDBManagerInterbase::ReadUniqueKeys(TXDBTable& table) {
    // The old keys are cleared, the names are collected in a braced scope, and then each key's
    // segments are read with a query of its own.
    table.uniqueKeys().clear();
    {
        CatalogueQuery names(requireConnection(),
                             "SELECT RDB$CONSTRAINT_NAME UKNAME FROM RDB$RELATION_CONSTRAINTS "
                             "WHERE RDB$RELATION_NAME = :TABLENAME "
                             "AND RDB$CONSTRAINT_TYPE = 'UNIQUE' ORDER BY RDB$CONSTRAINT_NAME");
        names.bind("TABLENAME", table.name()).run();
        while (names.next())
            table.uniqueKeys().add(std::make_unique<TXDBUniqueKey>(names.text("UKNAME")));
    }
    for (int i = 0; i < table.uniqueKeys().count(); ++i) {
        TXDBUniqueKey& key = *table.uniqueKeys().at(i);
        readSegments(key, key.name(), "UKNAME");
    }
}

void TXDBManagerInterbase::ReadForeignKeys(TXDBTable& table) {
    FbAttachment& connection = requireConnection();
    table.foreignKeys().clear();
    {
        CatalogueQuery names(
            connection,
            "SELECT RDB$CONSTRAINT_NAME FKNAME FROM RDB$RELATION_CONSTRAINTS "
            "WHERE RDB$RELATION_NAME = :TABLENAME "
            "AND RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' ORDER BY RDB$CONSTRAINT_NAME");
        names.bind("TABLENAME", table.name()).run();
        while (names.next())
            table.foreignKeys().add(std::make_unique<TXDBForeignKey>(names.text("FKNAME")));
    }
    for (int i = 0; i < table.foreignKeys().count(); ++i) {
        TXDBForeignKey& key = *table.foreignKeys().at(i);
        {
            // The FKREF value of the reference row becomes referencedTable(); without a row the
            // key keeps whatever it was built with.
            CatalogueQuery reference(connection,
                                     "SELECT RDB$REF_CONSTRAINTS.RDB$CONST_NAME_UQ FKREF  FROM "
                                     "RDB$REF_CONSTRAINTS WHERE "
                                     "RDB$REF_CONSTRAINTS.RDB$CONSTRAINT_NAME=:FKNAME");
            reference.bind("FKNAME", key.name()).run();
            if (reference.next()) key.setReferencedTable(reference.text("FKREF"));
        }
        readSegments(key, key.name(), "FKNAME");
    }
}

// Unlike the key reads, both queries here also filter by Owner(). Every index of the table is
// listed, including those that belong to keys.
void TXDBManagerInterbase::ReadIndexes(TXDBTable& table) {
    FbAttachment& connection = requireConnection();
    table.indexes().clear();
    {
        CatalogueQuery names(connection,
                             "SELECT RDB$INDICES.RDB$INDEX_NAME INDEXNAME, "
                             "RDB$INDICES.RDB$UNIQUE_FLAG UF FROM RDB$INDICES JOIN RDB$RELATIONS "
                             "ON RDB$RELATIONS.RDB$RELATION_NAME = RDB$INDICES.RDB$RELATION_NAME "
                             "WHERE RDB$RELATIONS.RDB$OWNER_NAME = :DBOWNER "
                             "AND RDB$INDICES.RDB$RELATION_NAME = :TABLENAME "
                             "ORDER BY RDB$INDICES.RDB$INDEX_NAME");
        names.bind("DBOWNER", Owner()).bind("TABLENAME", table.name()).run();
        while (names.next())
            table.indexes().add(
                std::make_unique<TXDBIndex>(names.text("INDEXNAME"), names.number("UF") == 1));
    }
    for (int i = 0; i < table.indexes().count(); ++i) {
        TXDBIndex& index = *table.indexes().at(i);
        // One segment query per index, opened after the name query has ended.
        CatalogueQuery segments(
            connection,
            "SELECT RDB$INDEX_SEGMENTS.RDB$FIELD_NAME FIELDNAME FROM RDB$INDEX_SEGMENTS "
            "JOIN RDB$INDICES ON RDB$INDICES.RDB$INDEX_NAME = RDB$INDEX_SEGMENTS.RDB$INDEX_NAME "
            "JOIN RDB$RELATIONS ON RDB$RELATIONS.RDB$RELATION_NAME = RDB$INDICES.RDB$RELATION_NAME "
            "WHERE RDB$RELATIONS.RDB$OWNER_NAME = :DBOWNER "
            "AND RDB$INDICES.RDB$RELATION_NAME = :TABLENAME "
            "AND RDB$INDEX_SEGMENTS.RDB$INDEX_NAME = :INDEXNAME "
            "ORDER BY RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION");
        segments.bind("DBOWNER", Owner())
            .bind("TABLENAME", table.name())
            .bind("INDEXNAME", index.name());
        segments.run();
        while (segments.next()) index.addColumn(segments.text("FIELDNAME"));
    }
}

void TXDBManagerInterbase::ReadNotNulls(TXDBTable& table) {
    // The names are stored upper-cased, and DropNotNull later drops constraints by these names.
    table.notNullConstraintNames().clear();
    CatalogueQuery names(requireConnection(),
                         "SELECT RDB$CONSTRAINT_NAME NNNAME FROM RDB$RELATION_CONSTRAINTS "
                         "WHERE RDB$RELATION_NAME = :TABLENAME "
                         "AND RDB$CONSTRAINT_TYPE = 'NOT NULL' ORDER BY RDB$CONSTRAINT_NAME");
    names.bind("TABLENAME", table.name()).run();
    while (names.next()) table.notNullConstraintNames().append(names.text("NNNAME").toUpper());
}

void TXDBManagerInterbase::Reconnect() {
    // Reconnect and Disconnect both delegate to the attachment, and both raise when no connection
    // is set.
    requireConnection().reattach();
}

void TXDBManagerInterbase::Disconnect() {
    requireConnection().detach();
}
