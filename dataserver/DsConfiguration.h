#pragma once
// One database configuration the DataServer serves: its name (upper case, as clients send
// it), where its database lives and who attaches to it, and the hash of the password that
// clients must give in "CHECK".

#include <QString>

#include "FbConnectParams.h"

struct DsConfiguration {
    QString name;
    FbConnectParams database;
    QString passwordHash;  // DsPasswordHash form; empty: the empty password

    bool hasEmptyPassword() const { return passwordHash.isEmpty(); }
};
