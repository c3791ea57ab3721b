// The counting query leaves out only the outermost ORDER BY clause: what follows it (row
// limits, locking) stays, and ORDER BY inside parentheses, literals, quoted names and
// comments is not a clause.
#include <gtest/gtest.h>

#include "DsCountQuery.h"

namespace {

TEST(DsCountQueryTest, OnlyTheOutermostOrderingIsLeftOut) {
    struct Case {
        const char* select;
        const char* counted;
    };
    for (const Case& c : {
             Case{"SELECT A FROM T", "SELECT A FROM T"},
             Case{"SELECT A FROM T ORDER BY A", "SELECT A FROM T \n"},
             Case{"select a from t order  by a desc nulls last, 2", "select a from t \n"},
             Case{"SELECT A FROM T ORDER /* x */ BY A", "SELECT A FROM T \n"},
             Case{"SELECT A FROM T ORDER BY A ROWS 1 TO 10", "SELECT A FROM T \nROWS 1 TO 10"},
             Case{"SELECT A FROM T ORDER BY A OFFSET 5 ROWS FETCH NEXT 3 ROWS ONLY",
                  "SELECT A FROM T \nOFFSET 5 ROWS FETCH NEXT 3 ROWS ONLY"},
             Case{"SELECT A FROM T ORDER BY A FETCH FIRST 3 ROWS ONLY",
                  "SELECT A FROM T \nFETCH FIRST 3 ROWS ONLY"},
             Case{"SELECT A FROM T ORDER BY A FOR UPDATE WITH LOCK",
                  "SELECT A FROM T \nFOR UPDATE WITH LOCK"},
             Case{"SELECT A FROM T ORDER BY SUBSTRING(A FROM 1 FOR 2), CAST(B AS INTEGER)",
                  "SELECT A FROM T \n"},
             Case{"SELECT A FROM T UNION SELECT B FROM U ORDER BY 1",
                  "SELECT A FROM T UNION SELECT B FROM U \n"},
             Case{"WITH X AS (SELECT A FROM T ORDER BY A ROWS 3) SELECT A FROM X ORDER BY A",
                  "WITH X AS (SELECT A FROM T ORDER BY A ROWS 3) SELECT A FROM X \n"},
             // inside parentheses, literals, quoted names and comments: no clause
             Case{"SELECT A FROM (SELECT A FROM T ORDER BY A ROWS 3)",
                  "SELECT A FROM (SELECT A FROM T ORDER BY A ROWS 3)"},
             Case{"SELECT 'ORDER BY A' FROM T", "SELECT 'ORDER BY A' FROM T"},
             Case{"SELECT 'it''s ORDER BY A' FROM T", "SELECT 'it''s ORDER BY A' FROM T"},
             Case{"SELECT q'{it's ORDER BY A}' FROM T", "SELECT q'{it's ORDER BY A}' FROM T"},
             Case{"SELECT \"ORDER BY\" FROM T", "SELECT \"ORDER BY\" FROM T"},
             Case{"SELECT A FROM T -- ORDER BY A", "SELECT A FROM T -- ORDER BY A"},
             Case{"SELECT A FROM T /* ORDER BY A */", "SELECT A FROM T /* ORDER BY A */"},
             // a literal or comment after the clause does not end it early
             Case{"SELECT A FROM T ORDER BY A || ' ROWS 1' -- FOR\n", "SELECT A FROM T \n"},
             Case{"SELECT ORDER_NO FROM T", "SELECT ORDER_NO FROM T"},
         }) {
        SCOPED_TRACE(c.select);
        EXPECT_EQ(DsCountQuery::withoutOrdering(QString::fromLatin1(c.select)),
                  QString::fromLatin1(c.counted));
    }
}

TEST(DsCountQueryTest, UnclosedQuotesAndCommentsEndTheScan) {
    for (const char* select : {"SELECT 'ORDER BY A", "SELECT \"A ORDER BY A",
                               "SELECT /* ORDER BY A", "SELECT q'{ ORDER BY A", "SELECT q'"}) {
        SCOPED_TRACE(select);
        EXPECT_EQ(DsCountQuery::withoutOrdering(QString::fromLatin1(select)),
                  QString::fromLatin1(select));
    }
}

TEST(DsCountQueryTest, TheCountWrapsTheSelectOnLinesOfItsOwn) {
    // A comment on the select's last line must not swallow the closing parenthesis.
    EXPECT_EQ(DsCountQuery::countOf(QStringLiteral("SELECT A FROM T -- x")),
              QStringLiteral("SELECT COUNT(*) FROM (\nSELECT A FROM T -- x\n)"));
}

}  // namespace
