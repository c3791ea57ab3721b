#pragma once
// Sorted name/value list: names kept in order without regard to case, each with one
// variant value (null until set). Frame parameters, statement parameters and filters.

#include <QString>
#include <vector>

#include "XVariant.h"

class TXData;

class TXDataList {
public:
    // Value of a name; the name is trimmed and added (with a null value) when missing.
    XVariant& value(const QString& name);
    // Value of a name, or nullptr when absent.
    const XVariant* find(const QString& name) const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    // Sets a value, adding the name when missing.
    void set(const QString& name, const XVariant& v) { value(name) = v; }
    bool remove(const QString& name);

    int count() const { return int(entries_.size()); }
    const QString& name(int index) const { return entries_.at(size_t(index)).name; }
    const XVariant& valueAt(int index) const { return entries_.at(size_t(index)).value; }
    XVariant& valueAt(int index) { return entries_.at(size_t(index)).value; }
    void clear() { entries_.clear(); }

    // Serialised form: integer count, then per entry in sorted order the name and the value.
    void save(TXData& out) const;
    // Sets each named value of a serialised list, adding names as needed.
    void load(TXData& in);

    bool operator==(const TXDataList& o) const;

private:
    struct Entry {
        QString name;
        XVariant value;
    };
    // Index of the first entry not below name (case-insensitive), and whether it matches.
    std::pair<size_t, bool> locate(const QString& name) const;

    std::vector<Entry> entries_;
};
