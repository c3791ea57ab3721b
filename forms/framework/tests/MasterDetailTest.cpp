// Master and detail data entries and the grid of a data entry, on local records (no server):
// the detail shows and takes its master's records, follows a key granted late, is deleted
// and checked with its master, and the grid and the entry move together.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "TFXFrame.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"
#include "TXGridDE.h"
#include "TXMainExec.h"
#include "TXSQL.h"
#include "XExceptionText.h"
#include "XScriptedMessageBox.h"

namespace {

void runDeferred() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        TXMainExec::instance().runDue();
    }
}

// Orders with their items: the order's name and the item's text in edits, the items in a grid.
class OrderFrame : public TFXFrame {
public:
    OrderFrame() {
        auto* layout = new QVBoxLayout(client());
        nome = new QLineEdit(client());
        nome->setObjectName("nome");
        descr = new QLineEdit(client());
        descr->setObjectName("descr");
        grid = new TXGridDE(client());
        grid->setObjectName("grid");
        layout->addWidget(nome);
        layout->addWidget(grid);
        layout->addWidget(descr);
        ds.setScript(
            "ID pedido TABLE pedido (id sftInteger /key, nome sftString);\n"
            "ID item TABLE item = pedido (id_pedido = id sftInteger /key, seq sftInteger /key, "
            "descr sftString);");
        order = new TXDataEntry(this, "DEpedido");
        order->setDataSource(&ds);
        order->setId("pedido");
        order->setEditList("/=id\nnome");
        items = new TXDataEntry(this, "DEitem");
        items->setDataSource(&ds);
        items->setId("item");
        items->setDataEntry(order);
        items->setEditList("/=seq\ndescr");
        grid->setScript("seq;Seq;40;R;S\ndescr;Descr;100;L;S");
        grid->setDataEntry(items);
        grid->setFirstControl(descr);
        resize(300, 300);
        show();
        runDeferred();
        AllowEdits();
        order->SetActive(true);
    }

    void addOrder(const XVariant& id, const QString& name, const QStringList& texts) {
        ASSERT_TRUE(order->InsertRecord(-1));
        order->SetFieldValue("id", id);
        order->SetFieldValue("nome", XVariant::fromString(name));
        addItems(texts);
    }
    void addItems(const QStringList& texts) {
        for (const QString& text : texts) {
            ASSERT_TRUE(items->InsertRecord(-1));
            items->SetFieldValue("seq", XVariant::fromInt(items->RecordCount()));
            items->SetFieldValue("descr", XVariant::fromString(text));
        }
    }
    // The items the detail shows, as "order:text".
    QStringList shownItems() {
        QStringList out;
        for (int r = 0; r < items->RecordCount(); ++r)
            out << QString("%1:%2").arg(ds.valueAt("item", r, "id_pedido").toString(),
                                        ds.valueAt("item", r, "descr").toString());
        return out;
    }
    // Every item held, also those of the other orders, sorted.
    QStringList allItems() {
        TXSQL* sql = ds.sql("item");
        sql->saveCursor(true);
        QStringList out;
        for (int r = 0; r < sql->recordCount(); ++r)
            out << QString("%1:%2").arg(sql->valueAt(r, "id_pedido").toString(),
                                        sql->valueAt(r, "descr").toString());
        sql->restoreCursor();
        out.sort();
        return out;
    }

    QLineEdit* nome;
    QLineEdit* descr;
    TXGridDE* grid;
    TXDataSource ds{"DS"};
    TXDataEntry* order;
    TXDataEntry* items;
};

TEST(MasterDetailTest, TheDetailShowsAndTakesTheRecordsOfTheMastersCurrentRecord) {
    OrderFrame f;
    f.addOrder(XVariant::fromInt(1), "A", {"x", "y"});
    f.addOrder(XVariant::fromInt(2), "B", {"other"});
    EXPECT_EQ(f.shownItems(), QStringList{"2:other"});
    EXPECT_EQ(f.grid->ItemCount(), 1);

    f.order->SetRecordIndex(0);
    EXPECT_EQ(f.shownItems(), (QStringList{"1:x", "1:y"}));
    EXPECT_EQ(f.grid->ItemCount(), 2);
    EXPECT_EQ(f.descr->text(), "x");

    // the grid moves the entry and the entry moves the grid
    f.grid->setItemIndex(1);
    EXPECT_EQ(f.items->RecordIndex(), 1);
    EXPECT_EQ(f.descr->text(), "y");
    f.items->SetRecordIndex(0);
    EXPECT_EQ(f.grid->ItemIndex(), 0);

    // a refused record change keeps the grid where it was
    f.items->OnRecordChanging = [](TXDataEntry*, int, bool& allow) { allow = false; };
    f.grid->setItemIndex(1);
    EXPECT_EQ(f.grid->ItemIndex(), 0);
    EXPECT_EQ(f.descr->text(), "x");
    f.items->OnRecordChanging = nullptr;

    // a record inserted through the grid belongs to the current order and becomes current
    ASSERT_TRUE(f.grid->InsertRecord(-1));
    EXPECT_EQ(f.grid->ItemCount(), 3);
    EXPECT_EQ(f.grid->ItemIndex(), 2);
    EXPECT_EQ(f.ds.value("item", "id_pedido").toInt(), 1);
    EXPECT_TRUE(f.descr->text().isEmpty());
    f.items->SetFieldValue("descr", XVariant::fromString("z"));

    f.order->SetRecordIndex(1);
    EXPECT_EQ(f.shownItems(), QStringList{"2:other"});
    EXPECT_EQ(f.allItems(), (QStringList{"1:x", "1:y", "1:z", "2:other"}));
}

