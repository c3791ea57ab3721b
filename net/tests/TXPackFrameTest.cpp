/*
 * Checks TXPackFrame's wire format, its decoding and its incremental Reader. The asserted layout
 * is all little-endian: a 4-byte total length, a 2-byte client ID and a 2-byte code, then a 1-byte
 * service length with its bytes, a 1-byte command length with its bytes, a 4-byte data length with
 * its bytes, and a 2-byte pack ID, so an empty pack takes 16 bytes. encode refuses names over 255
 * bytes, characters outside Windows-1252 and frames over a given size, and decode refuses lengths
 * that disagree. Reader takes whole frames from a TXBuffer, leaves partial ones queued and refuses
 * length fields outside its limit.
 */
#include "TXPackFrame.h"

#include <gtest/gtest.h>

#include "XException.h"

namespace {

// Client ID 0x1234 and code 0 are fixed so the expected bytes can spell them out.
TXTCPPack makePack(const QString& service, const QString& command, const QByteArray& data,
                   quint16 packID = 1) {
    TXTCPPack pack;
    pack.clientID = 0x1234;
    pack.code = 0;
    pack.service = service;
    pack.command = command;
    pack.data = data;
    pack.packID = packID;
    return pack;
}

void expectSamePack(const TXTCPPack& a, const TXTCPPack& b) {
    EXPECT_EQ(a.clientID, b.clientID);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.service, b.service);
    EXPECT_EQ(a.command, b.command);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.packID, b.packID);
}

// Copies the integer's in-memory bytes, which match the frame's byte order only on a little-endian
// host.
QByteArray lengthField(quint32 length) {
    return QByteArray(reinterpret_cast<const char*>(&length), 4);  // little-endian host
}

}  // namespace

TEST(TXPackFrame, EmptyPackIsSixteenBytesLaidOutLittleEndian) {
    TXTCPPack pack = makePack({}, {}, {}, 0xBEEF);
    pack.code = 0x0102;
    EXPECT_EQ(TXPackFrame::encode(pack), QByteArray::fromHex("10000000"
                                                             "3412"
                                                             "0201"
                                                             "00"
                                                             "00"
                                                             "00000000"
                                                             "efbe"));
}

TEST(TXPackFrame, FieldsFollowEachOtherWithTheirLengths) {
    // The length 0x1b is 27: the 16 fixed bytes, plus 4 for "SESS", 5 for "FETCH" and 2 of data.
    EXPECT_EQ(TXPackFrame::encode(makePack("SESS", "FETCH", QByteArray("\x00\xff", 2), 2)),
              QByteArray::fromHex("1b000000"
                                  "3412"
                                  "0000"
                                  "04"
                                  "53455353"
                                  "05"
                                  "4645544348"
                                  "02000000"
                                  "00ff"
                                  "0200"));
}

TEST(TXPackFrame, DecodeGivesBackWhatWasEncoded) {
    const struct {
        QString service;
        QString command;
        QByteArray data;
    } cases[] = {
        {{}, {}, {}},
        {"SESS", "COMMAND", QByteArray(1000, 'x')},
        {QString(255, 's'), QString(255, 'c'), QByteArray("\0\1\2", 3)},
        // Every byte of a name survives: Windows-1252 letters and the undefined 0x81.
        {QStringLiteral("sérviço"), QString(QChar(0x81)), {}},
    };
    for (const auto& c : cases) {
        // packID 65535 checks that the top of the 16-bit range survives.
        const TXTCPPack pack = makePack(c.service, c.command, c.data, 65535);
        const QByteArray frame = TXPackFrame::encode(pack);
        expectSamePack(TXPackFrame::decode(frame.constData(), quint32(frame.size())), pack);
    }
}

TEST(TXPackFrame, EncodeRefusesWhatCannotBeFramed) {
    const TXTCPPack cases[] = {
        makePack(QString(256, 's'), "CMD", {}), makePack("SESS", QString(256, 'c'), {}),
        makePack(QStringLiteral("\u4e2d"), "CMD", {}),  // no Windows-1252 byte
    };
    for (const TXTCPPack& pack : cases) EXPECT_THROW(TXPackFrame::encode(pack), XException);
    // 100 data bytes plus the 16 fixed bytes make a 116-byte frame, so a limit of 115 throws and
    // 116 does not.
    EXPECT_THROW(TXPackFrame::encode(makePack({}, {}, QByteArray(100, 'x')), 115), XException);
    EXPECT_NO_THROW(TXPackFrame::encode(makePack({}, {}, QByteArray(100, 'x')), 116));
}

