// The crop register end to end: the list, and the record frame in each mode, against the
// dataserver program on a fresh database with the system's schema.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "MasterDataFrames.h"
#include "SchemaServerFixture.h"
#include "TFCulturaCad.h"
#include "TFCulturaSel.h"
#include "TXMainExec.h"
#include "TXSQL.h"
#include "TXUserRights.h"
#include "XScriptedMessageBox.h"

namespace {

// Types text into an edit as key presses, as the user would.
void typeInto(QWidget* edit, const QString& text) {
    // Each character goes as one KeyPress carrying that text and no key code, so the edit's own
    // handling applies, such as the uppercasing checked below.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

class CropRegisterTest : public SchemaServerFixture {
protected:
    // Runs once for the suite. The unique index on NOME lets a duplicate name fail in the
    // database, registering the frames lets find locate the list and record classes, and the
    // option gives LCULTURA the listed rights.
    static void SetUpTestSuite() {
        SchemaServerFixture::SetUpTestSuite();
        // lets a save fail in the database
        ASSERT_EQ(run({"CREATE UNIQUE INDEX XCULTURA_NOME ON CULTURA (NOME)"}), QString());
        MasterDataFrames::registerAll();
        TXUserRights::instance().AddOption(QStringLiteral("LCULTURA"),
                                           QStringLiteral("INC;ALT;CON;EXC;PRO"));
    }

    void SetUp() override {
        // Each test starts with exactly crops 1 SOJA and 2 MILHO; an empty string from run means
        // no error.
        ASSERT_EQ(run({"DELETE FROM CULTURA", "INSERT INTO CULTURA (ID, NOME) VALUES (1, 'SOJA')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (2, 'MILHO')"}),
                  QString());
    }
    void TearDown() override {
        // Closes the list if one is open, then lets pending events run before the next test.
        if (sel) sel->Close(false, true);
        settle();
    }

    void openList() {
        sel = qobject_cast<TFCulturaSel*>(TFXFrame::openFrame(
            *TXFrameClass::find(MasterDataFrames::kCulturaSel), nullptr, {}, nullptr, 0));
        ASSERT_NE(sel, nullptr);
        sel->resize(700, 420);
        // The list counts as ready when its grid's query is complete and search is enabled again.
        ASSERT_TRUE(waitFor([&] {
            return sel->SG->SQL() && sel->SG->SQL()->isComplete() && sel->BSearch->isEnabled();
        }));
    }

    // Opens the record frame for op on the current row and waits until it is usable.
    QPointer<TFCulturaCad> openCad(TCadOp op) {
        // Indexed by op, so the TCadOp values must map to these slots; slot 0 has no button.
        QPushButton* buttons[] = {nullptr, sel->BInsert, sel->BUpdate, sel->BConsult, sel->BDelete};
        buttons[op]->click();
        // The newest frame the list called is taken as the record frame.
        const auto frames = sel->calledFrames();
        QPointer<TFCulturaCad> cad =
            frames.empty() ? nullptr : qobject_cast<TFCulturaCad*>(frames.back());
        // Waits until the frame has closed or gone, or has no denied edits left; the result is not
        // checked here, since callers assert next.
        if (cad) waitFor([&] { return !cad || cad->isClosed() || cad->denyCount() == 0; });
        return cad;
    }

    static QStringList rows() {
        return SchemaServerFixture::rows("SELECT ID, NOME FROM CULTURA ORDER BY ID");
    }

    // Reads the rows of the grid's query as id:name, in grid order, to compare with the table.
    QStringList gridRows() {
        QStringList out;
        TXSQL* sql = sel->SG->SQL();
        for (int r = 0; sql && r < sql->recordCount(); ++r)
            out << QStringLiteral("%1:%2")
                       .arg(sql->valueAt(r, "ID").toInt())
                       .arg(sql->valueAt(r, "NOME").toString());
        return out;
    }

    // Records every box shown and answers confirmations as scripted.
    XScriptedMessageBox boxes;
    QPointer<TFCulturaSel> sel;
};

TEST_F(CropRegisterTest, InsertEditViewAndDeleteThroughTheList) {
    openList();
    // Opening the list already ran the search, through sessionReady.
    EXPECT_EQ(gridRows(), (QStringList{"1:SOJA", "2:MILHO"}));
    EXPECT_FALSE(sel->searchMarked());
    screenshot(sel, "crop_list");

    // insert: the id comes from the sequence before "Confirma" is enabled
    QPointer<TFCulturaCad> cad = openCad(coInsert);
    ASSERT_TRUE(cad);
    EXPECT_EQ(cad->PCadOp->text(), QString::fromUtf8("Inclusão"));
    ASSERT_TRUE(waitFor([&] { return cad->BConfirm->isEnabled(); }));
    const QString id = cad->id->text();
    EXPECT_FALSE(id.isEmpty());
    typeInto(cad->nome, "trigo");
    // The name edit uppercases what is typed.
    EXPECT_EQ(cad->nome->text(), "TRIGO");
    screenshot(sel, "crop_insert");
    cad->BConfirm->click();
    ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }));
    EXPECT_EQ(rows(), (QStringList{"1:SOJA", "2:MILHO", id + ":TRIGO"}));
    EXPECT_EQ(gridRows(), (QStringList{"1:SOJA", "2:MILHO", id + ":TRIGO"}));
    // After the insert the grid selects the new row, index 2, and the search button is marked in
    // bold.
    EXPECT_EQ(sel->SG->ItemIndex(), 2);
    EXPECT_TRUE(sel->searchMarked());
    EXPECT_TRUE(sel->BSearch->styleSheet().contains("bold"));

    // edit the current row
    settle();
    cad = openCad(coUpdate);
    ASSERT_TRUE(cad);
    EXPECT_EQ(cad->nome->text(), "TRIGO");
    EXPECT_TRUE(cad->BConfirm->isEnabled());
    screenshot(sel, "crop_edit");
    // setText does not emit textEdited, so the signal is sent by hand for the frame to take the
    // change.
    cad->nome->setText("AVEIA");
    emit cad->nome->textEdited("AVEIA");
    cad->BConfirm->click();
    ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }));
    EXPECT_EQ(rows(), (QStringList{"1:SOJA", "2:MILHO", id + ":AVEIA"}));
    EXPECT_EQ(gridRows(), (QStringList{"1:SOJA", "2:MILHO", id + ":AVEIA"}));

    // view: never confirmable
    settle();
    // Selecting row 0 makes SOJA the current record.
    sel->SG->setItemIndex(0);
    cad = openCad(coConsult);
    ASSERT_TRUE(cad);
    EXPECT_EQ(cad->nome->text(), "SOJA");
    EXPECT_FALSE(cad->BConfirm->isEnabled());
    screenshot(sel, "crop_view");
    cad->BCancel->click();
    settle();

    // delete
    sel->SG->setItemIndex(1);
    cad = openCad(coDelete);
    ASSERT_TRUE(cad);
    EXPECT_EQ(cad->nome->text(), "MILHO");
    screenshot(sel, "crop_delete");
    cad->BConfirm->click();
    ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }));
    EXPECT_EQ(rows(), (QStringList{"1:SOJA", id + ":AVEIA"}));
    EXPECT_EQ(gridRows(), (QStringList{"1:SOJA", id + ":AVEIA"}));
    // No box at all was shown; if one was, the first one's text is printed on failure.
    EXPECT_TRUE(boxes.shown().isEmpty())
        << (boxes.shown().isEmpty() ? std::string() : boxes.shown()[0].text.toStdString());
}

