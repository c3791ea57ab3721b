// The call edit: F9 or its button opens the called frame, and the record chosen there comes
// back into the bound record; calls that cannot be made are reported; the button's place.
#include <gtest/gtest.h>

#include <QToolButton>

#include "BoundFrame.h"
#include "TXCallEdit.h"
#include "XScriptedMessageBox.h"

namespace {

const TXFrameClass& pickClass() {
    static const bool registered = [] {
        TXFrameClass::add({"TestCropPick", TXFrameBase::Kind::Selection,
                           [](QWidget* parent) -> TXFrameBase* { return new TFXFrame(parent); }});
        return true;
    }();
    (void)registered;
    return *TXFrameClass::find("TestCropPick");
}

// A record with a crop id (no control) and the crop's name in a call edit.
struct CallFixture {
    CallFixture() {
        pickClass();
        edit = frame.add<TXCallEdit>("cultura");
        edit->setCallClass("TestCropPick");
        edit->setCallId("crop");
        edit->setCallResult("id_cultura=id; cultura=nome");
        frame.start("cultura\n/=id_cultura");
        edit->setFocus();
    }
    // The frame the call opened, or nullptr.
    TFXFrame* called() const {
        const auto frames = frame.calledFrames();
        return frames.empty() ? nullptr : frames.back();
    }

    XScriptedMessageBox boxes;
    BoundFrame frame{"ID item (id_cultura sftInteger, cultura sftString);"};
    TXCallEdit* edit;
};

TEST(CallEditTest, F9OpensTheCalledFrameAndTheChosenRecordFillsTheBoundRecord) {
    CallFixture f;
    pressKey(f.edit, Qt::Key_F9, Qt::ShiftModifier);
    pressKey(f.edit, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(f.called(), nullptr);  // only F9 alone calls

    pressKey(f.edit, Qt::Key_F9);
    TFXFrame* called = f.called();
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->callData().callId(), "crop");
    EXPECT_TRUE(called->callData().autoInsert());
    EXPECT_FALSE(called->callData().multiSelect());
    called->callData().append();
    called->callData().setValue("id", XVariant::fromInt(7));
    called->callData().setValue("nome", XVariant::fromString("SOJA"));
    called->Close(true, false);

    EXPECT_EQ(f.frame.de->RecordCount(), 1);  // the record being edited was filled
    EXPECT_EQ(f.frame.value("id_cultura").toInt(), 7);
    EXPECT_EQ(f.frame.value("cultura").toString(), "SOJA");
    EXPECT_EQ(f.edit->text(), "SOJA");
    EXPECT_TRUE(f.boxes.shown().isEmpty());
    runDeferred();
}

TEST(CallEditTest, TheButtonCallsLikeF9) {
    CallFixture f;
    f.edit->callButton()->click();
    ASSERT_NE(f.called(), nullptr);
    f.called()->Close(false, false);  // nothing chosen: the record stays as it was
    EXPECT_TRUE(f.frame.value("cultura").isNull());
    runDeferred();
}

TEST(CallEditTest, ACallThatCannotBeMadeIsReportedWithTheEditsName) {
    pickClass();
    XScriptedMessageBox boxes;
    BoundFrame frame("ID item (cultura sftString);");
    auto* unknownClass = frame.add<TXCallEdit>("unknownClass");
    unknownClass->setCallClass("NoSuchFrame");
    auto* unbound = frame.add<TXCallEdit>("unbound");
    unbound->setCallClass("TestCropPick");
    frame.start("unknownClass=cultura");
    TXCallEdit outside;
    outside.setObjectName("outside");
    outside.setCallClass("TestCropPick");

    const struct {
        TXCallEdit* edit;
        QString message;
    } cases[] = {
        {unknownClass,
         "Erro no CallEdit unknownClass ao tentar chamar frame: "
         "Classe NoSuchFrame não encontrada"},
        {&outside, "Erro no CallEdit outside ao tentar chamar frame: Frame pai não encontrado"},
        {unbound, "Erro no CallEdit unbound ao tentar chamar frame: DataEntry não encontrado"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        c.edit->call();
        EXPECT_EQ(boxes.texts(XMessageBox::Kind::Error), QStringList{c.message});
    }
    EXPECT_TRUE(frame.calledFrames().empty());
}

TEST(CallEditTest, TheButtonSitsAfterTheEditAndFollowsCallShowButtonAndTheTabStop) {
    TXCallEdit edit;
    edit.resize(200, 24);
    edit.show();
    QToolButton* button = edit.callButton();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), QRect(176, 0, 24, 24));
    EXPECT_EQ(edit.contentsRect().right() + 1 + 3, button->x());  // the box ends 3 pixels before
    EXPECT_TRUE(button->isEnabled());

    edit.setFocusPolicy(Qt::NoFocus);  // the data entry took the tab stop away
    QEnterEvent enter(QPointF(190, 10), QPointF(190, 10), QPointF(190, 10));
    QApplication::sendEvent(&edit, &enter);  // the mouse on its way to the button
    EXPECT_FALSE(button->isEnabled());

    edit.setCallShowButton(false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(button->width(), 0);
    EXPECT_EQ(edit.contentsRect().width(), 200);
}

}  // namespace