TEST(TXPackFrame, DecodeRefusesFieldsThatDoNotAddUpToTheLength) {
    // Adding a byte and rewriting the length keeps the header consistent with the buffer, but the
    // fields now end one byte short of it.
    QByteArray longer = TXPackFrame::encode(makePack("A", "B", "data"));
    longer.append('!');
    longer.replace(0, 4, lengthField(quint32(longer.size())));
    QByteArray overrun = TXPackFrame::encode(makePack("A", "B", "data"));
    // Offset 10 is the command length: 4 length bytes, 2 of ID and 2 of code put the service
    // length at 8 and "A" at 9.
    overrun[10] = char(200);  // command length far past the end
    for (const QByteArray& frame : {longer, overrun})
        EXPECT_THROW(TXPackFrame::decode(frame.constData(), quint32(frame.size())), XException);
}

TEST(TXPackFrame, ReaderTakesEveryCompleteFrameInOrderAndWaitsForTheRest) {
    const QByteArray first = TXPackFrame::encode(makePack("SESS", "ONE", "1", 1));
    const QByteArray second = TXPackFrame::encode(makePack("", "TWO", QByteArray(5000, 'z'), 2));
    const QByteArray stream = first + second + first;
    // Feed the stream in every split around the frame boundaries, through a small ring that
    // has to wrap and grow.
    for (qsizetype cut : {qsizetype(1), qsizetype(3), first.size() - 1, first.size(),
                          first.size() + 4, stream.size() - 1}) {
        // A 64-byte ring cannot hold the 5000-byte second frame, so appending forces it to grow
        // and wrap.
        TXBuffer queue(64);
        TXPackFrame::Reader reader;
        std::vector<TXTCPPack> taken;
        TXTCPPack pack;
        queue.append(stream.constData(), cut);
        while (reader.takeFrame(queue, pack)) taken.push_back(pack);
        // Counts frames lying wholly before the cut. A cut of first.size() gives 1, and
        // stream.size() - 1 gives 2, because the third frame still lacks its last byte.
        const size_t completeInFirstPart =
            size_t(cut >= first.size()) + size_t(cut >= first.size() + second.size());
        EXPECT_EQ(taken.size(), completeInFirstPart) << "cut " << cut;
        // Once the rest arrives, all three frames come out in stream order and nothing stays
        // queued.
        queue.append(stream.constData() + cut, stream.size() - cut);
        while (reader.takeFrame(queue, pack)) taken.push_back(pack);
        ASSERT_EQ(taken.size(), 3u) << "cut " << cut;
        EXPECT_EQ(taken[0].command, "ONE");
        EXPECT_EQ(taken[1].data, QByteArray(5000, 'z'));
        EXPECT_EQ(taken[2].packID, 1);
        EXPECT_EQ(queue.count(), 0);
    }
}

// The reader checks the length field before consuming anything, so a refused frame leaves all 24
// bytes in the queue. 0xFFFFFFFF appears in the message as an unsigned number.
TEST(TXPackFrame, ReaderRejectsLengthOutsideTheLimitsWithoutTouchingTheQueue) {
    const struct {
        quint32 length;
        const char* message;
    } cases[] = {
        {0, "Invalid frame length 0 (must be 16 to 1024)"},
        {15, "Invalid frame length 15 (must be 16 to 1024)"},
        {1025, "Invalid frame length 1025 (must be 16 to 1024)"},
        {0xFFFFFFFF, "Invalid frame length 4294967295 (must be 16 to 1024)"},
    };
    for (const auto& c : cases) {
        TXBuffer queue;
        const QByteArray bytes = lengthField(c.length) + QByteArray(20, '\0');
        queue.append(bytes.constData(), bytes.size());
        TXTCPPack pack;
        try {
            TXPackFrame::Reader(1024).takeFrame(queue, pack);
            ADD_FAILURE() << "no error for length " << c.length;
        } catch (const XException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(queue.count(), bytes.size());
    }
}

TEST(TXPackFrame, ReaderAcceptsTheLimitsThemselves) {
    // The two bounds themselves: an empty 16-byte frame, and 16 + 1008 = 1024 bytes.
    for (const QByteArray& frame : {TXPackFrame::encode(makePack({}, {}, {})),
                                    TXPackFrame::encode(makePack({}, {}, QByteArray(1008, 'd')))}) {
        TXBuffer queue;
        queue.append(frame.constData(), frame.size());
        TXTCPPack pack;
        EXPECT_TRUE(TXPackFrame::Reader(1024).takeFrame(queue, pack));
    }
}
