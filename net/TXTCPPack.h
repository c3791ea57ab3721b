#pragma once
// One packet of the DataServer transport, as framed on the wire (see TXPackFrame.h).
// Service and command are 8-bit Windows-1252 names; they are held decoded, which is lossless,
// so a name encodes back to exactly the bytes that arrived.

#include <QByteArray>
#include <QString>

struct TXTCPPack {
    quint16 clientID = 0;
    quint16 code = 0;
    QString service;
    QString command;
    QByteArray data;
    quint16 packID = 0;
};
