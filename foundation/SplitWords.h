#pragma once
// The tokenizer of the library's script languages.

#include <QString>
#include <QStringList>

#include "TXWordList.h"

class TXDataList;

// Appends the words of every line to words. Each line is trimmed of blanks and control
// characters and ends with a wkLineEnd word. quoteChars are the characters that open a string;
// extraIdentChars are punctuation characters allowed inside identifiers (after the first
// character); macros, when given, replace identifiers whose name it holds by the text of its
// value. Returns false when at least one wkInvalid word was produced.
bool SplitWords(const QStringList& lines, TXWordList& words, const QString& quoteChars,
                const QString& extraIdentChars, const TXDataList* macros = nullptr);
