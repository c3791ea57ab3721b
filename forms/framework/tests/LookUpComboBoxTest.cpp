// The lookup combo box without a server: selecting by id with names supplied on demand,
// the null entry, and the call of a selection frame from a control that has none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "TXLookUpComboBox.h"
#include "XScriptedMessageBox.h"

namespace {

// Records the events of a box.
struct Recorder {
    explicit Recorder(TXLookUpComboBox& box) {
        box.OnIdSelected = [this](TXLookUpComboBox*, const XVariant& id, const QString& name) {
            selected << (id.isNull() ? QStringLiteral("null") : id.toString()) + "=" + name;
        };
        box.OnNameNeeded = [this](TXLookUpComboBox*, const XVariant& id, XVariant& name) {
            asked << id.toInt();
            if (names.contains(id.toInt())) name = XVariant::fromString(names[id.toInt()]);
        };
        box.OnSQLSelect = [this](TXLookUpComboBox*) { ++listed; };
        box.OnChange = [this](TXLookUpComboBox*) { ++changes; };
    }
    QMap<int, QString> names;
    QStringList selected;
    QList<int> asked;
    int listed = 0;
    int changes = 0;
};

TEST(LookUpComboBoxTest, AnIdMissingFromTheListIsAddedWhenItsNameIsSupplied) {
    TXLookUpComboBox box;
    Recorder events(box);
    events.names = {{5, "CINCO"}, {6, "SEIS"}};

    box.selectById(XVariant::fromInt(5));
    box.selectById(XVariant::fromInt(6));
    box.selectById(XVariant::fromInt(5));  // now in the list: not asked again
    box.selectById(XVariant::fromInt(9));  // nobody knows it: nothing selected
    EXPECT_EQ(events.asked, (QList<int>{5, 6, 9}));
    EXPECT_EQ(events.selected, (QStringList{"5=CINCO", "6=SEIS", "5=CINCO", "null="}));
    EXPECT_EQ(events.listed, 3);
    EXPECT_EQ(events.changes, 4);
    EXPECT_EQ(box.entryCount(), 2);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_TRUE(box.selectedId().isNull());

    box.selectById(XVariant::fromInt(6));
    EXPECT_EQ(box.currentText(), "SEIS");
    EXPECT_EQ(box.selectedId().toInt(), 6);
}

TEST(LookUpComboBoxTest, TheNullEntryStandsForNoValueAndMovesTheSelection) {
    TXLookUpComboBox box;
    Recorder events(box);
    events.names = {{5, "CINCO"}};
    box.selectById(XVariant::fromInt(5));
    ASSERT_EQ(box.currentIndex(), 0);

    box.setDropDownNull(true);
    EXPECT_EQ(box.currentIndex(), 1);  // the selection follows its entry
    EXPECT_EQ(box.itemText(0), " ");   // an empty text is kept as a blank
    EXPECT_EQ(box.selectedId().toInt(), 5);
    box.selectById(XVariant::null());
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(box.selectedId().isNull());
    EXPECT_EQ(events.selected.last(), "null=");

    box.setDropDownNullText("Todas");
    EXPECT_EQ(box.itemText(0), "Todas");
    box.setDropDownNullText(QString());
    EXPECT_EQ(box.itemText(0), " ");

    box.setDropDownNull(false);
    EXPECT_EQ(box.currentIndex(), -1);  // the null entry was selected: now nothing is
    EXPECT_EQ(box.entryCount(), 1);
    EXPECT_EQ(box.entry(0).name, "CINCO");
    box.clearEntries();
    EXPECT_EQ(box.entryCount(), 0);
}

TEST(LookUpComboBoxTest, CallingFromABoxOutsideAFrameShowsTheError) {
    XScriptedMessageBox boxes;
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* box = new TXLookUpComboBox(&parent);
    box->setObjectName("ECultura");
    box->CallClass = "TFCulturaSel";
    layout->addWidget(box);
    parent.show();
    ASSERT_NE(box->callButton(), nullptr);
    EXPECT_FALSE(box->callButton()->isVisible());  // hidden unless asked for
    box->setCallShowButton(true);
    EXPECT_TRUE(box->callButton()->isVisible());
    EXPECT_EQ(box->callButton()->text(), "...");

    QKeyEvent shiftF9(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
    QApplication::sendEvent(box, &shiftF9);
    EXPECT_TRUE(boxes.shown().isEmpty());
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(box, &f9);
    box->callButton()->click();
    EXPECT_EQ(boxes.texts(XMessageSink::Kind::Error),
              QStringList(2, "Erro no LookUpComboBox ECultura ao tentar chamar frame"));
}

}  // namespace
