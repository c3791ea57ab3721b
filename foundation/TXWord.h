#pragma once
// One token of the library's small script languages (the schema script, the data-source
// script), as produced by SplitWords.

#include <QString>
#include <QtGlobal>

// Kinds of word, with the values the script readers compare against.
enum TXWordKind : quint8 {
    wkInvalid = 1,     // characters that form no valid word (or an unterminated string)
    wkInteger = 2,     // digits
    wkDecimal = 3,     // digits "." digits
    wkString = 4,      // text between quotes, without them; doubled apostrophes made single
    wkIdentifier = 5,  // a letter or "_" first, then letters, digits, "_" and the extra characters
    wkSymbol = 6,      // one punctuation character
    wkLineEnd = 7,     // the end of a script line
};

class TXWord {
public:
    TXWordKind kind = wkInvalid;
    QString text;
    // 1-based index of the script line the word starts in.
    int line = 0;
    // A blank or tab came between the previous word and this one, or the word is the first of
    // a line after the first line.
    bool afterBlank = false;

    bool is(TXWordKind k, const QString& t) const { return kind == k && text == t; }
};
