// Frames without a server: the error queue, the counted denials and a multi-select call
// that fills a data entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "TFXFrame.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"
#include "TXMainExec.h"
#include "TXWait.h"
#include "XException.h"
#include "XScriptedMessageBox.h"

namespace {

// Alternates Qt's event queue and TXMainExec's due tasks five times, so work that one defers to
// the other, such as queued message boxes, gets to run before a test checks its results.
void runDeferred() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        TXMainExec::instance().runDue();
    }
}

// A frame with two edits bound to a local record structure.
class EditFrame : public TFXFrame {
public:
    // The edits' object names match the script's field names, and the data entry on record id
    // "item" edits those two fields in that order.
    EditFrame() {
        auto* layout = new QVBoxLayout(client());
        code = new QLineEdit(client());
        code->setObjectName("code");
        name = new QLineEdit(client());
        name->setObjectName("name");
        layout->addWidget(code);
        layout->addWidget(name);
        ds.setScript("ID item (code sftInteger /key, name sftString);");
        de = new TXDataEntry(this, "DE");
        de->setDataSource(&ds);
        de->setId("item");
        de->setEditList("code\nname");
    }
    QLineEdit* code;
    QLineEdit* name;
    // Held by value, so it lives as long as the frame; the data entry only receives its address.
    TXDataSource ds{"DS"};
    TXDataEntry* de;
};

// Errors raised in one step are queued, so no box shows until runDeferred. Then a single box joins
// the messages with "\r\n" in call order. The control of the first error, name, is expected to get
// the focus, though the check also accepts no focused widget at all.
TEST(FrameTest, TwoErrorsInOneStepShowOneBoxAndFocusTheFirstControl) {
    XScriptedMessageBox boxes;
    EditFrame frame;
    frame.show();
    runDeferred();
    // Lifts the one denial the frame is created with.
    frame.AllowEdits();
    frame.ShowError(frame.name, "Informe o valor para o campo nome");
    frame.ShowError(frame.code, "Informe o valor para o campo code");
    EXPECT_TRUE(boxes.shown().isEmpty());
    runDeferred();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text,
              "Informe o valor para o campo nome\r\nInforme o valor para o campo code");
    frame.activateWindow();
    EXPECT_TRUE(frame.name->hasFocus() || !QApplication::focusWidget());
}

// Denials are counted. Creation gives one and DenyEdits makes two, so the first AllowEdits leaves
// the client disabled with the "Aguarde" wait panel. The second re-enables the client and removes
// the panel. A third, with nothing left to allow, throws.
TEST(FrameTest, DenialsAreCountedAndAnUnbalancedAllowRaises) {
    EditFrame frame;  // created blocked: one denial
    frame.DenyEdits();
    frame.AllowEdits();
    EXPECT_FALSE(frame.client()->isEnabled());
    ASSERT_NE(frame.waitPanel(), nullptr);
    EXPECT_EQ(frame.waitPanel()->lineText(0), "Aguarde");
    frame.AllowEdits();
    EXPECT_TRUE(frame.client()->isEnabled());
    EXPECT_EQ(frame.waitPanel(), nullptr);
    try {
        frame.AllowEdits();
        ADD_FAILURE() << "no exception";
    } catch (const XException& e) {
        EXPECT_EQ(e.message(), "AllowEdit out of DenyEdits");
    }
}

// RequireValue returns false for null, an empty string and integer zero, and queues an "Informe o
// valor para o campo" message each time. The three messages land in one box after runDeferred. A
// non-empty value returns true and adds nothing.
TEST(FrameTest, RequireValueCountsNullEmptyAndZeroAsMissing) {
    XScriptedMessageBox boxes;
    EditFrame frame;
    EXPECT_FALSE(frame.RequireValue(frame.name, XVariant::null(), "nome"));
    EXPECT_FALSE(frame.RequireValue(frame.name, XVariant::fromString(""), "nome"));
    EXPECT_FALSE(frame.RequireValue(frame.name, XVariant::fromInt(0), "id"));
    EXPECT_TRUE(frame.RequireValue(frame.name, XVariant::fromString("A"), "nome"));
    runDeferred();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text.count("Informe o valor para o campo "), 3);
}

// With no rows appended, the call data is at EOF, so reading or writing a field throws. After
// append a row exists, but it has no field "id", so reading throws a different message.
// setPosition(2) with a single row is out of range.
TEST(FrameTest, CallDataReportsMisuse) {
    TXCallData data;
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const XException& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { data.value("id"); }), "TXCallData reading from EOF");
    EXPECT_EQ(message([&] { data.setValue("id", XVariant::fromInt(1)); }),
              "TXCallData saving to EOF");
    data.append();
    EXPECT_EQ(message([&] { data.value("id"); }),
              QString::fromUtf8("TXCallData field \"id\"don´t exists in Sel"));
    EXPECT_EQ(message([&] { data.setPosition(2); }), "TXCallData.Position out of range");
}

// Calls a selection frame with multi-select on and the map "code=id; name = nome", which has
// spaces around one "=". When the called frame closes with three rows, the caller gets one new
// record per row after its existing record, with id copied to code and nome copied to name.
TEST(FrameTest, AMultiSelectCallAppendsAndFillsOneRecordPerRow) {
    XScriptedMessageBox boxes;
    EditFrame caller;
    caller.show();
    runDeferred();
    caller.de->SetActive(true);
    caller.de->InsertRecord(-1);
    caller.de->SetFieldValue("code", XVariant::fromInt(7));
    caller.de->SetFieldValue("name", XVariant::fromString("existing"));

    const TXFrameClass cls{"TestSel", TXFrameBase::Kind::Selection,
                           [](QWidget* parent) -> TXFrameBase* { return new TFXFrame(parent); }};
    TFXFrame* called =
        caller.CallFrame(caller.de, "pick", cls, true, true, "code=id; name = nome", nullptr);
    ASSERT_NE(called, nullptr);
    // While the first call is open, a second call with the same name gets nullptr.
    EXPECT_EQ(caller.CallFrame(caller.de, "pick", cls, true, true, "code=id", nullptr), nullptr);
    EXPECT_TRUE(called->callData().multiSelect());
    for (int i = 1; i <= 3; ++i) {
        called->callData().append();
        called->callData().setValue("id", XVariant::fromInt(100 + i));
        called->callData().setValue("nome", XVariant::fromString(QString("row %1").arg(i)));
    }
    // Closing the called frame is what moves its rows into the caller's entry; the count is
    // checked right after, before any runDeferred.
    called->Close(true, false);
    ASSERT_EQ(caller.de->RecordCount(), 4);  // the existing record and one per row
    QStringList rows;
    for (int r = 0; r < caller.de->RecordCount(); ++r)
        rows << caller.ds.valueAt("item", r, "name").toString();
    EXPECT_EQ(rows, (QStringList{"existing", "row 1", "row 2", "row 3"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    runDeferred();
}

}  // namespace
