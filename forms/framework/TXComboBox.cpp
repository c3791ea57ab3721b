#include "TXComboBox.h"

#include <QStandardItemModel>

namespace {

// The combo box's item model: an empty item text reads as a single blank.
class BlankTextModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex& index, int role) const override {
        QVariant value = QStandardItemModel::data(index, role);
        if (index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole) &&
            value.toString().isEmpty())
            return QStringLiteral(" ");
        return value;
    }
};

}  // namespace

TXComboBox::TXComboBox(QWidget* parent) : QComboBox(parent) {
    setModel(new BlankTextModel(this));
}
