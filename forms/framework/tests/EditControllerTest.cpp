// Edit controllers: what a bound edit lets into a record.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include "BoundFrame.h"
#include "TXCallEdit.h"

namespace {

// A plain QLineEdit and a TXCallEdit bound to string fields must both drop typed characters
// outside Windows-1252. Of "Sé→ção€" only the arrow is lost; é, ç, ã and € stay, and the field
// ends up equal to the edit's text.
TEST(EditControllerTest, ABoundEditRefusesCharactersTheRecordCannotHold) {
    BoundFrame frame("ID item (nome sftString, codigo sftString);");
    auto* plain = frame.add<QLineEdit>("nome");
    auto* call = frame.add<TXCallEdit>("codigo");
    frame.start("nome\ncodigo");
    // The cast lets both edits go through the same checks.
    for (QLineEdit* edit : {plain, static_cast<QLineEdit*>(call)}) {
        edit->setFocus();
        typeText(edit, QString::fromUtf8("Sé→ção€"));  // the arrow has no Windows-1252 byte
        EXPECT_EQ(edit->text(), QString::fromUtf8("Sé ção€").remove(' '));
        EXPECT_EQ(frame.value(edit->objectName()).toString(), edit->text());
    }
}

// Inserted multi-line text loses the arrow and the emoji, keeps the newline, and the field matches
// the memo.
TEST(EditControllerTest, ABoundMemoDropsCharactersTheRecordCannotHold) {
    BoundFrame frame("ID item (obs sftString);");
    auto* memo = frame.add<QPlainTextEdit>("obs");
    frame.start("obs");
    memo->setFocus();
    memo->insertPlainText(QString::fromUtf8("linha 1 → ok\nlinha 2 😀 €"));
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("linha 1  ok\nlinha 2  €"));
    EXPECT_EQ(frame.value("obs").toString(), memo->toPlainText());
}

}  // namespace
