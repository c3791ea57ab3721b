#include "DsCountQuery.h"

#include <vector>

namespace {

// A word (keyword, identifier or number) outside every parenthesis.
struct Word {
    qsizetype start;
    qsizetype end;
    QString upper;
};

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past the quoted part that begins at start (doubled quotes stay inside); the
// end of the text when it is not closed.
qsizetype skipQuoted(const QString& text, qsizetype start) {
    const QChar quote = text[start];
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] != quote) continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return text.size();
}

// Index just past q'<open>...<close>' beginning at start (the q); <close> is the partner
// of a bracket, else the same character.
qsizetype skipAlternativeQuoted(const QString& text, qsizetype start) {
    if (start + 2 >= text.size()) return text.size();
    const QChar open = text[start + 2];
    QChar close = open;
    if (open == QLatin1Char('(')) close = QLatin1Char(')');
    if (open == QLatin1Char('{')) close = QLatin1Char('}');
    if (open == QLatin1Char('[')) close = QLatin1Char(']');
    if (open == QLatin1Char('<')) close = QLatin1Char('>');
    for (qsizetype i = start + 3; i + 1 < text.size(); ++i)
        if (text[i] == close && text[i + 1] == QLatin1Char('\'')) return i + 2;
    return text.size();
}

// The words outside parentheses, skipping literals, quoted identifiers and comments.
std::vector<Word> outerWords(const QString& text) {
    std::vector<Word> words;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = skipQuoted(text, i);
        } else if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && next == QLatin1Char('\'') &&
                   (i == 0 || !isWordChar(text[i - 1]))) {
            i = skipAlternativeQuoted(text, i);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else if (c == QLatin1Char('(')) {
            ++depth;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            ++i;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < text.size() && isWordChar(text[i])) ++i;
            if (depth == 0) words.push_back({start, i, text.mid(start, i - start).toUpper()});
        } else {
            ++i;
        }
    }
    return words;
}

// Words that end an ORDER BY clause: the row limits and the locking clauses after it.
bool endsOrdering(const QString& upper) {
    return upper == QLatin1String("ROWS") || upper == QLatin1String("OFFSET") ||
           upper == QLatin1String("FETCH") || upper == QLatin1String("FOR") ||
           upper == QLatin1String("WITH");
}

}  // namespace

namespace DsCountQuery {

QString withoutOrdering(const QString& select) {
    const std::vector<Word> words = outerWords(select);
    // The outermost ORDER BY is the last one outside parentheses.
    for (size_t k = words.size(); k-- > 1;) {
        if (words[k - 1].upper != QLatin1String("ORDER") || words[k].upper != QLatin1String("BY"))
            continue;
        qsizetype end = select.size();
        for (size_t after = k + 1; after < words.size(); ++after)
            if (endsOrdering(words[after].upper)) {
                end = words[after].start;
                break;
            }
        return select.left(words[k - 1].start) + QLatin1Char('\n') + select.mid(end);
    }
    return select;
}

QString countOf(const QString& select) {
    // Line breaks around the select, so that a comment on its last line ends before ")".
    return QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(select);
}

}  // namespace DsCountQuery
