// The job transfer of the command encoder: the announcement, the pieces and the start frame as
// bytes, checked against the emulated printer, which verifies size, offsets and MD5 on its own.
#include "PrinterTestSupport.h"

#include "KivoEmuFrame.h"
#include "KivoEmuPrinter.h"
#include "KivoPrinterTransport.h"
#include "WinUSBCommand.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using PrinterTest::CapturingTransport;
using PrinterTest::pattern;

namespace {

// Binds the encoder to a transport that keeps each frame as bytes, so tests can compare them,
// parse them or feed them to an emulated printer.
class JobTransferTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        command.bindWifiDevice(&transport);
    }

    // Writes the content under the given name and returns the full path. A file of the same name
    // is overwritten.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        // Closed when the function returns, so the content is on disk before the encoder opens the
        // path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Parses every captured frame with the emulator's own reader.
    std::vector<KivoEmuFrame> frames() const
    {
        // The checks in the loop are not fatal: a bad frame is reported but still added, so the
        // indices keep matching those in transport.sent.
        std::vector<KivoEmuFrame> result;
        for (const QByteArray& bytes : transport.sent) {
            KivoEmuFrame frame;
            EXPECT_TRUE(KivoEmuFrame::parse(bytes, &frame)) << "frame bytes disagree with their length";
            EXPECT_TRUE(frame.crcOk) << "checksum of group " << frame.group << " code " << frame.code;
            result.push_back(frame);
        }
        return result;
    }

    QTemporaryDir m_dir;
    // Declared before command, so it outlives the encoder that holds a pointer to it.
    CapturingTransport transport;
    WinUSBCommand command;
};

// A file size and the way the encoder has to cut it up.
struct PieceRow
{
    const char* name;
    int size;
    // The file offset expected in each piece, in sending order; their number is the number of
    // pieces.
    std::vector<quint32> offsets;
    // Bytes in the last piece, not looked at when there are no pieces.
    int lastPiece;
};

class JobPieces : public JobTransferTest, public testing::WithParamInterface<PieceRow>
{
};

// Runs one whole transfer and checks it three times: the frames byte by byte, the signals sent on
// the way, and the verdict of an emulated printer fed the same bytes.
TEST_P(JobPieces, AnnouncedSentAndStartedAsThePrinterChecksThem)
{
    const PieceRow& row = GetParam();
    const QByteArray content = pattern(row.size);
    const QString path = writeFile(QStringLiteral("job.kstl"), content);
    QSignalSpy percent(&command, &WinUSBCommand::sendPercent);
    QSignalSpy transfering(&command, &WinUSBCommand::transferingFile);
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);

    // Sends the announcement at once; the pieces and the start frame follow from sendFile().
    command.startPrintJob(path, QStringLiteral("job"));
    EXPECT_EQ(command.sendFile(), 0);

    const std::vector<KivoEmuFrame> sent = frames();
    // For 7921 bytes this means three pieces and so five frames. The check is fatal because the
    // code below indexes the list.
    ASSERT_EQ(sent.size(), row.offsets.size() + 2) << "announcement, pieces, start";
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Md5);
    EXPECT_EQ(sent.front().code, 5);
    // In the announcement the size is at bytes 1 to 4, high byte first, the digest at 5 to 20, and
    // the name starts at 21.
    EXPECT_EQ(sent.front().payload.mid(5, 16), digest) << "announced digest";
    EXPECT_EQ(qFromBigEndian<quint32>(sent.front().payload.constData() + 1), static_cast<quint32>(row.size));
    for (size_t i = 0; i < row.offsets.size(); ++i) {
        // Shifted by one because the announcement is frame 0.
        const KivoEmuFrame& piece = sent[i + 1];
        EXPECT_EQ(piece.code, 10);
        // Each piece repeats the digest (bytes 0 to 15), then gives its offset (16 to 19) and the
        // size of the whole file (20 to 23); the data starts at 24.
        EXPECT_EQ(piece.payload.left(16), digest);
        EXPECT_EQ(qFromBigEndian<quint32>(piece.payload.constData() + 16), row.offsets[i]) << "piece " << i;
        EXPECT_EQ(qFromBigEndian<quint32>(piece.payload.constData() + 20), static_cast<quint32>(row.size));
        // 40 is the 16-byte frame header plus the 24 bytes in front of the data, so a full piece
        // of 3960 bytes has length 4000.
        EXPECT_EQ(piece.length, 40u + static_cast<quint32>(piece.payload.size() - 24));
    }
    // An empty file has no pieces, and index 0 would then be the announcement.
    if (!row.offsets.empty()) {
        EXPECT_EQ(sent[row.offsets.size()].payload.size() - 24, row.lastPiece) << "last piece length";
    }
    EXPECT_EQ(sent.back().code, 9);
    EXPECT_EQ(sent.back().payload, digest) << "start frame carries the digest";
    // 16 bytes of header and 16 of digest.
    EXPECT_EQ(sent.back().length, 32u);

    ASSERT_FALSE(percent.isEmpty());
    EXPECT_EQ(percent.last().at(0).toInt(), 100);
    EXPECT_LE(percent.size(), 102);
    ASSERT_EQ(transfering.size(), 1);
    EXPECT_FALSE(transfering.first().at(0).toBool());
    EXPECT_TRUE(failed.isEmpty());

    // The printer, fed the same bytes, accepts the job and starts it.
    KivoEmuPrinter printer;
    // Fed in sending order, since the printer has to know the job and hold its data before the
    // start frame arrives.
    for (const QByteArray& bytes : transport.sent)
        printer.handle(bytes);
    EXPECT_EQ(printer.state(), KivoEmuPrinter::Printing) << "size and MD5 verified by the printer";
    EXPECT_EQ(printer.badFrameCount(), 0);
}

