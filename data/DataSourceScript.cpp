/*
 * Reads a structure script into declarations, one word at a time, driven by the state in expect_.
 * The constructor splits the text into words once. run() passes each word to step(), which checks
 * it against the current state, records what it read and returns the index of the next word. A
 * header is built in pending_ and joins the result only when its field list opens, so a header
 * with a mistake leaves no declaration. Fields are added to the last declaration through
 * structure() and lastField(). On an unexpected token, fail() reports it, skips ahead and resets
 * the state.
 */
#include "DataSourceScript.h"

#include <QRegularExpression>

#include "SplitWords.h"
#include "TXSQLStructDataType.h"

namespace DataSourceScript {

namespace {

// What the reader expects next.
enum class Expect {
    Id,             // "ID"
    StructureId,    // the structure's id
    TableOrParen,   // "TABLE" or "("
    TableName,      // identifier after "TABLE"
    EqualsOrParen,  // "=" or "("
    FatherName,     // identifier after "="
    Paren,          // "(" after the father
    FieldName,      // a field name
    // This state also accepts "/", "," and ")" directly, so a field may be declared without a
    // type.
    AfterName,      // "=", a type, "/", "," or ")"
    FatherLink,     // identifier after a field's "="
    AfterLink,      // a type, "/", "," or ")"
    AfterType,      // "/", "," or ")"
    Parameter,      // "KEY" or "NOSAVE" after "/"
    Semicolon,      // ";" after ")"
};

// The message for an unexpected token (or the end of the text) in each state.
QString expectedMessage(Expect e) {
    // Some states share a message: StructureId reports as "ID expected", and AfterName and
    // AfterLink report as "FIELDTYPE expected". So "id ;" inside a field list reports a missing
    // field type.
    switch (e) {
        case Expect::Id:
        case Expect::StructureId:
            return QStringLiteral("ID expected");
        case Expect::TableOrParen:
            return QStringLiteral("TABLE / \"(\" expected");
        case Expect::TableName:
            return QStringLiteral("TABLE identifier expected");
        case Expect::EqualsOrParen:
            return QStringLiteral("\"=\" / \"(\" expected");
        case Expect::FatherName:
            return QStringLiteral("FATHER TABLE identifier expected");
        case Expect::Paren:
            return QStringLiteral("\"(\" expected");
        case Expect::FieldName:
            return QStringLiteral("FIELDNAME expected");
        case Expect::AfterName:
        case Expect::AfterLink:
            return QStringLiteral("FIELDTYPE expected");
        case Expect::FatherLink:
            return QStringLiteral("FATHERLINK expected");
        case Expect::AfterType:
            return QStringLiteral("\"/\" / \",\" / \")\" expected");
        case Expect::Parameter:
            return QStringLiteral("parameter expected (nosave)");
        case Expect::Semicolon:
            return QStringLiteral("\";\" expected");
    }
    // Reached only for a value outside the enumerators; the message is then empty.
    return {};
}

// Errors inside a field skip to the next ","; every other error skips to the next ";".
bool skipsToComma(Expect e) {
    // FieldName is not listed, so an empty entry such as "(id, , nome)" skips to ";". The rest of
    // that field list is lost, but the fields already read stay in the pushed declaration.
    return e == Expect::AfterName || e == Expect::AfterLink || e == Expect::FatherLink ||
           e == Expect::AfterType || e == Expect::Parameter;
}

class Reader {
public:
    // The split pattern lists "\r\n" first, so a CRLF pair ends one line, not two, and the
    // reported line numbers stay right.
    explicit Reader(const QString& script) {
        SplitWords(script.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))), words_,
                   QStringLiteral("\"'"), QString());
        words_.DropLineEnds();
    }

    Result run() {
        // Every call to step() or fail() returns an index past i, so the loop always ends.
        int i = 0;
        while (i < words_.count()) i = step(i);
        // Only a declaration cut off by the end of the text is reported here. An empty text, or
        // one that ends after fail() has skipped, leaves expect_ at Id and adds no error.
        if (expect_ != Expect::Id) {
            const int line = words_.count() > 0 ? words_.item(words_.count() - 1)->line : 1;
            report(line, QString(), expectedMessage(expect_));
        }
        // The Reader is a temporary made by read(), so its result can be moved out.
        return std::move(result_);
    }

