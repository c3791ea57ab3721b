#pragma once
// The crop list: "SELECT id,nome FROM cultura", filled when the frame opens; records open in
// TFCulturaCad to the right of the grid.
#include "TFXSel.h"

class TFCulturaSel : public TFXSel {
    Q_OBJECT
public:
    explicit TFCulturaSel(QWidget* parent = nullptr);

    QPushButton* BRelatorio = nullptr;

protected:
    void searchClicked() override;
    void sessionReady() override;
};
