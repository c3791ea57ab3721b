#pragma once
// The number edit as the forms place it.
#include "TNumberEdit.h"

class TXNumEdit : public TNumberEdit {
    Q_OBJECT
public:
    using TNumberEdit::TNumberEdit;
};