private:
    static bool isSymbol(const TXWord& w, char c) { return w.is(wkSymbol, QString(QChar(c))); }
    // Matches identifiers only and ignores case, so "table", "Table" and "TABLE" all match.
    static bool isKeyword(const TXWord& w, const char* keyword) {
        return w.kind == wkIdentifier &&
               w.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    void report(int line, const QString& token, const QString& message) {
        result_.errors << QString::number(line) + QStringLiteral(" \"") + token +
                              QStringLiteral("\": ") + message;
    }

    // Valid only after openFieldList() has pushed a declaration. Every field state is reached only
    // after that, so back() never runs on an empty vector.
    TXSQLStruct& structure() { return result_.declarations.back().structure; }
    // The states that call this come only after FieldName has added a field, so the index is at
    // least 0.
    TXSQLStructField& lastField() { return structure().field(structure().fieldCount() - 1); }

    // Searches only declarations already pushed. A pending header is not counted, and a header
    // dropped by a mistake does not reserve its id.
    bool idExists(const QString& id) const {
        for (const Declaration& d : result_.declarations)
            if (d.id == id) return true;
        return false;
    }

    // The header is complete: the structure joins the result.
    void openFieldList() {
        // The header is copied; pending_ is overwritten by the next structure id.
        result_.declarations.push_back({pending_.id, pending_.structure});
        expect_ = Expect::FieldName;
    }

    // Reports message at word i and skips; answers the index of the next word to read.
    int fail(int i, const QString& message) {
        const TXWord& w = *words_.item(i);
        report(w.line, w.text, message);
        // The skip target is chosen from the state at the failing word, before expect_ is reset.
        const bool toComma = skipsToComma(expect_);
        // The search starts at the failing word itself, so a wrong ";" or "," is also the stopping
        // point. In "ID x ;" the ";" fails TableOrParen and reading resumes right after it, at Id.
        for (; i < words_.count(); ++i) {
            const TXWord& s = *words_.item(i);
            if (isSymbol(s, ';')) {
                expect_ = Expect::Id;
                return i + 1;
            }
            // Reading resumes in the same declaration. The field that failed keeps what it had
            // before the mistake; for example "nome xyz," leaves NOME with type sftUnknown.
            if (toComma && isSymbol(s, ',')) {
                expect_ = Expect::FieldName;
                return i + 1;
            }
        }
        // The text ended without a stop; resetting to Id keeps run() from reporting a second
        // error.
        expect_ = Expect::Id;
        return i;
    }

    // Reads word i in the current state; answers the index of the next word to read.
    int step(int i) {
        const TXWord& w = *words_.item(i);
        const bool ident = w.kind == wkIdentifier;
        // Names are stored upper-cased, so ids compare without case: "ID Pessoa" after "ID pessoa"
        // is a duplicate.
        const QString upper = w.text.toUpper();
        switch (expect_) {
            case Expect::Id:
                if (!isKeyword(w, "ID")) return fail(i, expectedMessage(expect_));
                expect_ = Expect::StructureId;
                break;
            case Expect::StructureId:
                if (!ident) return fail(i, expectedMessage(expect_));
                if (idExists(upper)) return fail(i, QStringLiteral("ID already added"));
                // Starting afresh drops any table or father name left from an earlier header.
                pending_ = Declaration{upper, TXSQLStruct()};
                expect_ = Expect::TableOrParen;
                break;
            case Expect::TableOrParen:
                // "(" right after the id opens the field list with no table name set.
                if (isSymbol(w, '('))
                    openFieldList();
                else if (isKeyword(w, "TABLE"))
                    expect_ = Expect::TableName;
                else
                    return fail(i, expectedMessage(expect_));
                break;
            case Expect::TableName:
                if (!ident) return fail(i, expectedMessage(expect_));
                pending_.structure.setTableName(upper);
                expect_ = Expect::EqualsOrParen;
                break;
            case Expect::EqualsOrParen:
                if (isSymbol(w, '('))
                    openFieldList();
                else if (isSymbol(w, '='))
                    expect_ = Expect::FatherName;
                else
                    return fail(i, expectedMessage(expect_));
                break;
            case Expect::FatherName:
                if (!ident) return fail(i, expectedMessage(expect_));
                pending_.structure.setFatherName(upper);
                expect_ = Expect::Paren;
                break;
            case Expect::Paren:
                if (!isSymbol(w, '(')) return fail(i, expectedMessage(expect_));
                openFieldList();
                break;
            case Expect::FieldName:
                if (!ident) return fail(i, expectedMessage(expect_));
                // Added with sftUnknown, which a field declared without a type keeps.
                structure().addField(upper, sftUnknown);
                expect_ = Expect::AfterName;
                break;
            case Expect::FatherLink:
                if (!ident) return fail(i, expectedMessage(expect_));
                lastField().setFatherLink(upper);
                expect_ = Expect::AfterLink;
                break;
            case Expect::AfterName:
                // "=" is accepted only directly after the name. Otherwise the word is tried as a
                // type and then as a separator, so "id /key" and "id," are both valid.
                if (isSymbol(w, '=')) {
                    expect_ = Expect::FatherLink;
                    break;
                }
                [[fallthrough]];
            case Expect::AfterLink:
                if (ident) {
                    // Any identifier here must be a type name: "id nome," fails with "invalid
                    // field type" and skips to the ",".
                    const auto type = SQLStructDataType::fromName(w.text);
                    if (!type) return fail(i, QStringLiteral("invalid field type"));
                    lastField().setType(*type);
                    expect_ = Expect::AfterType;
                    break;
                }
                // A symbol falls through to the separator checks. If none matches, the message is
                // the one for the state the word arrived in.
                [[fallthrough]];
            case Expect::AfterType:
                if (isSymbol(w, '/'))
                    expect_ = Expect::Parameter;
                else if (isSymbol(w, ','))
                    expect_ = Expect::FieldName;
                else if (isSymbol(w, ')'))
                    expect_ = Expect::Semicolon;
                else
                    return fail(i, expectedMessage(expect_));
                break;
            case Expect::Parameter:
                if (!ident) return fail(i, expectedMessage(expect_));
                // Each "/" takes one parameter and returns to AfterType, so "/key /nosave" chains.
                // A type written after a parameter fails, because AfterType does not accept
                // identifiers.
                if (isKeyword(w, "NOSAVE"))
                    lastField().setSavable(false);
                else if (isKeyword(w, "KEY"))
                    lastField().setKey(true);
                else
                    return fail(i, QStringLiteral("invalid parameter"));
                expect_ = Expect::AfterType;
                break;
            case Expect::Semicolon:
                if (!isSymbol(w, ';')) return fail(i, expectedMessage(expect_));
                expect_ = Expect::Id;
                break;
        }
        // A word that was accepted moves reading on by exactly one.
        return i + 1;
    }

    TXWordList words_;
    Expect expect_ = Expect::Id;
    // The header being read, not yet in result_.
    Declaration pending_;
    Result result_;
};

}  // namespace

// Each call gets a fresh Reader, so no state carries over between scripts.
Result read(const QString& script) {
    return Reader(script).run();
}

}  // namespace DataSourceScript