TEST(MasterDetailTest, AKeyGrantedAfterTheDetailsWereAddedMovesThemWithTheirMaster) {
    OrderFrame f;
    f.addOrder(XVariant::fromInt(1), "A", {"kept"});
    // a new order whose id arrives only after its items were entered
    f.addOrder(XVariant::null(), "B", {"x", "y"});
    EXPECT_EQ(f.shownItems(), (QStringList{":x", ":y"}));
    f.order->SetFieldValue("id", XVariant::fromInt64(7));
    EXPECT_EQ(f.shownItems(), (QStringList{"7:x", "7:y"}));
    EXPECT_EQ(f.grid->ItemCount(), 2);
    EXPECT_EQ(f.allItems(), (QStringList{"1:kept", "7:x", "7:y"}));
}

TEST(MasterDetailTest, DeletingAMasterRecordDeletesItsDetailsOnly) {
    OrderFrame f;
    f.addOrder(XVariant::fromInt(1), "A", {"x", "y"});
    f.addOrder(XVariant::fromInt(2), "B", {"other"});
    f.order->SetRecordIndex(0);
    f.order->DeleteRecord();
    EXPECT_EQ(f.order->RecordCount(), 1);
    EXPECT_EQ(f.nome->text(), "B");
    EXPECT_EQ(f.shownItems(), QStringList{"2:other"});
    EXPECT_EQ(f.allItems(), QStringList{"2:other"});

    // the last item deleted through the grid leaves the item edit empty and disabled
    f.grid->DeleteRecord();
    EXPECT_EQ(f.grid->ItemCount(), 0);
    EXPECT_FALSE(f.descr->isEnabled());
}

TEST(MasterDetailTest, TheWholeRecordCheckStopsOnTheFailingDetailRecord) {
    XScriptedMessageBox boxes;
    OrderFrame f;
    f.items->OnEditExit = [&f](TXDataEntry* pde, QWidget* e, bool& valid) {
        if (e == f.descr) valid = f.RequireValue(e, pde->FieldValue("descr"), "descr");
    };
    f.addOrder(XVariant::fromInt(1), "A", {"x", ""});
    f.addOrder(XVariant::fromInt(2), "B", {"y"});
    EXPECT_FALSE(f.order->Valid());
    EXPECT_EQ(f.order->RecordIndex(), 0);
    EXPECT_EQ(f.items->RecordIndex(), 1);
    EXPECT_EQ(f.grid->ItemIndex(), 1);
    runDeferred();
    EXPECT_EQ(boxes.texts(XMessageSink::Kind::Error),
              QStringList{"Informe o valor para o campo descr"});

    f.items->SetFieldValue("descr", XVariant::fromString("filled"));
    f.order->SetRecordIndex(1);
    EXPECT_TRUE(f.order->Valid());
    EXPECT_EQ(f.order->RecordIndex(), 1);
}

TEST(MasterDetailTest, MisusedLinksAreRefused) {
    OrderFrame f;
    EXPECT_EQ(XExceptionText::of([&] { f.order->setDataEntry(f.items); }),
              "Circular DataEntry reference in DEpedido");
    EXPECT_EQ(XExceptionText::of([&] { f.order->setDataEntry(f.order); }),
              "Circular DataEntry reference in DEpedido");

    // a detail can only be filtered by a text or integer master field
    TFXFrame frame;
    TXDataSource ds("DS");
    ds.setScript("ID m TABLE m (k sftFloat /key);\nID d TABLE d = m (k = k sftFloat /key);");
    TXDataEntry master(&frame, "DEm");
    master.setDataSource(&ds);
    master.setId("m");
    TXDataEntry detail(&frame, "DEd");
    detail.setDataSource(&ds);
    detail.setId("d");
    detail.setDataEntry(&master);
    EXPECT_EQ(XExceptionText::of([&] { master.SetActive(true); }),
              "Invalid field type for filtering in DE DEd");
}

}  // namespace
