/*
 * Edits the owned words while keeping the read cursor on the same next word, and hands the words
 * out in order.
 */
#include "TXWordList.h"

void TXWordList::remove(int index) {
    if (index < 0 || index >= count()) return;
    words_.erase(words_.begin() + index);
    if (index < cursor_) --cursor_;
}

void TXWordList::clear() {
    words_.clear();
    cursor_ = 0;
}

TXWord* TXWordList::Next() {
    if (cursor_ < 0 || cursor_ >= count()) return nullptr;
    return words_[size_t(cursor_++)].get();
}

void TXWordList::DropLineEnds() {
    // Walking backwards means a removal never shifts words still to be visited.
    for (int i = count() - 1; i >= 0; --i) {
        if (words_[size_t(i)]->kind != wkLineEnd) continue;
        remove(i);
        if (i < count()) words_[size_t(i)]->afterBlank = true;
    }
}
