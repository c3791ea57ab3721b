#pragma once
// The ordering helper of selection frames: a radio group (RGOrder, " Ordenação ", two
// columns) whose chosen item adds its order field to a statement. It starts with the items
// "Id" (field "id") and "Nome" (field "nome"), "Nome" chosen; derived frames replace them.
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class TXSQL;

class TFOrderRadioGroup : public QWidget {
    Q_OBJECT
public:
    explicit TFOrderRadioGroup(QWidget* parent = nullptr);

    // Replaces the items; captions and fields pair by position. No item is chosen after.
    void SetItems(const QStringList& captions, const QStringList& fields);
    // The chosen item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // Adds the chosen item's field to sql's order-by part; false when no item with a field
    // is chosen.
    bool Apply(TXSQL& sql) const;

    QGroupBox* RGOrder = nullptr;

private:
    QButtonGroup* buttons_ = nullptr;
    QStringList fields_;
};
