/*
 * Parses a DDL script of CREATE TABLE, CREATE INDEX and CREATE UNIQUE INDEX statements into the
 * structure model. next() hands out the words and remembers the last one in last_. Each failed
 * check calls fail(), which logs the line, the word and a message, then throws a Recovery naming
 * the symbol to resync on: "," while inBody_ is set (inside a column list), ";" otherwise. parse()
 * catches it, skips past that symbol and resumes either with a new statement or with the next item
 * of table_. Parsing stops when the words run out.
 */
#include "TXDBScriptParser.h"

#include <QSet>

#include "SplitWords.h"
#include "TXDBDataBaseStructure.h"

namespace {

// These are the two symbols a Recovery can name; parse compares against comma to decide how to
// resume.
const QString semicolon = QStringLiteral(";");
const QString comma = QStringLiteral(",");

// Keywords are identifiers too, so they pass as names here; only column names are checked against
// the reserved list.
bool isName(const TXWord& w) {
    return w.kind == wkIdentifier;
}

// Keywords are matched without regard to case.
bool isKeyword(const TXWord& w, const char* keyword) {
    return w.kind == wkIdentifier &&
           w.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const TXWord& w, const QString& symbol) {
    return w.is(wkSymbol, symbol);
}
bool isSymbol(const TXWord& w, const char* symbol) {
    return w.kind == wkSymbol && w.text == QLatin1String(symbol);
}

// Words that cannot name a column.
bool isReservedColumnName(const QString& name) {
    // The name is compared upper-cased, so "date" is refused as a column name just like "DATE".
    static const QSet<QString> reserved = {
        "ADD",    "ALTER", "ALTERNATE", "AND",       "BLOB",    "BY",       "CHAR",    "CONSTRAINT",
        "CREATE", "DATE",  "DATETIME",  "DROP",      "FOREIGN", "FROM",     "GROUP",   "INDEX",
        "KEY",    "NOT",   "NULL",      "NUMBER",    "OR",      "ORDER",    "PRIMARY", "REFERENCES",
        "SELECT", "TABLE", "TIME",      "TIMESTAMP", "VARCHAR", "VARCHAR2", "WHERE"};
    return reserved.contains(name.toUpper());
}

struct TypeName {
    const char* keyword;
    TXDBFieldType type;
};

// Matched case-insensitively through isKeyword; NUMBER and NUMERIC both give dftNumber, and
// VARCHAR2 gives dftVarchar.
const TypeName typeNames[] = {
    {"BLOB", dftBlob},         {"CHAR", dftChar},       {"DATE", dftDate},
    {"DATETIME", dftDateTime}, {"NUMBER", dftNumber},   {"NUMERIC", dftNumber},
    {"TIME", dftTime},         {"VARCHAR", dftVarchar}, {"VARCHAR2", dftVarchar},
};

bool readType(const TXWord& w, TXDBFieldType& type) {
    for (const TypeName& t : typeNames) {
        if (isKeyword(w, t.keyword)) {
            type = t.type;
            return true;
        }
    }
    return false;
}

// Only these types take "(size)"; column() lets only dftNumber take decimals as well.
bool sizeAllowed(TXDBFieldType t) {
    return t == dftChar || t == dftVarchar || t == dftNumber;
}

// A number is an integer word that fits 32 bits.
bool readNumber(const TXWord& w, qint32& value) {
    if (w.kind != wkInteger) return false;
    bool ok = false;
    // toInt fails when the digits overflow 32 bits, e.g. 3000000000, so such a size is reported as
    // missing.
    value = w.text.toInt(&ok);
    return ok;
}

QString q(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

void TXDBScriptParser::parse(const QStringList& script) {
    // Words are split with " and ' as quote characters. Dropping line ends lets a statement span
    // lines, and each word keeps its line for error messages.
    SplitWords(script, words_, QStringLiteral("\"'"), QString());
    words_.DropLineEnds();
    bool expectItem = false;
    for (;;) {
        try {
            if (expectItem) {
                inBody_ = true;
                tableBody();
            } else {
                statement();
            }
            expectItem = false;
        } catch (const Recovery& r) {
            // If the symbol never comes, nothing can be resumed and parsing ends.
            if (!skipPast(r.symbol)) return;
            // After a "," the next item belongs to the table named last; without one there is
            // nothing to resume in.
            expectItem = r.symbol == comma;
            // The resumed item is parsed as part of table_'s body, which must end with ")" and
            // ";".
            if (expectItem && !table_) return;
        } catch (const EndOfWords&) {
            return;
        }
    }
}

void TXDBScriptParser::statement() {
    // Until a table's "(" is read, errors recover at ";" and so skip the whole statement.
    inBody_ = false;
    if (!isKeyword(next(), "CREATE")) fail(q("CREATE expected"));
    const TXWord& w = next();
    if (isKeyword(w, "TABLE")) {
        tableStatement();
    } else if (isKeyword(w, "UNIQUE")) {
        if (!isKeyword(next(), "INDEX")) fail(q("INDEX expected"));
        indexStatement(true);
    } else if (isKeyword(w, "INDEX")) {
        indexStatement(false);
    } else {
        fail(q("\"TABLE\" / \"INDEX\" expected"));
    }
}

void TXDBScriptParser::tableStatement() {
    const TXWord& name = next();
    if (!isName(name)) fail(q("TABLE NAME expected"));
    if (structure_.FindTable(name.text)) fail(q("TABLE already created"));
    // table_ now names the new table for its body and for any later recovery at ",".
    table_ = structure_.AddTable(name.text);
    if (!isSymbol(next(), "(")) fail(q("\"(\" expected"));
    inBody_ = true;
    tableBody();
}

void TXDBScriptParser::tableBody() {
    for (;;) {
        const TXWord& w = next();
        // Each item ends at "," (false: more follows) or ")" (true: the body is closed).
        const bool closed = isKeyword(w, "CONSTRAINT") ? constraint() : column(w);
        if (closed) break;
    }
    if (!isSymbol(next(), ";")) fail(q("\";\" expected"));
}

bool TXDBScriptParser::column(const TXWord& name) {
    if (!isName(name)) fail(q("FIELD NAME expected"));
    // The field is added only after both the duplicate check and the reserved-word check pass.
    if (table_->FindField(name.text)) fail(q("FIELD already created"));
    if (isReservedColumnName(name.text)) fail(q("invalid FIELD NAME"));
    TXDBField& field = *table_->NewField(name.text);

    // dftChar is only an initial value; readType overwrites it on success.
    TXDBFieldType type = dftChar;
    if (!readType(next(), type)) fail(q("FIELD TYPE expected"));
    field.setFieldType(type);

    const TXWord* w = &next();
    // Without a size, VARCHAR and NUMBER/NUMERIC are refused, while the other types go on to
    // nullability with the word already read.
    if (!isSymbol(*w, "(")) {
        if (type == dftVarchar) fail(q("VARCHAR TYPE must have a size"));
        if (type == dftNumber) fail(q("NUMERIC TYPE must have a size"));
        return nullability(field, w, q("\"(\" / \")\" / \",\" / \"NOT\" / \"NULL\" expected"));
    }
    qint32 size = 0;
    // The number is read before the type is checked, so "DATE(x)" reports a missing size and
    // "DATE(5)" reports that the type can't have one.
    if (!readNumber(next(), size)) fail(q("FIELD SIZE expected"));
    if (!sizeAllowed(type)) fail(q("FIELD TYPE can't have a size"));
    field.setSize(size);

    w = &next();
    // Example: NUMBER(10,2) gives size 10 and decimals 2; CHAR(10,2) fails after reading the 2.
    if (isSymbol(*w, ",")) {
        qint32 decimals = 0;
        if (!readNumber(next(), decimals)) fail(q("FIELD DECIMALS expected"));
        if (type != dftNumber) fail(q("FIELD TYPE can't have decimals"));
        field.setDecimals(decimals);
        if (!isSymbol(next(), ")")) fail(q("\")\" expected"));
    } else if (!isSymbol(*w, ")")) {
        fail(q("\",\" / \")\" expected"));
    }
    return nullability(field, &next(), q("\")\" / \",\" / \"NOT\" / \"NULL\" expected"));
}

// w is the word already read. With neither NOT NULL nor NULL, setNullable is not called, and w
// must be the separator.
bool TXDBScriptParser::nullability(TXDBField& field, const TXWord* w, const QString& message) {
    if (isKeyword(*w, "NOT")) {
        if (!isKeyword(next(), "NULL")) fail(q("\"NULL\" expected"));
        field.setNullable(false);
    } else if (isKeyword(*w, "NULL")) {
        field.setNullable(true);
    } else {
        return separator(w, message);
    }
    return separator(&next(), q("\")\" / \",\" expected"));
}

bool TXDBScriptParser::separator(const TXWord* w, const QString& message) {
    if (isSymbol(*w, ",")) return false;
    if (isSymbol(*w, ")")) return true;
    // fail always throws, so this path returns no value.
    fail(message);
}

bool TXDBScriptParser::constraint() {
    const TXWord& name = next();
    if (!isName(name)) fail(q("CONSTRAINT NAME expected"));
    const TXWord& kind = next();
    if (isKeyword(kind, "PRIMARY")) {
        if (!isKeyword(next(), "KEY")) fail(q("\"KEY\" expected"));
        // The table's one primary key is renamed and filled; unlike unique and foreign keys, its
        // constraint name is not checked for duplicates.
        TXDBPrimaryKey& key = table_->primaryKey();
        key.setName(name.text);
        if (!isSymbol(next(), "(")) fail(q("\"(\" expected"));
        keyColumns(key, q("unknown field in Primary Key"), q("field already in Primary Key"), true);
    } else if (isKeyword(kind, "UNIQUE")) {
        // The key joins the table before its "(" and columns are read, so an error after this
        // point leaves it in the table with the columns read so far.
        if (table_->uniqueKeys().find(name.text)) fail(q("UNIQUE KEY already in table"));
        TXDBUniqueKey& key = *table_->uniqueKeys().add(std::make_unique<TXDBUniqueKey>(name.text));
        if (!isSymbol(next(), "(")) fail(q("\"(\" expected"));
        keyColumns(key, q("unknown field in Unique Key ") + key.name(),
                   q("field already in Unique Key ") + key.name(), false);
    } else if (isKeyword(kind, "FOREIGN")) {
        if (table_->foreignKeys().find(name.text)) fail(q("FOREIGN KEY already in table"));
        TXDBForeignKey& key =
            *table_->foreignKeys().add(std::make_unique<TXDBForeignKey>(name.text));
        if (!isKeyword(next(), "KEY")) fail(q("\"KEY\" expected"));
        if (!isSymbol(next(), "(")) fail(q("\"(\" expected"));
        keyColumns(key, q("unknown field in Foreign Key ") + key.name(),
                   q("field already in Foreign Key ") + key.name(), false);
        // REFERENCES is the one keyword matched in capitals only.
        if (!next().is(wkIdentifier, QStringLiteral("REFERENCES")))
            fail(q("\"REFERENCES\" expected"));
        const TXWord& referenced = next();
        if (!isName(referenced)) fail(q("TABLE NAME expected"));
        // The referenced word is only checked to be a name; whether that table exists is not
        // checked here.
        key.setReferencedTable(referenced.text);
    } else {
        fail(q("\"PRIMARY\" / \"UNIQUE\" / \"FOREIGN\" expected"));
    }
    return separator(&next(), q("\")\" / \",\" expected"));
}

void TXDBScriptParser::keyColumns(TXDBRelationStruct& key, const QString& unknownMessage,
                                  const QString& repeatedMessage, bool primary) {
    for (;;) {
        const TXWord& name = next();
        if (!isName(name)) fail(q("FIELD NAME expected"));
        // Each column must already be defined in the table, so a constraint can only name columns
        // listed before it.
        TXDBField* field = table_->FindField(name.text);
        if (!field) fail(unknownMessage);
        if (key.hasColumn(name.text)) fail(repeatedMessage);
        key.addColumn(name.text);
        // Key positions are 1-based and follow the list: PRIMARY KEY (A, B) gives A 1 and B 2.
        if (primary) field->setKeyPosition(key.columnCount());
        const TXWord& w = next();
        if (isSymbol(w, ")")) return;
        if (!isSymbol(w, ",")) fail(q("\",\" / \")\" expected"));
    }
}

void TXDBScriptParser::indexStatement(bool unique) {
    const TXWord& name = next();
    if (!isName(name)) fail(q("INDEX NAME expected"));
    if (!isKeyword(next(), "ON")) fail(q("\"ON\" expected"));
    const TXWord& tableName = next();
    if (!isName(tableName)) fail(q("TABLE NAME expected"));
    TXDBTable* table = structure_.FindTable(tableName.text);
    if (!table) fail(q("TABLE not found"));
    if (!isSymbol(next(), "(")) fail(q("\"(\" expected"));
    // With table_ switched to the index's table and inBody_ set, an error in the column list
    // recovers at "," within this table.
    table_ = table;
    inBody_ = true;
    indexColumns(*table->indexes().add(std::make_unique<TXDBIndex>(name.text, unique)));
    if (!isSymbol(next(), ";")) fail(q("\";\" expected"));
}

void TXDBScriptParser::indexColumns(TXDBRelationStruct& index) {
    for (;;) {
        const TXWord& name = next();
        if (!isName(name)) fail(q("FIELD NAME expected"));
        if (!table_->FindField(name.text)) fail(q("unknown field in Index ") + index.name());
        // hasColumn ignores the "-" mark, so "A, A DESC" is refused as a repeat.
        if (index.hasColumn(name.text)) fail(q("field already in Index ") + index.name());
        index.addColumn(name.text);
        const TXWord* w = &next();
        bool ordered = false;
        if (isKeyword(*w, "DESC")) {
            // The column just added is rewritten as "-NAME", which columnsText writes as "NAME
            // DESC"; ASC leaves it unchanged.
            index.setColumn(index.columnCount() - 1, QLatin1Char('-') + name.text);
            ordered = true;
        } else if (isKeyword(*w, "ASC")) {
            ordered = true;
        }
        // After ASC or DESC, the next word is read so that the separator check below sees it.
        if (ordered) w = &next();
        if (isSymbol(*w, ")")) return;
        if (!isSymbol(*w, ","))
            fail(ordered ? q("\",\" / \")\" expected") : q("ASC / DESC / \",\" / \")\" expected"));
    }
}

const TXWord& TXDBScriptParser::next() {
    const TXWord* w = words_.Next();
    // Running out of words ends parsing through EndOfWords, caught in parse, whatever statement is
    // open.
    if (!w) throw EndOfWords{};
    last_ = w;
    return *w;
}

void TXDBScriptParser::fail(const QString& message) {
    // Without an error list, nothing is logged, but the Recovery is still thrown.
    if (errors_ && last_) {
        errors_->append(QString::number(last_->line) + QStringLiteral(" \"") + last_->text +
                        QStringLiteral("\": ") + message);
    }
    throw Recovery{inBody_ ? comma : semicolon};
}

bool TXDBScriptParser::skipPast(const QString& symbol) {
    // When the failing word is itself the symbol, for example a "," where a type was expected,
    // nothing is skipped.
    if (last_ && isSymbol(*last_, symbol)) return true;
    // Otherwise the words are read forward, updating last_, up to the first matching symbol.
    for (const TXWord* w = words_.Next(); w; w = words_.Next()) {
        last_ = w;
        if (isSymbol(*w, symbol)) return true;
    }
    return false;
}
