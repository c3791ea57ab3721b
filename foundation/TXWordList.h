#pragma once
// An owning list of words with a read cursor: readers take words one by one with Next().

#include <memory>
#include <vector>

#include "TXWord.h"

class TXWordList {
public:
    void add(std::unique_ptr<TXWord> word) { words_.push_back(std::move(word)); }
    void add(const TXWord& word) { add(std::make_unique<TXWord>(word)); }
    int count() const { return int(words_.size()); }
    TXWord* item(int index) const { return words_.at(size_t(index)).get(); }
    // Deletes one word (an index out of range is ignored); the cursor moves back by one when the
    // index lies below it, so it keeps pointing at the same next word.
    void remove(int index);
    void clear();

    // Index of the next word Next() hands out; starts at 0.
    int cursor() const { return cursor_; }
    void setCursor(int index) { cursor_ = index; }
    // The word under the cursor, advancing the cursor; nullptr at the end.
    TXWord* Next();

    // Deletes every line-end word and marks the word that followed it as coming after a blank.
    void DropLineEnds();

private:
    std::vector<std::unique_ptr<TXWord>> words_;
    int cursor_ = 0;
};
