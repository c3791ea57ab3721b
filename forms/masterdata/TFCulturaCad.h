#pragma once
// The crop record: id (from the CULTURA sequence on insert) and nome, which is required.
#include <QLabel>
#include <QLineEdit>
#include "TFXCad.h"

class TFCulturaCad : public TFXCad {
    Q_OBJECT
public:
    explicit TFCulturaCad(QWidget* parent = nullptr);

    QLabel* id = nullptr;
    QLineEdit* nome = nullptr;

protected:
    void sessionReady() override;
};
