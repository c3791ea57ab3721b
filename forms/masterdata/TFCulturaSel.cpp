/*
 * Sets up the crop list. The grid shows id and nome, the record frame class is looked up by its
 * registered name, and the search runs by itself once the session is ready.
 */
#include "TFCulturaSel.h"

#include "MasterDataFrames.h"
#include "TXSQL.h"

TFCulturaSel::TFCulturaSel(QWidget* parent) : TFXSel(parent) {
    setObjectName(QStringLiteral("FCulturaSel"));
    auto control = std::make_unique<TXSelControl>();
    control->name = QStringLiteral("SelControl");
    control->FrameCaption = QStringLiteral("Culturas");
    control->LocalRightsName = QStringLiteral("LCULTURA");
    control->PrimaryKey = QStringLiteral("id");
    control->SubScrollBox = SubArea;
    control->OnCadClass = [](TXSelControl*, const TXFrameClass*& cls) {
        cls = TXFrameClass::find(MasterDataFrames::kCulturaCad);
    };
    setFrameControl(std::move(control));
    SG->setScript(QStringLiteral("id;ID;50;R;N.3\nnome;Nome;150;L;U"));
    BRelatorio = new QPushButton(QStringLiteral("Relatório"), client());
    BRelatorio->setObjectName(QStringLiteral("BRelatorio"));
    // The report button is created but stays hidden.
    BRelatorio->hide();
}

void TFCulturaSel::searchClicked() {
    // The base handling runs first; then the query is replaced by the fixed select before
    // RunSearch.
    TFXSel::searchClicked();
    Session().currentSQL().clear();
    Session().currentSQL().setSQL(QStringLiteral("SELECT id,nome FROM cultura"));
    RunSearch();
}

void TFCulturaSel::sessionReady() {
    TFXSel::sessionReady();
    // Clicking search here fills the list when the frame opens, through searchClicked.
    BSearch->click();
}
