#pragma once
// SQL text with named parameters (":NAME") turned into the positional "?" that Firebird
// prepares. Names are matched without regard to case; one name may appear several times.
// Quoted strings, quoted identifiers and comments are copied unchanged, so a ':' inside
// them is no parameter. Not meant for PSQL bodies (EXECUTE BLOCK), whose ":variable"
// references are not parameters.

#include <QList>
#include <QString>
#include <QStringList>

struct FbNamedSql {
    QString sql;        // the text with "?" in place of every parameter
    QStringList names;  // the name of each "?", in order, upper-cased

    static FbNamedSql parse(const QString& text);
    // The positions (0-based) of the "?" that take a name.
    QList<int> positionsOf(const QString& name) const;
};
