#pragma once
// The crop frame with a season of the chosen crop (newest code first).
#include "TFCulturaCombo.h"

class TFCulturaSafraCombo : public TFCulturaCombo {
    Q_OBJECT
public:
    explicit TFCulturaSafraCombo(QWidget* parent = nullptr);

    QLabel* LSafra = nullptr;
    TXLookUpComboBox* ESafra = nullptr;

    XVariant chosenSeasonId() const { return chosenId(*ESafra); }
    QString chosenSeasonCode() const { return chosenText(*ESafra); }
};
