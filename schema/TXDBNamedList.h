#pragma once
// An owning list of named model objects kept in alphabetical order of their names, compared
// without regard to case. Tables of a structure and fields of a table live in one each, so
// iterating them by index yields alphabetical order, not script order.

#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

template <class T>
class TXDBNamedList {
public:
    int count() const { return int(entries_.size()); }
    T* at(int index) const { return entries_.at(size_t(index)).item.get(); }
    // The name as it was added (trimmed, case kept).
    const QString& nameAt(int index) const { return entries_.at(size_t(index)).name; }

    // The item of a name (trimmed, compared without regard to case), or nullptr.
    T* find(const QString& name) const {
        const auto [index, found] = locate(name.trimmed());
        return found ? entries_[index].item.get() : nullptr;
    }

    // Adds an item under a trimmed name; answers nullptr (and drops the item) when the name
    // is present already.
    T* add(const QString& name, std::unique_ptr<T> item) {
        const QString key = name.trimmed();
        const auto [index, found] = locate(key);
        if (found) return nullptr;
        T* added = item.get();
        entries_.insert(entries_.begin() + qsizetype(index), Entry{key, std::move(item)});
        return added;
    }

    bool remove(const QString& name) {
        const auto [index, found] = locate(name.trimmed());
        if (found) entries_.erase(entries_.begin() + qsizetype(index));
        return found;
    }

    void clear() { entries_.clear(); }

private:
    struct Entry {
        QString name;
        std::unique_ptr<T> item;
    };

    std::pair<size_t, bool> locate(const QString& name) const {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                         [](const Entry& e, const QString& n) {
                                             return e.name.compare(n, Qt::CaseInsensitive) < 0;
                                         });
        const bool found = it != entries_.end() && it->name.compare(name, Qt::CaseInsensitive) == 0;
        return {size_t(it - entries_.begin()), found};
    }

    std::vector<Entry> entries_;
};
