/*
 * Table-driven tests of the script parser. Each case gives a script, the expected error lines in
 * the form line "word": message, and the compact model dump from SchemaDump.h. Each case is parsed
 * twice, with and without an error list, showing that the list only collects errors and leaves the
 * model unchanged. Two further tests check the line number in an error and the keep flag, which
 * adds to tables parsed earlier.
 */
#include <gtest/gtest.h>

#include "SchemaDump.h"
#include "TXDBDataBaseStructure.h"

namespace {

// what names the case in failure output. errors are expected in the order the parser finds them.
struct ParseCase {
    const char* what;
    QString script;
    QStringList errors;
    QString model;
};

// Parses a script (lines separated by "\n") with an error list.
QStringList parseWithErrors(TXDBDataBaseStructure& db, const QString& script) {
    // Each "\n"-separated piece becomes one script line, and error line numbers count these lines
    // from 1.
    db.setScript(script.split(QLatin1Char('\n')));
    QStringList errors;
    db.ParseScript(&errors);
    return errors;
}

// Names a failing case by its description.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.what;
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, GivesTheModelAndTheErrorLines) {
    const ParseCase& c = GetParam();
    TXDBDataBaseStructure db;
    EXPECT_EQ(parseWithErrors(db, c.script), c.errors) << c.what;
    EXPECT_EQ(dumpStructure(db), c.model) << c.what;

    // Without an error list the errors are ignored and the model is the same.
    TXDBDataBaseStructure quiet;
    quiet.setScript(c.script.split(QLatin1Char('\n')));
    quiet.ParseScript();
    EXPECT_EQ(dumpStructure(quiet), c.model) << c.what;
}

const QString tableTAB = QStringLiteral("CREATE TABLE T (A CHAR, B CHAR);\n");
const QString modelTAB = QStringLiteral("T{A:char(1) B:char(1)}");

