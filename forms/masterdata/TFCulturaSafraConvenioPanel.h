/*
 * Gives owners the third level: ShowAgreement passes an id to it and agreementName reads its
 * label.
 */
#pragma once
// The crop and season panel with an agreement's name.
#include "TFCulturaSafraPanel.h"

class TFCulturaSafraConvenioPanel : public TFCulturaSafraPanel {
    Q_OBJECT
public:
    explicit TFCulturaSafraConvenioPanel(QWidget* parent = nullptr);

    QLabel* LConvenio = nullptr;
    QLabel* LNome_Convenio = nullptr;

    void ShowAgreement(qint32 id) { showLevel(kAgreementLevel, id); }
    QString agreementName() const { return LNome_Convenio->text(); }

private:
    // Index into the levels: the crop's is 0 and the season's is 1, both added by the base
    // constructors before this one.
    static constexpr int kAgreementLevel = 2;
};