TEST_F(CropRegisterTest, MissingOrDuplicateNameIsReportedAndNothingIsSaved) {
    openList();
    QPointer<TFCulturaCad> cad = openCad(coInsert);
    ASSERT_TRUE(cad);
    ASSERT_TRUE(waitFor([&] { return cad->BConfirm->isEnabled(); }));
    // An empty name is refused before anything is sent: one error box, and the frame stays open
    // with edits allowed.
    cad->BConfirm->click();
    settle();
    EXPECT_EQ(boxes.texts(XMessageSink::Kind::Error),
              QStringList{"Informe o valor para o campo nome"});
    ASSERT_TRUE(cad && !cad->isClosed());
    EXPECT_EQ(cad->denyCount(), 0);

    boxes.clear();
    // SOJA already exists, so the unique index makes the save fail on the server.
    typeInto(cad->nome, "SOJA");
    cad->BConfirm->click();
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty(); }));
    EXPECT_TRUE(
        boxes.shown()[0].text.startsWith("Erro durante execução de comando id: orbw.saving"))
        << boxes.shown()[0].text.toStdString();
    // the server rolled the save back: the record can be corrected and confirmed again
    ASSERT_TRUE(waitFor([&] { return cad->denyCount() == 0; }));
    // The id taken from the sequence is kept across the failed save.
    const QString id = cad->id->text();
    cad->nome->setText("ARROZ");
    emit cad->nome->textEdited("ARROZ");
    cad->BConfirm->click();
    ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }));
    EXPECT_EQ(rows(), (QStringList{"1:SOJA", "2:MILHO", id + ":ARROZ"}));
}