// Test names are the case indices because the what strings hold spaces and punctuation that gtest
// names cannot. PrintTo still shows what when a case fails.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ParseTable,
    testing::Values(
        ParseCase{"an empty script", "", {}, ""},
        ParseCase{"blank lines only", "\n   \n\t\n", {}, ""},
        ParseCase{"keywords in lower case; key columns kept as written",
                  "create table t (\n"
                  "  a char,\n"
                  "  b varchar2(10) not null,\n"
                  "  constraint pk primary key (a)\n"
                  ");",
                  {},
                  "T{A:char(1)#1 B:varchar(10)!} pk=PK(a)"},
        ParseCase{"NULL keeps a column nullable; a declared key renames the primary key",
                  "CREATE TABLE T (ID NUMBER(9) NOT NULL, N DATETIME NULL, M TIME, O BLOB,\n"
                  "  CONSTRAINT XPKT PRIMARY KEY (ID));",
                  {},
                  "T{ID:number(9)!#1 M:time N:datetime O:blob} pk=XPKT(ID)"},
        ParseCase{"tables and fields iterate alphabetically",
                  "CREATE TABLE Z (ID NUMBER(9), NOME VARCHAR2(30), CODIGO VARCHAR2(10));\n"
                  "CREATE TABLE A (X CHAR);",
                  {},
                  "A{X:char(1)} / Z{CODIGO:varchar(10) ID:number(9) NOME:varchar(30)}"},
        ParseCase{"reserved column names are refused; NUMERIC, ON and DESC are names",
                  "CREATE TABLE T (\n"
                  "  DATE CHAR,\n"
                  "  NUMBER CHAR,\n"
                  "  timestamp CHAR,\n"
                  "  NUMERIC CHAR,\n"
                  "  ON CHAR,\n"
                  "  DESC CHAR\n"
                  ");",
                  {"2 \"DATE\": invalid FIELD NAME", "3 \"NUMBER\": invalid FIELD NAME",
                   "4 \"timestamp\": invalid FIELD NAME"},
                  "T{DESC:char(1) NUMERIC:char(1) ON:char(1)}"},
        ParseCase{
            "sizes and decimals",
            "CREATE TABLE T (\n"
            "  A NUMBER(9),\n"
            "  B NUMERIC(4,2),\n"
            "  C CHAR(3,1),\n"
            "  D DATE(3),\n"
            "  E CHAR(5)\n"
            ");",
            {"4 \"1\": FIELD TYPE can't have decimals", "5 \"3\": FIELD TYPE can't have a size"},
            "T{A:number(9) B:number(4,2) C:char(3) D:date E:char(5)}"},
        ParseCase{"a foreign key may name a table that is never defined",
                  "CREATE TABLE T (A NUMBER(9), CONSTRAINT F FOREIGN KEY (A) REFERENCES Nowhere);",
                  {},
                  "T{A:number(9)} fk=F(A)>NOWHERE"},
        ParseCase{"REFERENCES only in capitals; no comma follows, so parsing ends",
                  "CREATE TABLE T (A CHAR, CONSTRAINT F1 FOREIGN KEY (A) references U);\n"
                  "CREATE TABLE U (B CHAR);",
                  {"1 \"references\": \"REFERENCES\" expected"},
                  "T{A:char(1)} fk=F1(A)>"},
        ParseCase{
            "an index needs its table defined before it; DESC marks the column",
            "CREATE INDEX I ON T (A DESC, B);\n" + tableTAB + "CREATE INDEX I ON T (A DESC, B);",
            {"1 \"T\": TABLE not found"},
            modelTAB + " ix=I(-A,B)"},
        ParseCase{"an error in a table body without a later comma ends parsing",
                  "CREATE TABLE T (A CHARR);\nCREATE TABLE U (B CHAR);",
                  {"1 \"CHARR\": FIELD TYPE expected"},
                  "T{A:char(1)}"},
        ParseCase{"a missing final \";\" resumes at the next comma, in the table named last",
                  "CREATE TABLE T (A CHAR)\nCREATE TABLE U (B CHAR, C CHAR);",
                  {"2 \"CREATE\": \";\" expected"},
                  "T{A:char(1) C:char(1)}"},
        ParseCase{
            "running out of words reports nothing", "CREATE TABLE T (A CHAR,", {}, "T{A:char(1)}"},
        ParseCase{"statement errors skip past the next \";\"",
                  "DROP TABLE X;\n"
                  "CREATE VIEW V;\n"
                  "CREATE TABLE 'T' (A CHAR);\n"
                  "CREATE TABLE T A CHAR);\n"
                  "create table t (B CHAR);\n"
                  "CREATE TABLE U (B CHAR);",
                  {"1 \"DROP\": CREATE expected", "2 \"VIEW\": \"TABLE\" / \"INDEX\" expected",
                   "3 \"T\": TABLE NAME expected", "4 \"A\": \"(\" expected",
                   "5 \"t\": TABLE already created"},
                  "T{} / U{B:char(1)}"},
        ParseCase{
            "column errors skip past the next comma, starting at the word in error",
            "CREATE TABLE T (\n"
            "  A CHAR(X),\n"
            "  B CHAR(3 4),\n"
            "  C NUMBER(3,X),\n"
            "  D NUMBER(3,1 X),\n"
            "  E CHAR(2) X,\n"
            "  F CHAR NOT X,\n"
            "  G CHAR NOT NULL X,\n"
            "  H CHAR X,\n"
            "  I CHAR(99999999999),\n"
            "  J VARCHAR2, K NUMERIC NOT NULL,\n"
            "  a CHAR, 1 CHAR, \"L\" CHAR, \xC3\xA9 CHAR,\n"
            "  M CHAR\n"
            ");",
            {"2 \"X\": FIELD SIZE expected", "3 \"4\": \",\" / \")\" expected",
             "4 \"X\": FIELD DECIMALS expected", "5 \"X\": \")\" expected",
             "6 \"X\": \")\" / \",\" / \"NOT\" / \"NULL\" expected", "7 \"X\": \"NULL\" expected",
             "8 \"X\": \")\" / \",\" expected",
             "9 \"X\": \"(\" / \")\" / \",\" / \"NOT\" / \"NULL\" expected",
             "10 \"99999999999\": FIELD SIZE expected", "11 \",\": VARCHAR TYPE must have a size",
             "11 \"NOT\": NUMERIC TYPE must have a size", "12 \"a\": FIELD already created",
             "12 \"1\": FIELD NAME expected", "12 \"L\": FIELD NAME expected",
             QStringLiteral("12 \"\u00e9\": FIELD NAME expected")},
            "T{A:char(1) B:char(3) C:number(3) D:number(3,1) E:char(2) F:char(1) "
            "G:char(1)! H:char(1) I:char(1) J:varchar(1) K:number(1) M:char(1)}"},
        ParseCase{"constraint errors",
                  "CREATE TABLE T (\n"
                  "  A CHAR, B CHAR,\n"
                  "  CONSTRAINT 1 PRIMARY KEY (A),\n"
                  "  CONSTRAINT C CHECK (A),\n"
                  "  CONSTRAINT P PRIMARY (A),\n"
                  "  CONSTRAINT P PRIMARY KEY A,\n"
                  "  CONSTRAINT P PRIMARY KEY (Z),\n"
                  "  CONSTRAINT P PRIMARY KEY (A, a),\n"
                  "  CONSTRAINT P PRIMARY KEY (B) X,\n"
                  "  CONSTRAINT U1 UNIQUE (A),\n"
                  "  CONSTRAINT u1 UNIQUE (B),\n"
                  "  CONSTRAINT U2 UNIQUE A,\n"
                  "  CONSTRAINT U3 UNIQUE (Z),\n"
                  "  CONSTRAINT U4 UNIQUE (A, A),\n"
                  "  CONSTRAINT F1 FOREIGN KEY (A) REFERENCES X,\n"
                  "  CONSTRAINT f1 FOREIGN KEY (B) REFERENCES X,\n"
                  "  CONSTRAINT F2 FOREIGN (A) REFERENCES X,\n"
                  "  CONSTRAINT F3 FOREIGN KEY (Z) REFERENCES X,\n"
                  "  CONSTRAINT F4 FOREIGN KEY (B, b) REFERENCES X,\n"
                  "  CONSTRAINT F5 FOREIGN KEY (A) REFERENCES 5,\n"
                  "  CONSTRAINT F6 FOREIGN KEY (A) REFERENCES X Y,\n"
                  "  CONSTRAINT F7 FOREIGN KEY ('A') REFERENCES X,\n"
                  "  CONSTRAINT F8 FOREIGN KEY (A) REFERENCES X\n"
                  ");",
                  {"3 \"1\": CONSTRAINT NAME expected",
                   "4 \"CHECK\": \"PRIMARY\" / \"UNIQUE\" / \"FOREIGN\" expected",
                   "5 \"(\": \"KEY\" expected", "6 \"A\": \"(\" expected",
                   "7 \"Z\": unknown field in Primary Key", "8 \"a\": field already in Primary Key",
                   "9 \"X\": \")\" / \",\" expected", "11 \"UNIQUE\": UNIQUE KEY already in table",
                   "12 \"A\": \"(\" expected", "13 \"Z\": unknown field in Unique Key U3",
                   "14 \"A\": field already in Unique Key U4",
                   "16 \"FOREIGN\": FOREIGN KEY already in table", "17 \"(\": \"KEY\" expected",
                   "18 \"Z\": unknown field in Foreign Key F3",
                   "19 \"b\": field already in Foreign Key F4", "20 \"5\": TABLE NAME expected",
                   "21 \"Y\": \")\" / \",\" expected", "22 \"A\": FIELD NAME expected"},
                  "T{A:char(1)#1 B:char(1)#2} pk=P(A,B) uk=U1(A) uk=U2() uk=U3() uk=U4(A) "
                  "fk=F1(A)>X fk=F2()> fk=F3()> fk=F4(B)> fk=F5(A)> fk=F6(A)>X fk=F7()> "
                  "fk=F8(A)>X"},
        ParseCase{
            "index statement errors before the column list skip past the next \";\"",
            tableTAB + "CREATE UNIQUE TABLE X;\n"
                       "CREATE INDEX 1 ON T (A);\n"
                       "CREATE INDEX I1 T (A);\n"
                       "CREATE INDEX I2 ON 'T' (A);\n"
                       "CREATE INDEX I3 ON T A;\n"
                       "CREATE UNIQUE INDEX I5 ON t (B ASC, A DESC);",
            {"2 \"TABLE\": INDEX expected", "3 \"1\": INDEX NAME expected",
             "4 \"T\": \"ON\" expected", "5 \"T\": TABLE NAME expected", "6 \"A\": \"(\" expected"},
            modelTAB + " ix=u:I5(B,-A)"},
        ParseCase{"an unknown index column",
                  tableTAB + "CREATE INDEX I ON T (Z);",
                  {"2 \"Z\": unknown field in Index I"},
                  modelTAB + " ix=I()"},
        ParseCase{"an index column repeated, also after DESC",
                  tableTAB + "CREATE INDEX I ON T (A DESC, a);",
                  {"2 \"a\": field already in Index I"},
                  modelTAB + " ix=I(-A)"},
        ParseCase{"an index column that is not a name",
                  tableTAB + "CREATE INDEX I ON T (1);",
                  {"2 \"1\": FIELD NAME expected"},
                  modelTAB + " ix=I()"},
        ParseCase{"a word after an index column",
                  tableTAB + "CREATE INDEX I ON T (A X);",
                  {"2 \"X\": ASC / DESC / \",\" / \")\" expected"},
                  modelTAB + " ix=I(A)"},
        ParseCase{"a word after DESC",
                  tableTAB + "CREATE INDEX I ON T (A DESC X);",
                  {"2 \"X\": \",\" / \")\" expected"},
                  modelTAB + " ix=I(-A)"},
        ParseCase{"an index without \";\" resumes in the index's table",
                  tableTAB + "CREATE INDEX I ON T (A)\nCREATE TABLE U (C CHAR, D CHAR);",
                  {"3 \"CREATE\": \";\" expected"},
                  "T{A:char(1) B:char(1) D:char(1)} ix=I(A)"}),
    [](const testing::TestParamInfo<ParseCase>& param) { return std::to_string(param.index); });

