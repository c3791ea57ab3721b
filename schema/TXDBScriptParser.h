#pragma once
// Reader of the schema script language: CREATE TABLE and CREATE [UNIQUE] INDEX statements
// that fill a TXDBDataBaseStructure. Errors are reported as lines (line, blank, the word in
// double quotes, ": ", message) and parsing resumes after them:
// - before the "(" of a statement, by skipping past the next ";" and expecting CREATE;
// - after it, by skipping past the next "," and expecting another column or constraint of the
//   table named last, wherever that "," lies; when no "," is left, parsing ends.
// Running out of words ends parsing without a further check.

#include <QString>
#include <QStringList>

#include "TXWordList.h"

class TXDBDataBaseStructure;
class TXDBRelationStruct;
class TXDBTable;
class TXDBField;

class TXDBScriptParser {
public:
    TXDBScriptParser(TXDBDataBaseStructure& structure, QStringList* errors)
        : structure_(structure), errors_(errors) {}

    void parse(const QStringList& script);

private:
    struct Recovery {
        QString symbol;  // ";" or ","
    };
    struct EndOfWords {};

    void statement();
    void tableStatement();
    void indexStatement(bool unique);
    // Reads table items up to the closing ")" and the final ";".
    void tableBody();
    // Each item reads its trailing separator and answers true when it was the closing ")".
    bool column(const TXWord& name);
    bool constraint();
    bool nullability(TXDBField& field, const TXWord* word, const QString& message);
    bool separator(const TXWord* word, const QString& message);
    // Reads "name {, name} )" into a key; unknownMessage and repeatedMessage name the key.
    void keyColumns(TXDBRelationStruct& key, const QString& unknownMessage,
                    const QString& repeatedMessage, bool primary);
    void indexColumns(TXDBRelationStruct& index);

    // The next word; throws EndOfWords at the end.
    const TXWord& next();
    // Reports an error at the last word read and throws the recovery of the current position.
    [[noreturn]] void fail(const QString& message);
    // Skips from the last word read up to and including the symbol; false when none is left.
    bool skipPast(const QString& symbol);

    TXDBDataBaseStructure& structure_;
    QStringList* errors_;
    TXWordList words_;
    const TXWord* last_ = nullptr;
    TXDBTable* table_ = nullptr;
    // Set once the "(" of the current statement has been read.
    bool inBody_ = false;
};
