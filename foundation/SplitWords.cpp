#include "SplitWords.h"

#include "TXDataList.h"

namespace {

enum class CharClass { Blank, LineEnd, Punctuation, Digit, Letter, Other };
enum class State { Between, Integer, Decimal, String, Identifier, Invalid };

const QChar lineEndMark = QLatin1Char('\r');
const QChar apostrophe = QLatin1Char('\'');

CharClass classify(QChar c) {
    const char16_t u = c.unicode();
    if (u == u' ' || u == u'\t') return CharClass::Blank;
    if (u == u'\r') return CharClass::LineEnd;
    if (u >= u'0' && u <= u'9') return CharClass::Digit;
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) return CharClass::Letter;
    if ((u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) ||
        (u >= 123 && u <= 126))
        return CharClass::Punctuation;
    return CharClass::Other;
}

// Cuts blanks and control characters (codes 0 to 32) from both ends.
QString trimControls(const QString& line) {
    qsizetype first = 0;
    qsizetype last = line.size();
    while (first < last && line[first].unicode() <= 32) ++first;
    while (last > first && line[last - 1].unicode() <= 32) --last;
    return line.mid(first, last - first);
}

// Scans one line (already trimmed and ended by the line-end mark) into words.
class LineScanner {
public:
    LineScanner(TXWordList& words, const QString& quoteChars, const QString& extraIdentChars,
                const TXDataList* macros)
        : words_(words),
          quoteChars_(quoteChars),
          extraIdentChars_(extraIdentChars),
          macros_(macros) {}

    // Returns false when the line produced an invalid word.
    bool scan(const QString& text, int lineNumber) {
        line_ = text;
        lineNumber_ = lineNumber;
        afterBlank_ = lineNumber > 1;
        allValid_ = true;
        state_ = State::Between;
        qsizetype i = 0;
        while (i < line_.size()) i = step(i);
        return allValid_;
    }

private:
    // Handles the character at i and returns the index of the next one to read; returning i
    // itself reads the character again in the state just entered.
    qsizetype step(qsizetype i) {
        const QChar c = line_[i];
        const CharClass cls = classify(c);
        switch (state_) {
            case State::Between:
                return stepBetween(i, c, cls);
            case State::Integer:
                if (cls == CharClass::Digit) return i + 1;
                if (cls == CharClass::Punctuation && c == QLatin1Char('.')) {
                    state_ = State::Decimal;
                    return i + 1;
                }
                return endOrInvalid(i, cls);
            case State::Decimal:
                if (cls == CharClass::Digit) return i + 1;
                return endOrInvalid(i, cls);
            case State::String:
                return stepString(i, c, cls);
            case State::Identifier:
                if (cls == CharClass::Digit || cls == CharClass::Letter) return i + 1;
                if (cls == CharClass::Punctuation &&
                    (c == QLatin1Char('_') || extraIdentChars_.contains(c)))
                    return i + 1;
                return endOrInvalid(i, cls);
            case State::Invalid:
                if (cls == CharClass::Blank || cls == CharClass::LineEnd ||
                    cls == CharClass::Punctuation)
                    return endWord(i);
                return i + 1;
        }
        return i + 1;
    }

    qsizetype stepBetween(qsizetype i, QChar c, CharClass cls) {
        start_ = i;
        switch (cls) {
            case CharClass::Blank:
                afterBlank_ = true;
                return i + 1;
            case CharClass::LineEnd:
                addWord(wkLineEnd, QString(c));
                return i + 1;
            case CharClass::Punctuation:
                if (quoteChars_.contains(c)) {
                    quote_ = c;
                    state_ = State::String;
                } else if (c == QLatin1Char('_')) {
                    state_ = State::Identifier;
                } else {
                    addWord(wkSymbol, QString(c));
                }
                return i + 1;
            case CharClass::Digit:
                state_ = State::Integer;
                return i + 1;
            case CharClass::Letter:
                state_ = State::Identifier;
                return i + 1;
            case CharClass::Other:
                state_ = State::Invalid;
                return i + 1;
        }
        return i + 1;
    }

    qsizetype stepString(qsizetype i, QChar c, CharClass cls) {
        if (cls == CharClass::LineEnd) {
            // An unterminated string: what was read, from the opening quote on, is invalid.
            state_ = State::Invalid;
            return endWord(i);
        }
        if (c != quote_) return i + 1;
        // The closing quote is never the last character (the line-end mark follows), so the
        // next character always exists. A quote followed by an apostrophe is taken into the
        // string with it.
        if (line_[i + 1] == apostrophe) return i + 2;
        addWord(wkString, line_.mid(start_ + 1, i - start_ - 1));
        state_ = State::Between;
        return i + 1;
    }

    // Letters and other characters turn a number or identifier into an invalid word; anything
    // else ends it.
    qsizetype endOrInvalid(qsizetype i, CharClass cls) {
        if (cls == CharClass::Letter || cls == CharClass::Other) {
            state_ = State::Invalid;
            return i + 1;
        }
        return endWord(i);
    }

    // Emits the word from its start up to i (exclusive) and reads character i again.
    qsizetype endWord(qsizetype i) {
        addWord(kindOf(state_), line_.mid(start_, i - start_));
        state_ = State::Between;
        return i;
    }

    static TXWordKind kindOf(State s) {
        switch (s) {
            case State::Integer:
                return wkInteger;
            case State::Decimal:
                return wkDecimal;
            case State::Identifier:
                return wkIdentifier;
            case State::Between:
            case State::String:
            case State::Invalid:
                break;
        }
        return wkInvalid;
    }

    void addWord(TXWordKind kind, QString text) {
        auto word = std::make_unique<TXWord>();
        text.replace(QStringLiteral("''"), QStringLiteral("'"));
        if (kind == wkIdentifier && macros_) {
            if (const XVariant* replacement = macros_->find(text)) text = replacement->toString();
        }
        word->kind = kind;
        word->text = text;
        word->line = lineNumber_;
        word->afterBlank = afterBlank_;
        afterBlank_ = false;
        if (kind == wkInvalid) allValid_ = false;
        words_.add(std::move(word));
    }

    TXWordList& words_;
    const QString& quoteChars_;
    const QString& extraIdentChars_;
    const TXDataList* macros_;

    QString line_;
    int lineNumber_ = 0;
    State state_ = State::Between;
    qsizetype start_ = 0;
    QChar quote_;
    bool afterBlank_ = false;
    bool allValid_ = true;
};

}  // namespace

bool SplitWords(const QStringList& lines, TXWordList& words, const QString& quoteChars,
                const QString& extraIdentChars, const TXDataList* macros) {
    LineScanner scanner(words, quoteChars, extraIdentChars, macros);
    bool allValid = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!scanner.scan(trimControls(lines[i]) + lineEndMark, int(i + 1))) allValid = false;
    }
    return allValid;
}