TEST(TXDBScriptParserTest, ErrorLineNamesTheLineOfTheWord) {
    QString script = QStringLiteral("CREATE TABLE T (\n");
    for (int i = 2; i <= 11; ++i) script += QStringLiteral("  C%1 CHAR,\n").arg(i);
    script += QStringLiteral("  X VARCHR(5)\n);");
    TXDBDataBaseStructure db;
    EXPECT_EQ(parseWithErrors(db, script),
              QStringList{QStringLiteral("12 \"VARCHR\": FIELD TYPE expected")});
}

TEST(TXDBScriptParserTest, KeepAddsToTheTablesParsedBefore) {
    TXDBDataBaseStructure db;
    parseWithErrors(db, QStringLiteral("CREATE TABLE T (A CHAR);"));
    db.setScript({QStringLiteral("CREATE TABLE U (B CHAR); CREATE TABLE t (C CHAR);")});
    QStringList errors;
    // With keep, T from the first parse stays; "t" matches it ignoring case and is refused, so U
    // is the only addition.
    db.ParseScript(&errors, true);
    EXPECT_EQ(errors, QStringList{QStringLiteral("1 \"t\": TABLE already created")});
    EXPECT_EQ(dumpStructure(db), QStringLiteral("T{A:char(1)} / U{B:char(1)}"));

    // Without keep, the earlier tables are dropped first, so t is created anew from this script
    // with only column C.
    db.ParseScript(&errors, false);
    EXPECT_EQ(dumpStructure(db), QStringLiteral("T{C:char(1)} / U{B:char(1)}"))
        << "without keep the earlier tables are freed";
}

}  // namespace
