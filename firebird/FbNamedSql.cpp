/*
 * Rewrites SQL with ":name" parameters into the positional "?" form. The upper-cased names are
 * kept in order, so that positionsOf can map a name to every position it fills. Quoted text, line
 * comments and block comments are copied unchanged, so colons inside them never become parameters.
 */
#include "FbNamedSql.h"

namespace {

bool startsName(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool continuesName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past the quoted part that begins at start with quote (doubled quotes stay
// inside); the end of the text when it is not closed.
qsizetype skipQuoted(const QString& text, qsizetype start, QChar quote) {
    // Example: for "'it''s' x" starting at 0, the doubled quote at 3 and 4 is skipped, and 7 is
    // returned, just past the closing quote.
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

}  // namespace

FbNamedSql FbNamedSql::parse(const QString& text) {
    FbNamedSql result;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype next = i + 1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            next = skipQuoted(text, i, c);
        } else if (c == QLatin1Char('-') && text.mid(i, 2) == QLatin1String("--")) {
            next = text.indexOf(QLatin1Char('\n'), i);
            if (next < 0) next = text.size();
        } else if (c == QLatin1Char('/') && text.mid(i, 2) == QLatin1String("/*")) {
            next = text.indexOf(QLatin1String("*/"), i + 2);
            next = next < 0 ? text.size() : next + 2;
        } else if (c == QLatin1Char(':') && i + 1 < text.size() && startsName(text[i + 1])) {
            qsizetype end = i + 1;
            while (end < text.size() && continuesName(text[end])) ++end;
            result.names.append(text.mid(i + 1, end - i - 1).toUpper());
            result.sql += QLatin1Char('?');
            i = end;
            continue;
        }
        result.sql += text.mid(i, next - i);
        i = next;
    }
    return result;
}

// Names are compared upper-cased. With the names ID and ID, positionsOf("id") returns 0 and 1; a
// name that is not present gives an empty list.
QList<int> FbNamedSql::positionsOf(const QString& name) const {
    QList<int> positions;
    const QString wanted = name.toUpper();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) positions.append(i);
    }
    return positions;
}
