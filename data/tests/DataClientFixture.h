#pragma once
// A data client connected over loopback to a scripted DataServer, with its TCP log in a
// temporary folder and the message boxes recorded.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

#include "Cp1252.h"
#include "ScriptedPeer.h"
#include "TXData.h"
#include "TXDataClient.h"
#include "TXTCPClientPack.h"
#include "XException.h"
#include "XMessageSink.h"

class DataClientFixture : public testing::Test {
protected:
    static constexpr qint32 kClientID = 7;

    void SetUp() override {
        ASSERT_TRUE(logFolder.isValid());
        pack.tcpLog().setFolder(logFolder.path());
        pack.setIP(QStringLiteral("127.0.0.1"));
        pack.setPort(peer.port());
        client.setTCPClientPack(&pack);
        client.setDefaultCFG(QStringLiteral("ZOVOZAVAZIZ"));
        XMessageSink::setHandler([this](XMessageSink::Kind, const QString& text) {
            boxes << text;
            return false;
        });
        pack.activate(-1);
        ASSERT_TRUE(ScriptedPeer::waitFor([&] { return pack.clientID() == kClientID; }));
    }

    void TearDown() override {
        XMessageSink::setHandler({});
        EXPECT_TRUE(peer.failures().isEmpty()) << peer.failures().join("\n").toStdString();
    }

    // A reply pack whose body the function writes.
    static TXTCPPack reply(const QString& service, const QString& command,
                           const std::function<void(TXData&)>& write) {
        TXData body;
        write(body);
        return ScriptedPeer::pack(service, command, body.finish());
    }

    // The body of the n-th pack the peer received, as a reader.
    TXData receivedBody(size_t n) const { return TXData(peer.received().at(n).data); }

    QStringList receivedCommands() const {
        QStringList out;
        for (const TXTCPPack& p : peer.received()) out << p.service + "/" + p.command;
        return out;
    }

    bool waitForReceived(size_t n) {
        return ScriptedPeer::waitFor([&] { return peer.received().size() >= n; });
    }

    QString tcpLog() const {
        QFile file(pack.tcpLog().filePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return Cp1252::decode(file.readAll());
    }

    QTemporaryDir logFolder;
    ScriptedPeer peer;
    TXTCPClientPack pack;
    TXDataClient client;
    QStringList boxes;
};
