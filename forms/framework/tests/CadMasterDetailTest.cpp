// A record-editing frame with a master record and its detail rows in a grid, against the
// dataserver program: rows edited, inserted and deleted through the grid go back in one
// write-back; a new master with details is saved under its granted id and loads again; a
// deleted master takes its details with it.
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "SchemaServerFixture.h"
#include "TFXCad.h"
#include "TXGridDE.h"
#include "TXSQL.h"
#include "XScriptedMessageBox.h"

namespace {

// An order (PEDIDO) with its items (PEDIDOITEM) in a grid.
class OrderCad : public TFXCad {
public:
    // The item structure joins the order through id_pedido = id, and the items data entry below is
    // tied to DE on the same data source, so the grid shows only the current order's items.
    explicit OrderCad(QWidget* parent = nullptr) : TFXCad(parent) {
        auto* form = new QFormLayout(PDE);
        id = new QLabel(PDE);
        id->setObjectName("id");
        nome = new QLineEdit(PDE);
        nome->setObjectName("nome");
        grid = new TXGridDE(PDE);
        grid->setObjectName("grid");
        grid->setMinimumHeight(120);
        seq = new QLineEdit(PDE);
        seq->setObjectName("seq");
        descr = new QLineEdit(PDE);
        descr->setObjectName("descr");
        form->addRow("ID", id);
        form->addRow("Nome", nome);
        form->addRow(grid);
        form->addRow("Seq", seq);
        form->addRow("Descr", descr);

        DS.setScript(
            "ID pedido TABLE pedido (id sftInteger /key, nome sftString);\n"
            "ID pedidoitem TABLE pedidoitem = pedido (id_pedido = id sftInteger /key, "
            "seq sftInteger /key, descr sftString);");
        DE->setId("pedido");
        DE->setEditList("id\nnome");
        items = new TXDataEntry(this, "DEitem");
        items->setDataSource(&DS);
        items->setId("pedidoitem");
        items->setDataEntry(DE);
        items->setEditList("seq\ndescr");
        grid->setScript("seq;Seq;40;R;N\ndescr;Descr;150;L;S");
        grid->setDataEntry(items);
        grid->setFirstControl(seq);
    }

    // In insert mode the id is asked for only when the test says so.
    bool requestIdOnOpen = true;
    QLabel* id;
    QLineEdit* nome;
    TXGridDE* grid;
    QLineEdit* seq;
    QLineEdit* descr;
    TXDataEntry* items;

protected:
    // In insert mode this starts one new order and asks for its id only when requestIdOnOpen is
    // set. Otherwise it loads the order and its items under the key taken from the "id" parameter.
    void sessionReady() override {
        if (mode() == coInsert) {
            DE->InsertRecord(-1);
            if (requestIdOnOpen) RequestSequence(DE, "id", "id", "pedido");
        } else {
            // open stores the key as a string, so it is converted here.
            const int key = parameters().value("id").toString().toInt();
            for (const char* select :
                 {"SELECT * FROM pedido WHERE id=:id",
                  "SELECT * FROM pedidoitem WHERE id_pedido=:id ORDER BY seq"}) {
                // Both selects reuse the session's current statement, so its text and parameters
                // are cleared before the next query is set.
                TXSQL& sql = Session().currentSQL();
                sql.clear();
                sql.clearParams();
                sql.setSQL(select);
                sql.setParamInteger("id", key);
                // The name passed says which structure the result fills: the item query goes to
                // pedidoitem and the other query goes to pedido.
                Session().execSelect(QString(select).contains("pedidoitem") ? "pedidoitem"
                                                                            : "pedido");
            }
        }
        TFXCad::sessionReady();
    }
};

// Puts text into an edit as the user's typing does.
void typeText(QLineEdit* edit, const QString& text) {
    // setText does not emit textEdited, which Qt raises only for user edits, so the signal is
    // raised here by hand.
    edit->setText(text);
    emit edit->textEdited(text);
}

class CadMasterDetailTest : public SchemaServerFixture {
protected:
    static void SetUpTestSuite() {
        SchemaServerFixture::SetUpTestSuite();
        // The tables are created once per suite. run returns an empty string when every statement
        // succeeds.
        ASSERT_EQ(run({"CREATE TABLE PEDIDO (ID NUMERIC(9) NOT NULL PRIMARY KEY, "
                       "NOME VARCHAR(20) CHARACTER SET WIN1252)",
                       // the items must be written after and deleted before their order
                       "CREATE TABLE PEDIDOITEM (ID_PEDIDO NUMERIC(9) NOT NULL REFERENCES PEDIDO, "
                       "SEQ NUMERIC(9) NOT NULL, DESCR VARCHAR(20) CHARACTER SET WIN1252, "
                       "PRIMARY KEY (ID_PEDIDO, SEQ))"}),
                  QString());
    }

    void SetUp() override {
        // Each test starts with order 1 holding items 1 to 3 and order 2 holding one item. Items
        // are deleted before orders because of the reference.
        ASSERT_EQ(run({"DELETE FROM PEDIDOITEM", "DELETE FROM PEDIDO",
                       "INSERT INTO PEDIDO VALUES (1, 'A')", "INSERT INTO PEDIDO VALUES (2, 'B')",
                       "INSERT INTO PEDIDOITEM VALUES (1, 1, 'x')",
                       "INSERT INTO PEDIDOITEM VALUES (1, 2, 'y')",
                       "INSERT INTO PEDIDOITEM VALUES (1, 3, 'z')",
                       "INSERT INTO PEDIDOITEM VALUES (2, 1, 'other')"}),
                  QString());
    }
    void TearDown() override {
        // A frame still open at the end of a test is closed, so the next test starts without one.
        if (cad) cad->Close(false, true);
        settle();
    }