// The sizes sit around the piece length of 3960. 7920 is exactly two pieces and must not lead to
// an empty third; 7921 leaves one byte at offset 7920; an empty file is only announced and
// started.
INSTANTIATE_TEST_SUITE_P(Sizes, JobPieces,
                         testing::Values(PieceRow{"TwoFullPieces", 7920, {0, 3960}, 3960},
                                         PieceRow{"OneByteMore", 7921, {0, 3960, 7920}, 1}, PieceRow{"Empty", 0, {}, 0},
                                         PieceRow{"Small", 10, {0}, 10}),
                         [](const testing::TestParamInfo<PieceRow>& info) { return std::string(info.param.name); });

// A file name and job name with the UTF-8 bytes the announcement has to carry, without the closing
// zero.
struct NameRow
{
    const char* name;
    QString fileName;
    QString jobName;
    QByteArray expected;
};

class JobNames : public JobTransferTest, public testing::WithParamInterface<NameRow>
{
};

// Only the announcement is of interest, so sendFile() is not called and a single frame is
// expected.
TEST_P(JobNames, AnnouncementCarriesTheNameInUtf8)
{
    const NameRow& row = GetParam();
    command.startPrintJob(writeFile(row.fileName, "abc"), row.jobName);
    const std::vector<KivoEmuFrame> sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    // The name takes up the rest of the payload and ends with one zero byte.
    EXPECT_EQ(sent[0].payload.mid(21), row.expected + QByteArray(1, '\0'));
    // 38 is the 16-byte header, the 21 bytes in front of the name and the closing zero; "ring"
    // makes it 42.
    EXPECT_EQ(sent[0].length, 38u + static_cast<quint32>(row.expected.size())) << "length counts the name's bytes";
}

// The second name has 8 characters but 13 bytes, so a length counted in characters would be wrong.
// Without a job name the file name is used, less its last suffix only: tower.v2.kstl gives
// tower.v2.
INSTANTIATE_TEST_SUITE_P(Names, JobNames,
                         testing::Values(NameRow{"Given", QStringLiteral("a.kstl"), QStringLiteral("ring"),
                                                 QByteArray("ring")},
                                         NameRow{"NonAscii", QStringLiteral("a.kstl"), QString::fromUtf8("Ringé 指环"),
                                                 QByteArray("Ring\xc3\xa9 \xe6\x8c\x87\xe7\x8e\xaf")},
                                         NameRow{"EmptyTakesCompleteBaseName", QStringLiteral("tower.v2.kstl"),
                                                 QString(), QByteArray("tower.v2")}),
                         [](const testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

// 3000 characters of 2 bytes are 6000 bytes, while a frame of at most 4096 has room for 4058 after
// its 38 fixed bytes.
TEST_F(JobTransferTest, OverlongNameIsCutAtACharacterBoundarySoTheFrameFits)
{
    // 2-byte characters across the limit: the cut must not split one.
    command.startPrintJob(writeFile(QStringLiteral("a.kstl"), "abc"), QString(3000, QChar(0x00E9)));
    const std::vector<KivoEmuFrame> sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_LE(sent[0].length, 4096u);
    // Leaves out the 21 bytes in front of the name and the zero after it.
    const QByteArray name = sent[0].payload.mid(21, sent[0].payload.size() - 22);
    EXPECT_EQ(name.size() % 2, 0) << "whole characters only";
    // Half a character would be decoded as a replacement character and break this comparison.
    EXPECT_EQ(QString::fromUtf8(name), QString(name.size() / 2, QChar(0x00E9)));
}

// A file that cannot be opened is the case where sendFile() returns -1. A cancelled or broken
// transfer returns 0 and is reported by sendFileFailed instead.
TEST_F(JobTransferTest, UnreadableFileSendsNothing)
{
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);
    command.startPrintJob(m_dir.filePath(QStringLiteral("missing.kstl")), QStringLiteral("x"));
    EXPECT_EQ(command.sendFile(), -1);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(failed.isEmpty()) << "an unopenable file gives no signal";
}

// The cancel flag is set after the announcement but before sendFile(). One piece still goes out,
// so the flag takes effect only after a piece, and no start frame follows.
TEST_F(JobTransferTest, CancelStopsAfterThePieceInFlightAndANewJobRuns)
{
    const QString path = writeFile(QStringLiteral("job.kstl"), pattern(3960 * 5));
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);
    QSignalSpy percent(&command, &WinUSBCommand::sendPercent);
    command.startPrintJob(path, QString());
    command.setCancelTransferFile(true);
    EXPECT_EQ(command.sendFile(), 0);
    EXPECT_EQ(transport.sent.size(), 2u) << "announcement and the one piece in flight";
    EXPECT_EQ(failed.size(), 1);
    // A cancelled transfer sets the progress back to 0.
    EXPECT_EQ(percent.last().at(0).toInt(), 0);

    transport.sent.clear();
    // The flag is cleared before the next job, which then runs to its end.
    command.setCancelTransferFile(false);
    command.startPrintJob(path, QString());
    EXPECT_EQ(command.sendFile(), 0);
    EXPECT_EQ(transport.sent.size(), 7u) << "announcement, five pieces, start";
    // Still the one failure of the cancelled run; the second job added none.
    EXPECT_EQ(failed.size(), 1);
}

