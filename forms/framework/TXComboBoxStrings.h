#pragma once
// The item list of a TXComboBox: the texts of its items, in order. Adding or inserting
// where the combo box refuses another item (it holds maxCount() items) raises
// "erro ao inserir linha".
#include <QString>

class QComboBox;

class TXComboBoxStrings {
public:
    explicit TXComboBoxStrings(QComboBox* combo) : combo_(combo) {}

    int Count() const;
    QString Strings(int index) const;
    int IndexOf(const QString& text) const;
    // Answers the index of the new item.
    int Add(const QString& text);
    void Insert(int index, const QString& text);
    // Replaces the text of an item.
    void Put(int index, const QString& text);
    void Delete(int index);
    void Clear();

private:
    void requireRoom() const;

    QComboBox* combo_;
};
