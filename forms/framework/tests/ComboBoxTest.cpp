// The combo box that never holds an empty item text, its item list and its binding.
#include <gtest/gtest.h>

#include "BoundFrame.h"
#include "TXComboBox.h"
#include "XException.h"

namespace {

// Each case starts from a fresh box holding "A" and "B", applies one way of putting text in, and
// compares the whole item list. An empty text, whether "" or a null QString, must come back as one
// blank " ". Put replaces rather than inserts, so Put(0, "") turns "A","B" into " ","B". A text
// that only has spaces around it, like "  x ", must be kept unchanged.
TEST(ComboBoxTest, AnEmptyItemTextIsHeldAsOneBlankWhicheverWayItCame) {
    const struct {
        const char* how;
        std::function<void(TXComboBox&)> put;  // on a box holding "A", "B"
        QStringList items;
    } cases[] = {
        {"Add", [](TXComboBox& c) { c.Items().Add(""); }, {"A", "B", " "}},
        {"Insert", [](TXComboBox& c) { c.Items().Insert(1, ""); }, {"A", " ", "B"}},
        {"Put", [](TXComboBox& c) { c.Items().Put(0, ""); }, {" ", "B"}},
        {"addItem", [](TXComboBox& c) { c.addItem(QString()); }, {"A", "B", " "}},
        {"setItemText", [](TXComboBox& c) { c.setItemText(1, ""); }, {"A", " "}},
        {"text kept", [](TXComboBox& c) { c.Items().Put(1, "  x "); }, {"A", "  x "}},
    };
    // A new box for every case, so no case sees items left by another.
    for (const auto& c : cases) {
        TXComboBox combo;
        combo.Items().Add("A");
        combo.Items().Add("B");
        c.put(combo);
        QStringList items;
        // The list is read back through Items() in every case, so items written through the
        // widget's own addItem and setItemText must also show up there.
        for (int i = 0; i < combo.Items().Count(); ++i) items << combo.Items().Strings(i);
        EXPECT_EQ(items, c.items) << c.how;
    }
}

// With setMaxCount(2), Add returns the new item's index: 0, then 1. A third item, by Add or by
// Insert(0), must throw with this message. Count stays 2 and "B" stays at index 1, so a refused
// insert in front must not shift the items already held.
TEST(ComboBoxTest, AnItemTheBoxRefusesRaisesAndChangesNothing) {
    TXComboBox combo;
    combo.setMaxCount(2);
    EXPECT_EQ(combo.Items().Add("A"), 0);
    EXPECT_EQ(combo.Items().Add("B"), 1);
    for (const auto& add : {std::function<void()>([&] { combo.Items().Add("C"); }),
                            std::function<void()>([&] { combo.Items().Insert(0, "C"); })}) {
        try {
            add();
            ADD_FAILURE() << "no exception";
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), "erro ao inserir linha");
        }
    }
    EXPECT_EQ(combo.Items().Count(), 2);
    EXPECT_EQ(combo.Items().IndexOf("B"), 1);
}

// The integer field holds the item index. Setting the field to 2 selects the third item, whose
// empty text is held as " ". Index -1, meaning no item, must be written as null rather than -1.
TEST(ComboBoxTest, BoundToAFieldTheItemIndexIsTheValueAndNoItemIsNull) {
    BoundFrame frame("ID item (tipo sftInteger);");
    auto* combo = frame.add<TXComboBox>("tipo");
    for (const char* text : {"Planta", "Semente", ""}) combo->Items().Add(text);
    frame.start("tipo");
    EXPECT_EQ(combo->currentIndex(), -1);  // the new record's null
    frame.de->SetFieldValue("tipo", XVariant::fromInt(2));
    EXPECT_EQ(combo->currentText(), " ");
    combo->setCurrentIndex(1);
    emit combo->activated(1);  // as when the user picks the item
    EXPECT_EQ(frame.value("tipo").toInt(), 1);
    // Moving to no item and signalling it must make the field null.
    combo->setCurrentIndex(-1);
    emit combo->activated(-1);
    EXPECT_TRUE(frame.value("tipo").isNull());
}

}  // namespace