TEST_F(JobTransferTest, TransportFailureFailsTheTransfer)
{
    const QString path = writeFile(QStringLiteral("job.kstl"), pattern(9000));
    command.startPrintJob(path, QString());
    // Set after the announcement, so that one succeeds and the first piece is what fails.
    transport.result = -1;
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);
    QSignalSpy transfering(&command, &WinUSBCommand::transferingFile);
    // The return value is 0 even though the transfer failed; callers learn of the failure from the
    // signal.
    EXPECT_EQ(command.sendFile(), 0);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(transfering.size(), 1);
    // The transport records a frame even when it refuses it, so the failed piece is counted. 9000
    // bytes would have needed three pieces.
    EXPECT_EQ(transport.sent.size(), 2u) << "no piece after the failed one, no start frame";
}

TEST_F(JobTransferTest, WholeFileIsReportedOnceAfterTheStartFrame)
{
    // Sizes whose last piece lands on a whole hundredth, and one whose last piece does not.
    for (const int pieces : {1, 50, 100, 7}) {
        // Seven pieces give 27720 - 100 = 27620 bytes, so the last one holds 3860 instead of 3960.
        const int size = 3960 * pieces - (pieces == 7 ? 100 : 0);
        transport.sent.clear();
        command.startPrintJob(writeFile(QStringLiteral("once.kstl"), pattern(size)), QString());
        QList<int> reports;
        std::vector<size_t> framesAtHundred;
        // The lambda runs inside sendFile(), on the same thread, so the number of frames it notes
        // is the number sent at that very moment.
        const QMetaObject::Connection watch = QObject::connect(&command, &WinUSBCommand::sendPercent, [&](int percent) {
            reports.append(percent);
            if (percent == 100)
                framesAtHundred.push_back(transport.sent.size());
        });
        EXPECT_EQ(command.sendFile(), 0);
        // The lambda refers to variables of this round and must not be called in the next one.
        QObject::disconnect(watch);
        EXPECT_EQ(reports.count(100), 1) << pieces << " pieces";
        EXPECT_EQ(reports.last(), 100) << pieces << " pieces";
        ASSERT_EQ(framesAtHundred.size(), 1u);
        // If 100 were reported before the start frame, the noted count would be one short of the
        // final one.
        EXPECT_EQ(framesAtHundred.front(), transport.sent.size()) << "reported after the start frame went out";
        EXPECT_EQ(frames().back().code, 9);
    }
}

// Takes every frame but the start frame.
class StartRefusingTransport : public KivoPrinterTransport
{
public:
    // The frame code is the big-endian number in bytes 14 and 15, hence the check for at least 16
    // bytes before reading it. Code 9 is the start frame.
    int sendData(unsigned char* buffer, int size) override
    {
        // Counted before the decision, so a refused frame is included.
        ++frames;
        return size >= 16 && qFromBigEndian<quint16>(buffer + 14) == 9 ? -1 : 0;
    }
    int frames = 0;
};

// All file data arrives here and only the last step fails. The transfer must then count as failed
// and may not have shown 100 percent at any time.
TEST_F(JobTransferTest, StartFrameThatCannotBeSentFailsTheTransfer)
{
    StartRefusingTransport refusing;
    // Replaces the transport bound in SetUp, so the frames are counted by this one and not
    // captured.
    command.bindWifiDevice(&refusing);
    command.startPrintJob(writeFile(QStringLiteral("job.kstl"), pattern(5000)), QString());
    QSignalSpy percent(&command, &WinUSBCommand::sendPercent);
    QSignalSpy failed(&command, &WinUSBCommand::sendFileFailed);
    EXPECT_EQ(command.sendFile(), 0);
    // 5000 bytes make two pieces, of 3960 and 1040 bytes.
    EXPECT_EQ(refusing.frames, 4) << "announcement, two pieces, the start frame";
    EXPECT_EQ(failed.size(), 1);
    ASSERT_FALSE(percent.isEmpty());
    EXPECT_EQ(percent.last().at(0).toInt(), 0);
    // Looks at all reports, since a 100 followed by the final 0 would pass the check above.
    for (const QList<QVariant>& args : percent)
        EXPECT_NE(args.at(0).toInt(), 100);
}

} // namespace
