#pragma once
// An owning list of one kind of relation object (unique keys, foreign keys or indexes) of a
// table, in the order they were added. Adding an object makes the table its owner.

#include <QString>
#include <memory>
#include <vector>

class TXDBTable;

template <class T>
class TXDBRelationStructList {
public:
    explicit TXDBRelationStructList(TXDBTable* table) : table_(table) {}

    T* add(std::unique_ptr<T> item) {
        item->setTable(table_);
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    int count() const { return int(items_.size()); }
    T* at(int index) const { return items_.at(size_t(index)).get(); }
    // The object of a name (trimmed, compared upper-cased), or nullptr.
    T* find(const QString& name) const {
        const QString wanted = name.trimmed().toUpper();
        for (const auto& item : items_) {
            if (item->name() == wanted) return item.get();
        }
        return nullptr;
    }
    // Frees the object at an index; an index out of range is ignored.
    void removeAt(int index) {
        if (index >= 0 && index < count()) items_.erase(items_.begin() + index);
    }
    void clear() { items_.clear(); }

private:
    TXDBTable* table_;
    std::vector<std::unique_ptr<T>> items_;
};
