#pragma once
// The query that counts the rows of a select before they are sent: "SELECT COUNT(*) FROM
// (<select>)". The select's outermost ORDER BY is left out of it: the order never changes
// how many rows there are (FIRST, SKIP, ROWS, OFFSET and FETCH are kept), and an ordered
// derived table makes Firebird walk an index or sort where a count needs neither, which
// costs about as much again as the count itself.
//
// The text is scanned as Firebird reads it: string literals (also q'{...}'), quoted
// identifiers and comments are skipped, parentheses nest. A clause that cannot be told
// apart safely is left in place; the caller falls back to counting the select as it
// stands when the counting text does not prepare.

#include <QString>

namespace DsCountQuery {

// The select without its outermost ORDER BY clause; unchanged when it has none.
QString withoutOrdering(const QString& select);

// The counting query of a select (kept as given; see withoutOrdering).
QString countOf(const QString& select);

}  // namespace DsCountQuery
