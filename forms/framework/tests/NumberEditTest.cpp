// The number edit: keys checked against the entry type, the text read back into Value, the
// display format out of the focus, and the binding to a record field.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "BoundFrame.h"
#include "TXNumEdit.h"

namespace {

// One typed key sequence per entry type, with the text expected while focused, the Value read from
// it, and the text expected after the focus leaves.
struct TypingCase {
    TNumberEditType type;
    QString keys;
    QString text;  // while focused
    double value;
    QString display;  // after leaving
};

// Shows each case in gtest output as the type's number and the keys typed.
void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << int(c.type) << " \"" << c.keys.toStdString() << '"';
}

class NumberEditTyping : public testing::TestWithParam<TypingCase> {};

// Entering selects all the text, so the keys replace it. Refused keys are dropped one by one and
// the accepted ones are kept.
TEST_P(NumberEditTyping, RefusedKeysAreDroppedAndTheTextIsReadIntoValue) {
    const TypingCase& c = GetParam();
    BoundFrame frame("ID item (n sftFloat);");
    auto* edit = frame.add<TXNumEdit>("n");
    auto* other = frame.add<QLineEdit>("other");
    edit->setEntryRequired(c.type);
    frame.start("n");
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), edit->text());  // entering selects everything
    typeText(edit, c.keys);
    EXPECT_EQ(edit->text(), c.text) << c.keys.toStdString();
    EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.keys.toStdString();
    other->setFocus();
    EXPECT_EQ(edit->text(), c.display) << c.keys.toStdString();
}

// Floating point takes digits, one ",", and "-" only as the first key; ".", letters and blanks are
// dropped, and negatives show in parentheses. For integer, word and long integer, a digit that
// would pass the type's range is dropped ("32768" keeps "3276"). Long integer also holds at most
// ten digits and refuses a "-" typed into an empty text. Word refuses "-" altogether.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberEditTyping,
    testing::Values(
        TypingCase{floatingpointvalue, "1234,5", "1234,5", 1234.5, "1.234,50"},
        TypingCase{floatingpointvalue, "-1234,5", "-1234,5", -1234.5, "(1.234,50)"},
        TypingCase{floatingpointvalue, "12a.3 ", "123", 123, "123,00"},  // letters, "." and blank
        TypingCase{floatingpointvalue, "1,2,3", "1,23", 1.23, "1,23"},   // one separator
        TypingCase{floatingpointvalue, "1-2", "12", 12, "12,00"},        // "-" only first
        TypingCase{floatingpointvalue, ",", ",", 0, "0,00"},             // no number: Value stays 0
        TypingCase{integervalue, "32767", "32767", 32767, "32767"},
        TypingCase{integervalue, "32768", "3276", 3276, "3276"},
        TypingCase{integervalue, "-32768", "-32768", -32768, "-32768"},
        TypingCase{integervalue, "-32769", "-3276", -3276, "-3276"},
        TypingCase{integervalue, "-", "-", 0, "0"},  // a lone "-" may be typed
        TypingCase{integervalue, "1,5", "15", 15, "15"},
        TypingCase{longintvalue, "2147483647", "2147483647", 2147483647.0, "2147483647"},
        TypingCase{longintvalue, "2147483648", "214748364", 214748364, "214748364"},
        TypingCase{longintvalue, "-21", "21", 21, "21"},                // a lone "-" is no integer
        TypingCase{longintvalue, "00000000001", "0000000000", 0, "0"},  // at most 10 digits
        TypingCase{wordvalue, "-5", "5", 5, "5"},
        TypingCase{wordvalue, "65535", "65535", 65535, "65535"},
        TypingCase{wordvalue, "65536", "6553", 6553, "6553"}));

// With the cursor at 0 in "-12", a digit in front of the minus is dropped, and so is a second
// minus. If the minus is selected, a digit may replace it, giving "512" and Value 512.
TEST(NumberEditTest, ADigitInFrontOfTheMinusOrASecondMinusIsDropped) {
    BoundFrame frame("ID item (n sftFloat);");
    auto* edit = frame.add<TXNumEdit>("n");
    edit->setEntryRequired(integervalue);
    frame.start("n");
    edit->setFocus();
    typeText(edit, "-12");
    edit->setCursorPosition(0);
    typeText(edit, "5-");
    EXPECT_EQ(edit->text(), "-12");
    // a selection that holds the "-" may be replaced by a digit
    edit->setSelection(0, 1);
    typeText(edit, "5");
    EXPECT_EQ(edit->text(), "512");
    EXPECT_EQ(edit->Value(), 512);
}

