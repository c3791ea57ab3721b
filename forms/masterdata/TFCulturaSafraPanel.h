/*
 * Gives owners the season level: ShowSeason passes an id to it and seasonCode reads its label.
 */
#pragma once
// The crop panel with a season's code.
#include "TFCulturaPanel.h"

class TFCulturaSafraPanel : public TFCulturaPanel {
    Q_OBJECT
public:
    explicit TFCulturaSafraPanel(QWidget* parent = nullptr);

    QLabel* LSafra = nullptr;
    QLabel* Lcodigo_safra = nullptr;

    void ShowSeason(qint32 id) { showLevel(kSeasonLevel, id); }
    QString seasonCode() const { return Lcodigo_safra->text(); }

private:
    // The crop's level, added first by the base constructor, takes index 0.
    static constexpr int kSeasonLevel = 1;
};
