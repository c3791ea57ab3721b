/*
 * Renders a parsed structure as one compact string for tests to compare. Tables are joined by " /
 * ", and each appears as its name with its fields in braces, followed by its primary key, unique
 * keys, foreign keys and indexes. A field appears as name:type, with "!" when not nullable and
 * "#n" for a nonzero key position.
 */
#include "SchemaDump.h"

#include <QStringList>

#include "TXDBDataBaseStructure.h"

namespace {

QString typeText(const TXDBField& f) {
    // This is built for every field, though date, time and blob types ignore it.
    const QString sized = QStringLiteral("(%1)").arg(f.size());
    switch (f.fieldType()) {
        case dftChar:
            return QStringLiteral("char") + sized;
        case dftVarchar:
            return QStringLiteral("varchar") + sized;
        case dftNumber:
            // Size 10 with 2 decimals gives "number(10,2)", while size 5 without decimals gives
            // "number(5)".
            return f.decimals() ? QStringLiteral("number(%1,%2)").arg(f.size()).arg(f.decimals())
                                : QStringLiteral("number") + sized;
        case dftDate:
            return QStringLiteral("date");
        case dftDateTime:
            return QStringLiteral("datetime");
        case dftTime:
            return QStringLiteral("time");
        case dftBlob:
            return QStringLiteral("blob");
    }
    // Reached for a field type value outside the listed cases.
    return QStringLiteral("?");
}

QString relationText(const TXDBRelationStruct& r) {
    return r.name() + QLatin1Char('(') + r.columns().join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

QString dumpStructure(const TXDBDataBaseStructure& structure) {
    QStringList tables;
    for (int i = 0; i < structure.tableCount(); ++i) {
        const TXDBTable& t = *structure.table(i);
        QStringList fields;
        for (int f = 0; f < t.fieldCount(); ++f) {
            const TXDBField& field = *t.field(f);
            QString text = field.name() + QLatin1Char(':') + typeText(field);
            if (!field.nullable()) text += QLatin1Char('!');
            if (field.keyPosition()) text += QStringLiteral("#%1").arg(field.keyPosition());
            fields << text;
        }
        QStringList parts{t.name() + QLatin1Char('{') + fields.join(QLatin1Char(' ')) +
                          QLatin1Char('}')};
        // A primary key without columns is left out, since every table has a key object.
        if (t.primaryKey().columnCount())
            parts << QStringLiteral("pk=") + relationText(t.primaryKey());
        for (int k = 0; k < t.uniqueKeys().count(); ++k)
            parts << QStringLiteral("uk=") + relationText(*t.uniqueKeys().at(k));
        for (int k = 0; k < t.foreignKeys().count(); ++k)
            parts << QStringLiteral("fk=") + relationText(*t.foreignKeys().at(k)) +
                         QLatin1Char('>') + t.foreignKeys().at(k)->referencedTable();
        for (int k = 0; k < t.indexes().count(); ++k)
            parts << QStringLiteral("ix=") +
                         (t.indexes().at(k)->unique() ? QStringLiteral("u:") : QString()) +
                         relationText(*t.indexes().at(k));
        tables << parts.join(QLatin1Char(' '));
    }
    return tables.join(QStringLiteral(" / "));
}
