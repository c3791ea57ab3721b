#pragma once
// A doubly linked list of named nodes (names are kept upper-cased), each carrying an object
// that the list frees when it owns its objects. Access by index walks from the nearest of
// the first node, the last node, the node reached last and the remembered positions, so
// sequential and near-sequential access stays cheap on long lists.

#include <QString>
#include <cstdlib>
#include <vector>

#include "TXObject.h"
#include "XException.h"

template <typename T>
class TXList : public TXObject {
public:
    explicit TXList(bool ownsObjects = false) : ownsObjects_(ownsObjects) {}
    ~TXList() override { clear(); }
    TXList(const TXList&) = delete;
    TXList& operator=(const TXList&) = delete;

    bool ownsObjects() const { return ownsObjects_; }
    void setOwnsObjects(bool owns) { ownsObjects_ = owns; }
    int count() const { return count_; }

    void add(const QString& name, T* object = nullptr) { insert(count_, name, object); }
    // Inserts before the node at index (index == count appends).
    void insert(int index, const QString& name, T* object = nullptr) {
        if (index < 0 || index > count_) outOfBounds(index);
        Node* next = index < count_ ? nodeAt(index) : nullptr;
        Node* node = new Node{name.toUpper(), object, next ? next->prev : last_, next};
        (node->prev ? node->prev->next : first_) = node;
        (next ? next->prev : last_) = node;
        ++count_;
        for (Position* p : positions())
            if (p->index >= index) ++p->index;
    }
    // Removes the node at index, freeing its object when the list owns its objects.
    void remove(int index) {
        Node* node = nodeAt(index);
        (node->prev ? node->prev->next : first_) = node->next;
        (node->next ? node->next->prev : last_) = node->prev;
        --count_;
        if (lastReached_.node == node) lastReached_ = {};
        std::erase_if(remembered_, [node](const Position& p) { return p.node == node; });
        for (Position* p : positions())
            if (p->index > index) --p->index;
        freeNode(node);
    }
    void clear() {
        while (first_) {
            Node* next = first_->next;
            freeNode(first_);
            first_ = next;
        }
        last_ = nullptr;
        count_ = 0;
        lastReached_ = {};
        remembered_.clear();
    }

    const QString& name(int index) const { return nodeAt(index)->name; }
    T* object(int index) const { return nodeAt(index)->object; }
    // Index of the first node with this name (compared upper-cased), -1 when none.
    int indexOf(const QString& name) const {
        const QString wanted = name.toUpper();
        int index = 0;
        for (const Node* n = first_; n; n = n->next, ++index)
            if (n->name == wanted) return index;
        return -1;
    }
    T* find(const QString& name) const {
        const int index = indexOf(name);
        return index < 0 ? nullptr : object(index);
    }

    // Remembers the position of index as a starting point for later index accesses; it
    // follows its node through inserts and is dropped when the node is removed.
    void remember(int index) { remembered_.push_back({index, nodeAt(index)}); }
    void forgetPositions() { remembered_.clear(); }

private:
    struct Node {
        QString name;
        T* object;
        Node* prev;
        Node* next;
    };
    struct Position {
        int index = -1;
        Node* node = nullptr;
    };

    [[noreturn]] static void outOfBounds(int index) {
        throw XException(QStringLiteral("TXList index out of bounds (%1)").arg(index));
    }

    std::vector<Position*> positions() {
        std::vector<Position*> all;
        if (lastReached_.node) all.push_back(&lastReached_);
        for (Position& p : remembered_) all.push_back(&p);
        return all;
    }

    Node* nodeAt(int index) const {
        if (index < 0 || index >= count_) outOfBounds(index);
        Position start{0, first_};
        int distance = index;
        const auto consider = [&](const Position& p) {
            if (p.node && std::abs(index - p.index) < distance) {
                distance = std::abs(index - p.index);
                start = p;
            }
        };
        consider({count_ - 1, last_});
        consider(lastReached_);
        for (const Position& p : remembered_) consider(p);

        Node* node = start.node;
        for (int i = start.index; i < index; ++i) node = node->next;
        for (int i = start.index; i > index; --i) node = node->prev;
        lastReached_ = {index, node};
        return node;
    }

    void freeNode(Node* node) {
        if (ownsObjects_) delete node->object;
        delete node;
    }

    bool ownsObjects_;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    int count_ = 0;
    mutable Position lastReached_;
    std::vector<Position> remembered_;
};
