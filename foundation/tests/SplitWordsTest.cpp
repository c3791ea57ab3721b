/*
 * Tests the word splitter that turns lines into a TXWordList of typed words. A table of lines and
 * expected renderings drives it through the cells of its state table, one or more cases per cell.
 * Further tests check line numbers and appending to a list that already holds words. They also
 * cover macro replacement, cursor handling when words are removed, and dropping line ends. render
 * reduces each word to a short token, so one string comparison covers kind, text, blank flag and
 * order together.
 */
#include <gtest/gtest.h>

#include "SplitWords.h"
#include "TXDataList.h"

namespace {

// Renders words compactly: "^" when AfterBlank, a kind letter, the text in brackets
// (line ends as "E"), separated by blanks.
QString render(const TXWordList& words) {
    QStringList parts;
    for (int i = 0; i < words.count(); ++i) {
        const TXWord* w = words.item(i);
        // The caret records afterBlank, so each case also pins which words follow a blank or start
        // a later line.
        QString part = w->afterBlank ? QStringLiteral("^") : QString();
        switch (w->kind) {
            case wkInvalid:
                part += QStringLiteral("X[%1]").arg(w->text);
                break;
            case wkInteger:
                part += QStringLiteral("N[%1]").arg(w->text);
                break;
            case wkDecimal:
                part += QStringLiteral("D[%1]").arg(w->text);
                break;
            case wkString:
                part += QStringLiteral("Q[%1]").arg(w->text);
                break;
            case wkIdentifier:
                part += QStringLiteral("I[%1]").arg(w->text);
                break;
            case wkSymbol:
                part += QStringLiteral("S[%1]").arg(w->text);
                break;
            case wkLineEnd:
                part += QStringLiteral("E");
                break;
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// One row of the table: the input lines, characters allowed inside identifiers besides the usual
// ones, the expected render output, and the result SplitWords must return.
struct SplitCase {
    const char* what;
    QStringList lines;
    QString extraIdentChars;
    QString expected;
    bool valid;
};

// Names a failing case by its description.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.what;
}

// Parameterised fixture: each SplitCase runs as its own test, named by its index.
class SplitWordsTable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitWordsTable, ProducesTheWordsOfTheStateTable) {
    const SplitCase& c = GetParam();
    TXWordList words;
    // Double quote and apostrophe are both passed as quote characters, so either can open a
    // string. The result is checked too, and the table expects false exactly in the rows where an
    // X word appears.
    const bool valid = SplitWords(c.lines, words, QStringLiteral("\"'"), c.extraIdentChars);
    EXPECT_EQ(render(words), c.expected) << c.what;
    EXPECT_EQ(valid, c.valid) << c.what;
}

// none adds no identifier characters. dash adds the hyphen, so "a-b -c" splits as I[a-b] ^S[-]
// I[c]: a hyphen may continue an identifier but still cannot start one.
const QString none;
const QString dash = QStringLiteral("-");

// One or more cases per cell of the state table, by state and character class.
INSTANTIATE_TEST_SUITE_P(
    States, SplitWordsTable,
    testing::Values(
        // Between
        SplitCase{"between: blanks and tabs are skipped and mark the next word",
                  {"a \t b"},
                  none,
                  "I[a] ^I[b] E",
                  true},
        SplitCase{"between: an empty line gives its line end", {""}, none, "E", true},
        SplitCase{"between: a quote opens a string", {"'x y'"}, none, "Q[x y] E", true},
        SplitCase{"between: underscore opens an identifier", {"_a1"}, none, "I[_a1] E", true},
        SplitCase{"between: other punctuation is a one-character symbol",
                  {"(;.-"},
                  none,
                  "S[(] S[;] S[.] S[-] E",
                  true},
        SplitCase{"between: a digit opens an integer", {"12"}, none, "N[12] E", true},
        SplitCase{"between: a letter opens an identifier", {"Ab9"}, none, "I[Ab9] E", true},
        SplitCase{"between: an accented letter is invalid",
                  {QStringLiteral("é")},
                  none,
                  QStringLiteral("X[é] E"),
                  false},
        // Integer
        SplitCase{"integer: ended by a blank", {"12 3"}, none, "N[12] ^N[3] E", true},
        SplitCase{"integer: ended by punctuation other than the point",
                  {"12,3)"},
                  none,
                  "N[12] S[,] N[3] S[)] E",
                  true},
        SplitCase{"integer: a letter makes it invalid", {"12ab 4"}, none, "X[12ab] ^N[4] E", false},
        SplitCase{"integer: another character makes it invalid",
                  {QStringLiteral("1ç")},
                  none,
                  QStringLiteral("X[1ç] E"),
                  false},
        // Decimal
        SplitCase{"decimal: the point turns an integer into a decimal",
                  {"1.5 x"},
                  none,
                  "D[1.5] ^I[x] E",
                  true},
        SplitCase{"decimal: a second point ends it", {"1.5.2"}, none, "D[1.5] S[.] N[2] E", true},
        SplitCase{"decimal: a trailing point stays in it", {"7."}, none, "D[7.] E", true},
        SplitCase{"decimal: a letter makes it invalid", {"1.5e3"}, none, "X[1.5e3] E", false},
        // String
        SplitCase{
            "string: doubled apostrophes are one apostrophe", {"'it''s'"}, none, "Q[it's] E", true},
        SplitCase{"string: four apostrophes are a string of one", {"''''"}, none, "Q['] E", true},
        SplitCase{"string: the empty string", {"'' x"}, none, "Q[] ^I[x] E", true},
        SplitCase{"string: the other quote and accents stay inside",
                  {QStringLiteral("'a\"ç'")},
                  none,
                  QStringLiteral("Q[a\"ç] E"),
                  true},
        SplitCase{"string: a closing quote followed by an apostrophe does not close it",
                  {"\"a\"'b\" c"},
                  none,
                  "Q[a\"'b] ^I[c] E",
                  true},
        SplitCase{"string: no closing quote makes an invalid word up to the line end",
                  {"x 'abc", "y"},
                  none,
                  "I[x] ^X['abc] E ^I[y] E",
                  false},
        // Identifier
        SplitCase{"identifier: punctuation ends it", {"a-b"}, none, "I[a] S[-] I[b] E", true},
        SplitCase{"identifier: an extra character stays inside",
                  {"a-b -c"},
                  dash,
                  "I[a-b] ^S[-] I[c] E",
                  true},
        SplitCase{"identifier: an accented letter makes it invalid",
                  {QStringLiteral("aé b")},
                  none,
                  QStringLiteral("X[aé] ^I[b] E"),
                  false},
        // Invalid
        SplitCase{"invalid: letters, digits and other characters stay in it",
                  {QStringLiteral("éa1ç")},
                  none,
                  QStringLiteral("X[éa1ç] E"),
                  false},
        SplitCase{"invalid: punctuation ends it",
                  {QStringLiteral("é(")},
                  none,
                  QStringLiteral("X[é] S[(] E"),
                  false},
        // Lines
        SplitCase{"lines are trimmed of blanks and control characters",
                  {QStringLiteral(" \t\x01 a \x02\r")},
                  none,
                  "I[a] E",
                  true},
        SplitCase{"the first word of a later line comes after a blank",
                  {"a", "b", ""},
                  none,
                  "I[a] E ^I[b] E ^E",
                  true}),
    [](const testing::TestParamInfo<SplitCase>& param) { return std::to_string(param.index); });

TEST(SplitWordsTest, WordsCarryTheirLineAndAppendToTheList) {
    TXWordList words;
    words.add(TXWord{wkSymbol, QStringLiteral(";"), 9, false});
    ASSERT_TRUE(SplitWords({"a", "", "  b c"}, words, QStringLiteral("'"), QString()));
    // Seven words: the seeded symbol, a and its line end, the empty line's end, then b, c and the
    // last line end.
    ASSERT_EQ(words.count(), 7);
    const int expectedLines[] = {9, 1, 1, 2, 3, 3, 3};
    for (int i = 0; i < words.count(); ++i) EXPECT_EQ(words.item(i)->line, expectedLines[i]);
}

// Macro names match without regard to case, so OWNER finds owner. Only identifiers are replaced,
// so the quoted 'owner' stays a string.
TEST(SplitWordsTest, MacrosReplaceIdentifiersOnly) {
    TXDataList macros;
    macros.set(QStringLiteral("owner"), XVariant::fromString(QStringLiteral("QAL")));
    TXWordList words;
    // The macro list is passed by pointer as an extra last argument, which the other calls omit.
    ASSERT_TRUE(SplitWords({"OWNER.t 'owner'"}, words, QStringLiteral("'"), QString(), &macros));
    EXPECT_EQ(render(words), QStringLiteral("I[QAL] S[.] I[t] ^Q[owner] E"));
}

TEST(TXWordListTest, DeletingBelowTheCursorKeepsTheNextWord) {
    TXWordList words;
    for (const char* t : {"a", "b", "c", "d"}) words.add(TXWord{wkIdentifier, t, 1, false});
    // Two calls to Next consume a and b, leaving the cursor at index 2, on c.
    words.Next();
    words.Next();
    // Removing index 0 drops a and moves the cursor back from 2 to 1, so Next still returns c and
    // the cursor returns to 2.
    words.remove(0);
    EXPECT_EQ(words.Next()->text, QStringLiteral("c"));
    words.remove(2);  // at the cursor: it does not move
    EXPECT_EQ(words.cursor(), 2);
    // With d gone the list holds b and c and the cursor is at its end, so Next gives null.
    EXPECT_EQ(words.Next(), nullptr);
    words.remove(7);  // out of range: nothing happens
    EXPECT_EQ(words.count(), 2);
}

TEST(TXWordListTest, DropLineEndsMarksTheFollowingWord) {
    TXWordList words;
    // No quote characters are needed here, so an empty set is passed.
    ASSERT_TRUE(SplitWords({"a(", "b", "", "c"}, words, QString(), QString()));
    // Clearing every afterBlank first means the carets in the result come from DropLineEnds alone.
    // Each dropped line end marks the word after it: b after the first, and c after the two line
    // ends before it. The last line end has no word to mark.
    for (int i = 0; i < words.count(); ++i) words.item(i)->afterBlank = false;
    words.DropLineEnds();
    EXPECT_EQ(render(words), QStringLiteral("I[a] S[(] ^I[b] ^I[c]"));
}

}  // namespace
