/*
 * Forwards every list operation to the wrapped QComboBox, so the combo box stays the only store of
 * the items. Add and Insert check for room first and raise before the combo box is asked.
 */
#include "TXComboBoxStrings.h"

#include <QComboBox>

#include "XException.h"

int TXComboBoxStrings::Count() const {
    return combo_->count();
}

QString TXComboBoxStrings::Strings(int index) const {
    return combo_->itemText(index);
}

int TXComboBoxStrings::IndexOf(const QString& text) const {
    // These flags give an exact, case-sensitive whole-text match; the result is -1 when no item
    // matches.
    return combo_->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
}

void TXComboBoxStrings::requireRoom() const {
    if (combo_->count() >= combo_->maxCount())
        throw XException(QStringLiteral("erro ao inserir linha"));
}

int TXComboBoxStrings::Add(const QString& text) {
    requireRoom();
    combo_->addItem(text);
    // addItem appends, so the new item is the last one.
    return combo_->count() - 1;
}

void TXComboBoxStrings::Insert(int index, const QString& text) {
    requireRoom();
    combo_->insertItem(index, text);
}

void TXComboBoxStrings::Put(int index, const QString& text) {
    combo_->setItemText(index, text);
}

void TXComboBoxStrings::Delete(int index) {
    combo_->removeItem(index);
}

void TXComboBoxStrings::Clear() {
    combo_->clear();
}
