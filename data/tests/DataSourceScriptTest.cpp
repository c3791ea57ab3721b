// The structure script: the model read from good scripts, and the error lines and recovery
// of broken ones.
#include <gtest/gtest.h>

#include "DataSourceScript.h"
#include "TXSQLStructDataType.h"

namespace {

// "ID:TABLE=FATHER(NAME=LINK:type/key/nosave,...)" per structure, joined by " ".
QString describe(const DataSourceScript::Result& r) {
    QStringList out;
    for (const auto& d : r.declarations) {
        const TXSQLStruct& st = d.structure;
        QStringList fields;
        for (int i = 0; i < st.fieldCount(); ++i) {
            const TXSQLStructField& f = st.field(i);
            QString text = f.name();
            if (!f.fatherLink().isEmpty()) text += "=" + f.fatherLink();
            text += ":" + SQLStructDataType::name(f.type()).mid(3);
            if (f.isKey()) text += "/key";
            if (!f.isSavable()) text += "/nosave";
            fields << text;
        }
        QString head = d.id + ":" + st.tableName();
        if (!st.fatherName().isEmpty()) head += "=" + st.fatherName();
        out << head + "(" + fields.join(",") + ")";
    }
    return out.join(" ");
}

struct ScriptCase {
    const char* script;
    const char* model;
    QStringList errors;
};

class DataSourceScriptTest : public testing::TestWithParam<ScriptCase> {};

TEST_P(DataSourceScriptTest, ReadsModelAndErrors) {
    const ScriptCase& c = GetParam();
    const DataSourceScript::Result r = DataSourceScript::read(QString::fromUtf8(c.script));
    EXPECT_EQ(describe(r), QString::fromUtf8(c.model));
    EXPECT_EQ(r.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DataSourceScriptTest,
    testing::Values(
        // The user register: a master and its detail, mixed case, over several lines.
        ScriptCase{"id pessoa table Pessoa (id SFTINTEGER /key, nome sftString /NoSave,\n"
                   "  usuario sftString, usuario_genot sftString);\n"
                   "ID usuario TABLE usuario = pessoa (id = id sftInteger /key,\n"
                   "  codigo sftString, senha sftString);",
                   "PESSOA:PESSOA(ID:Integer/key,NOME:String/nosave,USUARIO:String,"
                   "USUARIO_GENOT:String) USUARIO:USUARIO=PESSOA(ID=ID:Integer/key,"
                   "CODIGO:String,SENHA:String)",
                   {}},
        // Without TABLE; fields without type; two parameters on one field.
        ScriptCase{"ID filtro (a, b /key /nosave);", "FILTRO:(A:Unknown,B:Unknown/key/nosave)", {}},
        ScriptCase{"", "", {}},
        // Header errors skip to the next ";" and read the next structure.
        ScriptCase{"IDX a (x); ID b (y);", "B:(Y:Unknown)", {"1 \"IDX\": ID expected"}},
        ScriptCase{"ID 5 (x); ID b (y);", "B:(Y:Unknown)", {"1 \"5\": ID expected"}},
        ScriptCase{"ID a (x);\nID A (y);", "A:(X:Unknown)", {"2 \"A\": ID already added"}},
        ScriptCase{"ID a WHERE (x);", "", {"1 \"WHERE\": TABLE / \"(\" expected"}},
        ScriptCase{"ID a TABLE ( x);", "", {"1 \"(\": TABLE identifier expected"}},
        ScriptCase{"ID a TABLE t x);", "", {"1 \"x\": \"=\" / \"(\" expected"}},
        ScriptCase{"ID a TABLE t = 'q' (x);", "", {"1 \"q\": FATHER TABLE identifier expected"}},
        ScriptCase{"ID a TABLE t = f x);", "", {"1 \"x\": \"(\" expected"}},
        ScriptCase{"ID a (x) ID b (y);", "A:(X:Unknown)", {"1 \"ID\": \";\" expected"}},
        // A missing field name ends the structure with the fields read so far.
        ScriptCase{"ID a (x, , y); ID b (z);",
                   "A:(X:Unknown) B:(Z:Unknown)",
                   {"1 \",\": FIELDNAME expected"}},
        // Field errors skip to the next "," and go on with the next field.
        ScriptCase{"ID a (x sftText, y sftBlob);",
                   "A:(X:Unknown,Y:Blob)",
                   {"1 \"sftText\": invalid field type"}},
        ScriptCase{"ID a (x 12, y);", "A:(X:Unknown,Y:Unknown)", {"1 \"12\": FIELDTYPE expected"}},
        ScriptCase{"ID a (x = , y);", "A:(X:Unknown,Y:Unknown)", {"1 \",\": FATHERLINK expected"}},
        ScriptCase{"ID a (x sftFloat sftString, y);",
                   "A:(X:Float,Y:Unknown)",
                   {"1 \"sftString\": \"/\" / \",\" / \")\" expected"}},
        ScriptCase{"ID a (x /primary, y /key);",
                   "A:(X:Unknown,Y:Unknown/key)",
                   {"1 \"primary\": invalid parameter"}},
        ScriptCase{
            "ID a (x /, y);", "A:(X:Unknown,Y:Unknown)", {"1 \",\": parameter expected (nosave)"}},
        // No "," before the ";": the skip ends the structure there.
        ScriptCase{"ID a (x sftMoney);\nID b (y);",
                   "A:(X:Unknown) B:(Y:Unknown)",
                   {"1 \"sftMoney\": invalid field type"}},
        // Several errors in one script, each with its own line.
        ScriptCase{"ID a (x 1, y);\nID a (z);\nID c (w /q);",
                   "A:(X:Unknown,Y:Unknown) C:(W:Unknown)",
                   {"1 \"1\": FIELDTYPE expected", "2 \"a\": ID already added",
                    "3 \"q\": invalid parameter"}},
        // The text ends inside a structure.
        ScriptCase{"ID a (x sftString", "A:(X:String)", {"1 \"\": \"/\" / \",\" / \")\" expected"}},
        ScriptCase{"ID", "", {"1 \"\": ID expected"}},
        // An unterminated string is one wrong token that swallows the rest of its line, so
        // the skip runs on to the ";" of the next structure.
        ScriptCase{"ID a (x 'open);\nID b (y);\nID c (z);",
                   "A:(X:Unknown) C:(Z:Unknown)",
                   {"1 \"'open);\": FIELDTYPE expected"}}));

}  // namespace