// A minus refused as the first key is accepted when put in front of digits already typed. "8" then
// reaches -2147483648, and "9" is dropped.
TEST(NumberEditTest, ALongIntegerTakesItsMinusInFrontOfTheDigits) {
    BoundFrame frame("ID item (n sftFloat);");
    auto* edit = frame.add<TXNumEdit>("n");
    edit->setEntryRequired(longintvalue);
    frame.start("n");
    edit->setFocus();
    typeText(edit, "214748364");
    edit->setCursorPosition(0);
    typeText(edit, "-");
    edit->setCursorPosition(edit->text().size());
    typeText(edit, "89");
    EXPECT_EQ(edit->text(), "-2147483648");
    EXPECT_EQ(edit->Value(), -2147483648.0);
}

// With the "," selected, typing "," replaces it and leaves the text as it was. With the cursor at
// 1 and nothing selected, a second "," is refused.
TEST(NumberEditTest, ASecondSeparatorMayReplaceTheSelectedFirst) {
    BoundFrame frame("ID item (n sftFloat);");
    auto* edit = frame.add<TXNumEdit>("n");
    frame.start("n");
    edit->setFocus();
    typeText(edit, "12,34");
    edit->setSelection(2, 1);
    typeText(edit, ",");
    EXPECT_EQ(edit->text(), "12,34");
    edit->setCursorPosition(1);
    typeText(edit, ",");
    EXPECT_EQ(edit->text(), "12,34");
}

// Out of the focus, setValue shows the value in the display format. The float default
// ",0.00;(,0.00)" groups thousands, shows two decimals and puts negatives in parentheses. "0000"
// pads 42 to "0042", and "0.000" rounds 3.14159 to "3,142". A new edit is floating point,
// right-aligned, and switching it to word gives the format "0;-0".
TEST(NumberEditTest, AValueOutOfTheFocusShowsInTheDisplayFormat) {
    const struct {
        TNumberEditType type;
        QString format;  // empty: the type's own
        double value;
        QString shown;
    } cases[] = {
        {floatingpointvalue, "", 1234.5, "1.234,50"},
        {floatingpointvalue, "", -1234.5, "(1.234,50)"},
        {floatingpointvalue, "", 0, "0,00"},
        {integervalue, "", -7, "-7"},
        {longintvalue, "", 1234567, "1234567"},
        {wordvalue, "0000", 42, "0042"},
        {floatingpointvalue, "0.000", 3.14159, "3,142"},
    };
    for (const auto& c : cases) {
        TXNumEdit edit;
        edit.setEntryRequired(c.type);
        if (!c.format.isEmpty()) edit.setDisplayFormat(c.format);
        edit.setValue(c.value);
        EXPECT_EQ(edit.text(), c.shown) << c.value;
    }
    TXNumEdit edit;
    EXPECT_EQ(edit.EntryRequired(), floatingpointvalue);
    EXPECT_EQ(edit.DisplayFormat(), ",0.00;(,0.00)");
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    edit.setEntryRequired(wordvalue);
    EXPECT_EQ(edit.DisplayFormat(), "0;-0");
}

// A null field shows "0,00", and -2.5 shows as "(2,50)". Each typed change reaches the field at
// once, and leaving only reformats the text. Setting the field back to null shows "0,00" again.
TEST(NumberEditTest, BoundToAFieldShowsTheRecordAndWritesWhatIsTyped) {
    BoundFrame frame("ID item (n sftFloat);");
    auto* edit = frame.add<TXNumEdit>("n");
    auto* other = frame.add<QLineEdit>("other");
    frame.start("n");
    EXPECT_EQ(edit->text(), "0,00");  // the new record's null shows 0
    frame.de->SetFieldValue("n", XVariant::fromDouble(-2.5));
    EXPECT_EQ(edit->text(), "(2,50)");
    edit->setFocus();
    typeText(edit, "1234,5");
    EXPECT_DOUBLE_EQ(frame.value("n").toDouble(), 1234.5);  // each change reaches the record
    other->setFocus();
    EXPECT_DOUBLE_EQ(frame.value("n").toDouble(), 1234.5);
    EXPECT_EQ(edit->text(), "1.234,50");
    frame.de->SetFieldValue("n", XVariant::null());
    EXPECT_EQ(edit->text(), "0,00");
}

}  // namespace
