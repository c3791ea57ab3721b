// The record checks of a frame against the dataserver program: a referenced crop must exist
// (and its name is copied), a crop name must not exist yet except on the record being edited;
// misuse is reported without a request.
#include <gtest/gtest.h>

#include "SchemaServerFixture.h"
#include "TFXFrameSession.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"
#include "XScriptedMessageBox.h"

namespace {

// A frame whose entry holds a crop reference and a crop record, bound to no controls.
class CheckFrame : public TFXFrameSession {
public:
    CheckFrame() {
        ds.setScript(
            "ID rec (id_cultura sftInteger, nome_cultura sftString, id sftInteger, "
            "nome sftString);");
        entry = new TXDataEntry(this, "DE");
        entry->setDataSource(&ds);
        entry->setId("rec");
        entry->setEditList("/=id_cultura\n/=nome_cultura\n/=id\n/=nome");
        resize(200, 100);
        show();
    }
    void set(const QString& field, const XVariant& v) { entry->SetFieldValue(field, v); }

    TXDataSource ds{"DS"};
    TXDataEntry* entry;
};

class RecordCheckTest : public SchemaServerFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(run({"DELETE FROM CULTURA", "INSERT INTO CULTURA (ID, NOME) VALUES (1, 'SOJA')",
                       "INSERT INTO CULTURA (ID, NOME) VALUES (2, 'MILHO')"}),
                  QString());
        frame = std::make_unique<CheckFrame>();
        ASSERT_TRUE(waitFor([&] { return frame->Session().isReady(); }));
        frame->AllowEdits();
        frame->entry->SetActive(true);
        ASSERT_TRUE(frame->entry->InsertRecord(-1));
    }
    void TearDown() override {
        frame.reset();
        settle();
    }
    // The error texts the checks queued, shown after the step.
    QStringList errors() {
        settle();
        QStringList texts = boxes.texts(XMessageSink::Kind::Error);
        boxes.clear();
        return texts;
    }

    XScriptedMessageBox boxes;
    std::unique_ptr<CheckFrame> frame;
};

TEST_F(RecordCheckTest, AReferencedRecordMustExist) {
    struct Case {
        const char* keyMap;
        const char* table;
        int idCultura;
        bool ok;
        const char* nomeCultura;  // copied from the row found
        const char* error;
    };
    const Case cases[] = {
        {"id_cultura=id", "cultura", 2, true, "MILHO", ""},
        {"id_cultura = ID ;", "CULTURA", 1, true, "SOJA", ""},
        {"id_cultura=id", "cultura", 9, false, "", "Cultura não existe"},
        {"", "cultura", 1, false, "", "PK não definida para busca em XRecordMustExist"},
        {"id_cultura=id", "semtabela", 1, false, "",
         "debug - table semtabela nao encontrado para XRecordMustExist"},
        {"id_cultura=codigo", "cultura", 1, false, "",
         "debug - field codigo nao encontrado para XRecordMustExist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyMap + std::string(" ") + std::to_string(c.idCultura));
        frame->set("id_cultura", XVariant::fromInt(c.idCultura));
        frame->set("nome_cultura", XVariant::null());
        EXPECT_EQ(frame->XRecordMustExist(frame.get(), frame->entry, "nome_cultura=nome", c.keyMap,
                                          c.table, "Cultura"),
                  c.ok);
        EXPECT_EQ(frame->entry->FieldValue("nome_cultura").toString(),
                  QString::fromUtf8(c.nomeCultura));
        EXPECT_EQ(errors(), c.error[0] ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
    }
    // without a result map the row is only looked for
    frame->set("id_cultura", XVariant::fromString("2"));
    EXPECT_TRUE(
        frame->XRecordMustExist(frame.get(), frame->entry, "", "id_cultura=id", "cultura", "C"));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(RecordCheckTest, AValueMustNotExistExceptOnTheRecordBeingEdited) {
    struct Case {
        bool inserting;
        int id;
        const char* nome;
        bool ok;
    };
    const Case cases[] = {
        {true, 3, "TRIGO", true},    // nobody has it
        {false, 1, "SOJA", true},    // the record keeps its own name
        {false, 1, "MILHO", false},  // another record's name
        {true, 3, "SOJA", false},    // a new record may not take an existing name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nome) + (c.inserting ? " inserting" : " editing"));
        frame->set("id", XVariant::fromInt(c.id));
        frame->set("nome", XVariant::fromString(c.nome));
        EXPECT_EQ(frame->XRecordCantExist(frame.get(), frame->entry, c.inserting, "nome", "id",
                                          "cultura", "Nome"),
                  c.ok);
        EXPECT_EQ(errors(),
                  c.ok ? QStringList{} : QStringList{QString::fromUtf8("Nome já existe")});
    }
    EXPECT_FALSE(
        frame->XRecordCantExist(frame.get(), frame->entry, false, " ", "id", "cultura", "Nome"));
    EXPECT_EQ(errors(), QStringList{QString::fromUtf8("PK não definida para busca em "
                                                      "XRecordCantExist")});
}

}  // namespace
