/*
 * Keeps one process-wide set of rights as a global code list plus one code list per option name,
 * and answers checks against both.
 */
#include "TXUserRights.h"

TXUserRights& TXUserRights::instance() {
    static TXUserRights rights;
    return rights;
}

void TXUserRights::Clear() {
    global_.clear();
    options_.clear();
}

void TXUserRights::appendCodes(QStringList& list, const QString& codes) {
    list.append(codes.split(QLatin1Char(';')));
}

void TXUserRights::AddGlobal(const QString& codes) {
    appendCodes(global_, codes);
}

// Linear, case-insensitive search. AddOption looks here before adding, so a name never gets two
// lists.
int TXUserRights::findOption(const QString& name) const {
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TXUserRights::AddOption(const QString& option, const QString& codes) {
    int index = findOption(option);
    if (index < 0) {
        options_.push_back({option, {}});
        index = int(options_.size()) - 1;
    }
    // Splitting an empty text would append one empty code, so an empty text only creates the
    // option. Example: AddOption("Clientes", "INC;ALT"), then HasRight("CLIENTES", "alt") is true.
    if (!codes.isEmpty()) appendCodes(options_[size_t(index)].codes, codes);
}

bool TXUserRights::HasRight(const QString& option, const QString& code) const {
    if (option == kAnyOption) return true;
    if (global_.contains(code, Qt::CaseInsensitive)) return true;
    const int index = findOption(option);
    return index >= 0 && options_[size_t(index)].codes.contains(code, Qt::CaseInsensitive);
}
