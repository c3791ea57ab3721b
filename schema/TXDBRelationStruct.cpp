/*
 * Builds the clause texts of keys and indexes from their column lists and matches column names for
 * duplicate checks. A descending index column is stored with a leading "-": hasColumn ignores that
 * mark, and columnsText writes it as a trailing " DESC".
 */
#include "TXDBRelationStruct.h"

#include <algorithm>

#include "TXDBTable.h"

namespace {

// Strips one leading "-", so "-NAME" and "NAME" compare as the same column.
QString withoutDescMark(const QString& column) {
    return column.startsWith(QLatin1Char('-')) ? column.mid(1) : column;
}

}  // namespace

bool TXDBRelationStruct::hasColumn(const QString& column) const {
    // Both sides are trimmed and stripped of the mark before a case-insensitive compare, so "-a "
    // matches a stored "A".
    const QString wanted = withoutDescMark(column.trimmed());
    return std::any_of(columns_.begin(), columns_.end(), [&](const QString& c) {
        return withoutDescMark(c.trimmed()).compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

QString TXDBRelationStruct::columnsText() const {
    QStringList parts;
    for (const QString& c : columns_) {
        // Example: the columns "A" and "-B" give "A,B DESC".
        parts << (c.startsWith(QLatin1Char('-')) ? c.mid(1) + QStringLiteral(" DESC") : c);
    }
    return parts.join(QLatin1Char(','));
}

QString TXDBPrimaryKey::clauseText() const {
    if (columns().isEmpty()) return QString();
    return QStringLiteral("CONSTRAINT ") + name() + QStringLiteral(" PRIMARY KEY (") +
           columnsText() + QLatin1Char(')');
}

QString TXDBUniqueKey::clauseText() const {
    if (columns().isEmpty()) return QString();
    return QStringLiteral("CONSTRAINT ") + name() + QStringLiteral(" UNIQUE (") + columnsText() +
           QLatin1Char(')');
}

QString TXDBForeignKey::clauseText() const {
    if (columns().isEmpty()) return QString();
    return QStringLiteral("CONSTRAINT ") + name() + QStringLiteral(" FOREIGN KEY (") +
           columnsText() + QStringLiteral(") REFERENCES ") + referencedTable_;
}

QString TXDBIndex::clauseText() const {
    if (columns().isEmpty()) return QString();
    // An index that has not joined a table writes an empty name after ON.
    const QString tableName = table() ? table()->name() : QString();
    return QStringLiteral("CREATE") + (unique_ ? QStringLiteral(" UNIQUE") : QString()) +
           QStringLiteral(" INDEX ") + name() + QStringLiteral(" ON ") + tableName +
           QStringLiteral(" (") + columnsText() + QLatin1Char(')');
}
