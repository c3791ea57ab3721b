// Edit controllers: what a bound edit lets into a record.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "BoundFrame.h"
#include "TXCallEdit.h"

namespace {

TEST(EditControllerTest, ABoundEditRefusesCharactersTheRecordCannotHold) {
    BoundFrame frame("ID item (nome sftString, codigo sftString);");
    auto* plain = frame.add<QLineEdit>("nome");
    auto* call = frame.add<TXCallEdit>("codigo");
    frame.start("nome\ncodigo");
    for (QLineEdit* edit : {plain, static_cast<QLineEdit*>(call)}) {
        edit->setFocus();
        typeText(edit, QString::fromUtf8("Sé→ção€"));  // the arrow has no Windows-1252 byte
        EXPECT_EQ(edit->text(), QString::fromUtf8("Sé ção€").remove(' '));
        EXPECT_EQ(frame.value(edit->objectName()).toString(), edit->text());
    }
}

}  // namespace
