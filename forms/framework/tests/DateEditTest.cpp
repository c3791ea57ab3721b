// The date edit: the check when the user leaves it (impossible dates keep the focus, two-digit
// years are placed in the window, good dates are rewritten in full) and the binding to a
// record field (null until the mask holds a possible date).
#include <gtest/gtest.h>

#include <QLineEdit>

#include "BoundFrame.h"
#include "TXDateEdit.h"
#include "XScriptedMessageBox.h"

namespace {

// Days since 1899-12-30, the record's date form.
long double daysOf(const QDate& date) {
    return QDate(1899, 12, 30).daysTo(date);
}

struct LeavingCase {
    QString digits;  // typed over the whole text; empty: the text is deleted
    QString text;    // after leaving; empty: the typed text stays
    bool invalid;
};

void PrintTo(const LeavingCase& c, std::ostream* out) {
    *out << '"' << c.digits.toStdString() << '"';
}

class DateEditLeaving : public testing::TestWithParam<LeavingCase> {};

TEST_P(DateEditLeaving, LeavingChecksAndRewritesTheDate) {
    const LeavingCase& c = GetParam();
    XScriptedMessageBox boxes;
    BoundFrame frame("ID item (d sftDateTime, s sftString);");
    auto* edit = frame.add<TXDateEdit>("d");
    auto* other = frame.add<QLineEdit>("s");
    int exitChecks = 0;
    frame.de->OnEditExit = [&](TXDataEntry*, QWidget* e, bool&) { exitChecks += e == edit; };
    frame.start("d\ns");
    frame.de->SetFieldValue("d", XVariant::fromDate(daysOf(QDate(2000, 1, 1))));
    edit->setFocus();
    edit->selectAll();
    if (c.digits.isEmpty())
        pressKey(edit, Qt::Key_Delete);
    else
        typeText(edit, c.digits);
    const QString typed = edit->displayText();
    other->setFocus();
    runDeferred();
    if (c.invalid) {
        EXPECT_EQ(boxes.texts(XMessageBox::Kind::Error), QStringList{"Data inválida"});
        EXPECT_TRUE(edit->hasFocus());  // the focus came back
        EXPECT_EQ(edit->displayText(), typed);
        EXPECT_EQ(exitChecks, 0);  // the entry never saw the field left
    } else {
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_TRUE(other->hasFocus());
        EXPECT_EQ(edit->displayText(), c.text);
        EXPECT_EQ(exitChecks, 1);
        const QDate date = QDate::fromString(c.text, "dd/MM/yyyy");
        if (date.isValid())
            EXPECT_EQ(frame.value("d").toExtended(), daysOf(date));
        else
            EXPECT_TRUE(frame.value("d").isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, DateEditLeaving,
                         testing::Values(LeavingCase{"31122023", "31/12/2023", false},
                                         LeavingCase{"29022024", "29/02/2024", false},
                                         LeavingCase{"010523", "01/05/2023", false},  // window
                                         LeavingCase{"", "__/__/____", false},  // empty is fine
                                         LeavingCase{"31022023", "", true},
                                         LeavingCase{"29022023", "", true},
                                         LeavingCase{"01132023", "", true},
                                         LeavingCase{"00052023", "", true},
                                         LeavingCase{"0105", "", true}));  // no year

TEST(DateEditTest, AFieldGoesNullWhileTheMaskIsNotFilledWithAPossibleDate) {
    BoundFrame frame("ID item (d sftDateTime);");
    auto* edit = frame.add<TXDateEdit>("d");
    frame.start("d");
    frame.de->SetFieldValue("d", XVariant::fromDate(daysOf(QDate(2023, 5, 1))));
    EXPECT_EQ(edit->displayText(), "01/05/2023");
    edit->setFocus();
    edit->selectAll();
    const struct {
        QString keys;
        bool hasDate;
    } steps[] = {{"1", false}, {"5", false}, {"0820", false}, {"24", true}};
    for (const auto& step : steps) {
        typeText(edit, step.keys);
        EXPECT_EQ(!frame.value("d").isNull(), step.hasDate) << edit->displayText().toStdString();
    }
    EXPECT_EQ(frame.value("d").toExtended(), daysOf(QDate(2024, 8, 15)));
    frame.de->SetFieldValue("d", XVariant::null());
    EXPECT_TRUE(edit->isBlank());
}

}  // namespace
