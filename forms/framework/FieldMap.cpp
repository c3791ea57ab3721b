/*
 * Turns a name map into ordered pairs: each ';' part splits at its first '=', both sides trimmed,
 * so "a=b=c" gives ("a","b=c"); parts with a blank left side are dropped.
 */
#include "FieldMap.h"

#include <QStringList>

namespace FieldMap {

Pairs split(const QString& map) {
    Pairs pairs;
    for (const QString& part : map.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        const QString left = (eq < 0 ? part : part.left(eq)).trimmed();
        const QString right = (eq < 0 ? part : part.mid(eq + 1)).trimmed();
        if (!left.isEmpty()) pairs.emplace_back(left, right);
    }
    return pairs;
}

}  // namespace FieldMap
