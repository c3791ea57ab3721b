/*
 * Builds the order chooser: a group box with a grid of radio buttons held in one exclusive
 * QButtonGroup whose button ids are the item positions, so checkedId() indexes fields_ directly.
 * SetItems rebuilds buttons and fields together, SetItemIndex checks an item or clears the choice,
 * and Apply turns the choice into an order-by on its trimmed field.
 */
#include "TFOrderRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TXSQL.h"

namespace {
constexpr int kColumns = 2;
}

TFOrderRadioGroup::TFOrderRadioGroup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FOrderRadioGroup"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RGOrder = new QGroupBox(QString::fromUtf8(" Ordenação "), this);
    RGOrder->setObjectName(QStringLiteral("RGOrder"));
    new QGridLayout(RGOrder);
    layout->addWidget(RGOrder);
    buttons_ = new QButtonGroup(this);
    SetItems({QStringLiteral("Id"), QStringLiteral("Nome")},
             {QStringLiteral("id"), QStringLiteral("nome")});
    SetItemIndex(1);
}

void TFOrderRadioGroup::SetItems(const QStringList& captions, const QStringList& fields) {
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    fields_ = fields;
    auto* grid = static_cast<QGridLayout*>(RGOrder->layout());
    // the items run down the first column, then down the second
    const int rows = std::max<int>(1, (int(captions.size()) + kColumns - 1) / kColumns);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], RGOrder);
        radio->setObjectName(QStringLiteral("RGOrder%1").arg(i));
        buttons_->addButton(radio, i);
        grid->addWidget(radio, i % rows, i / rows);
    }
}

int TFOrderRadioGroup::ItemIndex() const {
    return buttons_->checkedId();
}

void TFOrderRadioGroup::SetItemIndex(int index) {
    if (QAbstractButton* b = buttons_->button(index)) {
        b->setChecked(true);
    } else if (QAbstractButton* checked = buttons_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for a moment to leave no item chosen when the index has no button.
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

bool TFOrderRadioGroup::Apply(TXSQL& sql) const {
    const int index = ItemIndex();
    // An index outside fields_, for example when fewer fields than captions were given, or a blank
    // field adds no ordering.
    if (index < 0 || index >= fields_.size() || fields_[index].trimmed().isEmpty()) return false;
    sql.addOrderBy(fields_[index].trimmed());
    return true;
}