    // Opens the frame on the order id in mode op and waits until it can be used.
    void open(TCadOp op, int orderId, bool requestId = true) {
        TXDataList params;
        params.set("id", XVariant::fromString(QString::number(orderId)));
        const TXFrameClass cls{"OrderCad", TXFrameBase::Kind::RecordEditing,
                               [requestId](QWidget* parent) -> TXFrameBase* {
                                   auto* frame = new OrderCad(parent);
                                   frame->requestIdOnOpen = requestId;
                                   return frame;
                               }};
        cad = dynamic_cast<OrderCad*>(TFXFrame::openFrame(cls, nullptr, params, nullptr, 0));
        ASSERT_TRUE(cad);
        cad->SetMode(op);
        cad->resize(400, 420);
        // This wait ends when the frame has gone or nothing denies it any longer. The next assert
        // fails if the frame has gone.
        ASSERT_TRUE(waitFor([&] { return !cad || cad->denyCount() == 0; }));
        ASSERT_TRUE(cad);
    }
    void confirm() {
        cad->BConfirm->click();
        // If the frame never closes, the failure prints the first message box shown, which is
        // usually the reason the confirm was refused.
        ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }))
            << (boxes.shown().isEmpty() ? std::string() : boxes.shown()[0].text.toStdString());
    }
    // The grid's rows as "seq:descr".
    QStringList gridRows() {
        QStringList out;
        // The rows are read from the data source rather than from the grid's cells.
        for (int r = 0; r < cad->grid->ItemCount(); ++r)
            out << QString("%1:%2")
                       .arg(cad->DS.valueAt("pedidoitem", r, "seq").toInt())
                       .arg(cad->DS.valueAt("pedidoitem", r, "descr").toString());
        return out;
    }

    XScriptedMessageBox boxes;
    QPointer<OrderCad> cad;
};

TEST_F(CadMasterDetailTest, RowsEditedInsertedAndDeletedThroughTheGridAreWrittenInOneWriteBack) {
    open(coUpdate, 1);
    EXPECT_EQ(cad->nome->text(), "A");
    EXPECT_EQ(gridRows(), (QStringList{"1:x", "2:y", "3:z"}));

    // Selecting row 1 brings the values of item 2 into the edits.
    cad->grid->setItemIndex(1);
    EXPECT_EQ(cad->descr->text(), "y");
    typeText(cad->descr, "changed");
    ASSERT_TRUE(cad->grid->InsertRecord(-1));
    typeText(cad->seq, "4");
    typeText(cad->descr, "new");
    cad->grid->setItemIndex(0);
    // Row 0 is item 1, so after the deletion the list starts at item 2.
    cad->grid->DeleteRecord();
    EXPECT_EQ(gridRows(), (QStringList{"2:changed", "3:z", "4:new"}));
    screenshot(cad, "cad_master_detail_edit");
    confirm();
    // Order 2's item is unchanged, which shows that the write-back covered only order 1.
    EXPECT_EQ(rows("SELECT ID_PEDIDO, SEQ, DESCR FROM PEDIDOITEM ORDER BY ID_PEDIDO, SEQ"),
              (QStringList{"1:2:changed", "1:3:z", "1:4:new", "2:1:other"}));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CadMasterDetailTest, ANewMasterWithDetailsIsSavedUnderItsGrantedIdAndLoadsAgain) {
    // the items are entered before the order's id arrives
    open(coInsert, 0, false);
    typeText(cad->nome, "C");
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(cad->grid->InsertRecord(-1));
        // Each new row gets as its seq the item count after the insert: 1, then 2.
        typeText(cad->seq, QString::number(cad->grid->ItemCount()));
        typeText(cad->descr, text);
    }
    // The id granted now has to reach the order and both of its items before the confirm.
    cad->RequestSequence(cad->DE, "id", "id", "pedido");
    // The wait ends when nothing holds the confirm back, which means the sequence reply has been
    // applied.
    ASSERT_TRUE(waitFor([&] { return cad->confirmDenyCount() == 0; }));
    const int id = cad->id->text().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(gridRows(), (QStringList{"1:first", "2:second"}));
    confirm();
    EXPECT_EQ(rows(QString("SELECT P.NOME, I.SEQ, I.DESCR FROM PEDIDO P JOIN PEDIDOITEM I "
                           "ON I.ID_PEDIDO = P.ID WHERE P.ID = %1 ORDER BY I.SEQ")
                       .arg(id)),
              (QStringList{"C:1:first", "C:2:second"}));

    // The first frame has closed, so the pending steps are run before the order is opened again.
    settle();
    open(coUpdate, id);
    EXPECT_EQ(cad->nome->text(), "C");
    EXPECT_EQ(gridRows(), (QStringList{"1:first", "2:second"}));
    // After loading, the first item is the current row, so its values fill the edits.
    EXPECT_EQ(cad->descr->text(), "first");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(CadMasterDetailTest, DeletingAMasterDeletesItsDetailsInTheSameWriteBack) {
    // Deleting order 1 must also remove its three items, while order 2 and its item stay.
    open(coDelete, 1);
    EXPECT_EQ(gridRows(), (QStringList{"1:x", "2:y", "3:z"}));
    confirm();
    EXPECT_EQ(rows("SELECT ID FROM PEDIDO"), QStringList{"2"});
    EXPECT_EQ(rows("SELECT ID_PEDIDO, SEQ FROM PEDIDOITEM"), QStringList{"2:1"});
}

}  // namespace
