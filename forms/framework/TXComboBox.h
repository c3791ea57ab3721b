#pragma once
// A combo box that never holds an empty item text: an item added, inserted or renamed with
// an empty text holds a single blank instead, whichever way it got there (Items() or the
// QComboBox calls), so every item keeps a visible, selectable row.
#include <QComboBox>

#include "TXComboBoxStrings.h"

class TXComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TXComboBox(QWidget* parent = nullptr);

    TXComboBoxStrings& Items() { return items_; }

private:
    TXComboBoxStrings items_{this};
};