TEST_F(CropRegisterTest, CancellingAnInsertGivesTheIdBack) {
    openList();
    QPointer<TFCulturaCad> cad = openCad(coInsert);
    ASSERT_TRUE(cad);
    ASSERT_TRUE(waitFor([&] { return cad->BConfirm->isEnabled(); }));
    const QString first = cad->id->text();
    cad->BCancel->click();
    settle();
    // Cancelling destroys the frame, which empties the QPointer.
    ASSERT_TRUE(waitFor([&] { return !cad; }));
    cad = openCad(coInsert);
    ASSERT_TRUE(cad);
    ASSERT_TRUE(waitFor([&] { return cad->BConfirm->isEnabled(); }));
    // The second insert gets the same id as the cancelled one.
    EXPECT_EQ(cad->id->text(), first);
}

TEST_F(CropRegisterTest, EditingACropAnotherSessionDeletedIsRefused) {
    openList();
    // Deleted through the fixture's own connection while the list still shows the row.
    ASSERT_EQ(run({"DELETE FROM CULTURA WHERE ID = 2"}), QString());
    sel->SG->setItemIndex(1);
    QPointer<TFCulturaCad> cad = openCad(coUpdate);
    // The record frame closes itself with a warning instead of opening on a row that is gone.
    ASSERT_TRUE(waitFor([&] { return !cad || cad->isClosed(); }));
    EXPECT_EQ(boxes.texts(XMessageSink::Kind::Warning),
              QStringList{QString::fromUtf8("Este registro não está disponível")});
}

// Adds the crops with the ids from .. to; answers the error text.
QString fillCrops(int from, int to) {
    // One EXECUTE BLOCK inserts the ids from..to, each named C followed by its id; fillCrops(3, 5)
    // adds C3, C4 and C5.
    return SchemaServerFixture::run(
        {QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN "
                        "WHILE (i <= %2) DO BEGIN "
                        "INSERT INTO CULTURA (ID, NOME) VALUES (:i, 'C' || :i); "
                        "i = i + 1; END END")
             .arg(from)
             .arg(to)});
}

TEST_F(CropRegisterTest, LargeSearchesAskOrAreRefused) {
    ASSERT_EQ(fillCrops(3, 1001), QString());
    // The first confirmation is answered no.
    boxes.answerNo();
    sel = qobject_cast<TFCulturaSel*>(TFXFrame::openFrame(
        *TXFrameClass::find(MasterDataFrames::kCulturaSel), nullptr, {}, nullptr, 0));
    // 1001 rows (2 from SetUp plus ids 3..1001) ask before loading, and answering no leaves the
    // grid empty.
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty() && sel->BSearch->isEnabled(); }));
    EXPECT_EQ(
        boxes.texts(XMessageSink::Kind::Confirmation),
        QStringList{QString::fromUtf8("Esta pesquisa retornará 1.001 registros.\r\nContinua?")});
    EXPECT_EQ(sel->SG->ItemCount(), 0);

    // yes: every row arrives and the list can be walked
    boxes.clear();
    boxes.answerYes();
    sel->BSearch->click();
    ASSERT_TRUE(waitFor([&] {
        return sel->SG->SQL() && sel->SG->SQL()->isComplete() && sel->BSearch->isEnabled();
    }));
    EXPECT_EQ(sel->SG->ItemCount(), 1001);

    // Brings the total to 30001 rows, which is refused outright with a warning, and no rows are
    // loaded.
    ASSERT_EQ(fillCrops(1002, 30001), QString());
    boxes.clear();
    sel->BSearch->click();
    ASSERT_TRUE(waitFor([&] { return !boxes.shown().isEmpty() && sel->BSearch->isEnabled(); }));
    EXPECT_EQ(boxes.texts(XMessageSink::Kind::Warning),
              QStringList{QString::fromUtf8("Esta pesquisa retornará 30.001 registros.\r\n"
                                            "Faça uma pesquisa mais específica")});
    EXPECT_EQ(sel->SG->ItemCount(), 0);
}

}  // namespace
