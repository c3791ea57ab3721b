#pragma once
// The crop and season frame with an agreement in which the logged user is listed for the
// chosen crop.
#include "TFCulturaSafraCombo.h"

class TFCulturaSafraConvenioCombo : public TFCulturaSafraCombo {
    Q_OBJECT
public:
    explicit TFCulturaSafraConvenioCombo(QWidget* parent = nullptr);

    QLabel* LConvenio = nullptr;
    TXLookUpComboBox* EConvenio = nullptr;

    XVariant chosenAgreementId() const { return chosenId(*EConvenio); }
    QString chosenAgreementName() const { return chosenText(*EConvenio); }
};
