#pragma once
// Message boxes shown modally with QMessageBox over the active window.

#include "XMessageBox.h"

class XQtMessageBox : public XMessageBox {
public:
    Button show(Kind kind, const QString& text, Buttons buttons,
                Button defaultButton = QMessageBox::NoButton) override;
};
