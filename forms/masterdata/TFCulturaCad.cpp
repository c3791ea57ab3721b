/*
 * Builds the crop editing form over the data entry DE, then loads or starts its record once the
 * session is ready. The constructor lays out id and nome, keeps nome upper case, describes the
 * cultura table to DS and requires a value when nome is left. sessionReady then either inserts a
 * blank record and requests the next id from the sequence, or selects the row whose id came in the
 * frame parameters; the base class runs after either path.
 */
#include "TFCulturaCad.h"

#include <QFormLayout>

#include "TXSQL.h"

TFCulturaCad::TFCulturaCad(QWidget* parent) : TFXCad(parent) {
    setObjectName(QStringLiteral("FCulturaCad"));
    auto* form = new QFormLayout(PDE);
    id = new QLabel(PDE);
    id->setObjectName(QStringLiteral("id"));
    nome = new QLineEdit(PDE);
    nome->setObjectName(QStringLiteral("nome"));
    nome->setMaxLength(20);
    // names are kept in upper case
    connect(nome, &QLineEdit::textEdited, nome, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int cursor = nome->cursorPosition();
            nome->setText(text.toUpper());
            nome->setCursorPosition(cursor);
            emit nome->textEdited(nome->text());
        }
    });
    form->addRow(QStringLiteral("ID"), id);
    form->addRow(QStringLiteral("Nome"), nome);

    auto control = std::make_unique<TXCadControl>();
    control->name = QStringLiteral("CadControl");
    control->FrameCaption = QStringLiteral("Cultura");
    control->FirstControl = nome;
    setFrameControl(std::move(control));

    DS.setScript(QStringLiteral("ID cultura TABLE cultura (id sftInteger /key, nome sftString);"));
    DE->setId(QStringLiteral("cultura"));
    DE->setEditList(QStringLiteral("id\nnome"));
    DE->OnEditExit = [this](TXDataEntry* pde, QWidget* e, bool& valid) {
        if (e == nome)
            valid =
                RequireValue(nome, pde->FieldValue(QStringLiteral("nome")), QStringLiteral("nome"));
    };
}

void TFCulturaCad::sessionReady() {
    if (mode() == coInsert) {
        DE->InsertRecord(-1);
        RequestSequence(DE, QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("cultura"));
    } else {
        TXSQL& sql = Session().currentSQL();
        sql.clear();
        sql.clearParams();
        sql.setSQL(QStringLiteral("SELECT * FROM cultura WHERE id=:id"));
        // A missing or non-numeric id parameter becomes 0 through toInt.
        sql.setParamInteger(QStringLiteral("id"),
                            parameters().value(QStringLiteral("id")).toString().toInt());
        Session().execSelect(DE->Id());
    }
    TFXCad::sessionReady();
}
