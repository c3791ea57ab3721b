/*
 * Binds a statement's named parameters from the client's data list. Each entry name is a type
 * letter followed by the parameter name, which is matched case-insensitively; the letter "*" marks
 * an explicit null. prepare parses the names only when entries exist. bind walks the names in
 * position order, finds an entry for each one and converts its value according to the letter.
 */
#include "DsParameters.h"

#include "FbStatement.h"
#include "XException.h"

namespace {

struct Entry {
    QChar letter;
    XVariant value;
};

// The entry to bind for a parameter name, or nullopt when there is none.
std::optional<Entry> entryFor(const QString& name, const TXDataList& entries) {
    std::optional<Entry> typed;
    std::optional<Entry> null;
    for (int i = 0; i < entries.count(); ++i) {
        const QString entryName = entries.name(i);
        // A name shorter than two characters has no parameter part after its letter.
        if (entryName.size() < 2 || entryName.mid(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QChar letter = entryName.at(0).toUpper();
        if (letter == QLatin1Char('*')) {
            null = Entry{letter, XVariant::null()};
        } else if (typed && typed->letter != letter) {
            throw XException(QStringLiteral("Parameter %1 is given with two types").arg(name));
        } else {
            typed = Entry{letter, entries.valueAt(i)};
        }
    }
    return typed ? typed : null;
}

void bindOne(FbStatement& statement, int position, const QString& name, const Entry& entry) {
    const XVariant& value = entry.value;
    // A null or empty value binds NULL, whatever the letter.
    if (value.isNullOrEmpty()) return statement.setNull(position);
    switch (entry.letter.unicode()) {
        case 'S':
            // A string value is passed on as its raw bytes; any other kind is first converted to
            // text.
            return value.kind() == XVariant::Kind::String
                       ? statement.setBytes(position, value.rawBytes())
                       : statement.setString(position, value.toString());
        case 'B':
            return statement.setBytes(position, value.toBytes());
        case 'I':
            return statement.setInt64(position, value.toInt64());
        case 'C':
            // Currency is bound as a scaled integer with 4 decimals.
            return statement.setScaled(position, value.toCurrencyScaled(), 4);
        case 'D':
            return statement.setTimestamp(position, value.toDateTime());
        case 'E':
            return statement.setDouble(position, value.toDouble());
        default:
            throw XException(QStringLiteral("Parameter %1 has an unknown type letter %2")
                                 .arg(name, entry.letter));
    }
}

}  // namespace

namespace DsParameters {

FbNamedSql prepare(const QString& sql, const TXDataList& entries) {
    // With no entries, the text is not parsed and has no names, so bind sets nothing.
    if (entries.count() == 0) return FbNamedSql{sql, {}};
    return FbNamedSql::parse(sql);
}

void bind(FbStatement& statement, const FbNamedSql& sql, const TXDataList& entries) {
    for (int position = 0; position < sql.names.size(); ++position) {
        const QString& name = sql.names[position];
        const std::optional<Entry> entry = entryFor(name, entries);
        // A parameter in the text that has no entry is an error, not a NULL.
        if (!entry) throw XException(QStringLiteral("Parameter %1 has no value").arg(name));
        bindOne(statement, position, name, *entry);
    }
}

}  // namespace DsParameters
