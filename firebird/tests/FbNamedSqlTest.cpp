/*
 * Checks that FbNamedSql::parse turns each ":name" outside string literals, quoted identifiers and
 * comments into "?". Names are recorded in order of appearance, folded to upper case and repeated
 * when reused. Text after ":" that cannot start a name is left alone, as is text inside an
 * unclosed quote. positionsOf then maps a name, in any case, to the indexes of its markers.
 */
#include <gtest/gtest.h>

#include "FbNamedSql.h"

TEST(FbNamedSql, ReplacesNamesOutsideQuotesAndComments) {
    struct Case {
        const char* text;
        const char* sql;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A=:OWNER   AND B = :b",
         "SELECT * FROM T WHERE A=?   AND B = ?",
         {"OWNER", "B"}},
        {"UPDATE T SET X=:x WHERE Y=:X", "UPDATE T SET X=? WHERE Y=?", {"X", "X"}},
        {"SELECT ':NAO', \"A:B\" FROM T -- :NEM\nWHERE C=:SIM /* :TAMPOUCO */",
         "SELECT ':NAO', \"A:B\" FROM T -- :NEM\nWHERE C=? /* :TAMPOUCO */",
         {"SIM"}},
        {"SELECT 'it''s :X' FROM T", "SELECT 'it''s :X' FROM T", {}},
        {"SELECT 'unclosed :X", "SELECT 'unclosed :X", {}},
        {"SELECT :1, : X, X:", "SELECT :1, : X, X:", {}},
        {"INSERT INTO T VALUES (:A$1,:_b)", "INSERT INTO T VALUES (?,?)", {"A$1", "_B"}},
    };
    for (const Case& c : cases) {
        const FbNamedSql parsed = FbNamedSql::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.sql, QString::fromLatin1(c.sql)) << c.text;
        EXPECT_EQ(parsed.names, c.names) << c.text;
    }
    const FbNamedSql twice = FbNamedSql::parse("SELECT :A, :B, :a");
    // In "SELECT :A, :B, :a", A fills markers 0 and 2, so asking for "a" yields {0, 2}. An absent
    // name yields an empty list.
    EXPECT_EQ(twice.positionsOf("a"), QList<int>({0, 2}));
    EXPECT_TRUE(twice.positionsOf("C").isEmpty());
}
