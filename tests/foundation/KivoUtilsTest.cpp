/*
 * Pins edge cases of the KivoUtils helpers for pixels, hex text, style sheets, local addresses and
 * the show-hello flag. The address test adapts to the machine's network, and the flag test needs
 * the application version set before it runs and shares QSettings with the helpers.
 */
#include "KivoUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KivoUtilsPixels, ColourTests)
{
    // Pixels are 0xAARRGGBB. White and black ignore alpha, so 0x80FFFFFF is white and 0x00000000
    // is black. Background means white or alpha 0: 0x01000000 is barely opaque and already fails,
    // as does 0xFFFFFFFE, one step from white.
    const struct
    {
        unsigned int pixel;
        bool white, black, background;
    } cases[] = {
        {0x00123456u, false, false, true}, // transparent
        {0xFF000000u, false, true, false},
        {0x80FFFFFFu, true, false, true},
        {0xFFFFFFFFu, true, false, true},
        {0x00000000u, false, true, true},
        {0xFFFFFFFEu, false, false, false},
        {0x01000000u, false, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KivoUtils::IsWhite(c.pixel), c.white) << std::hex << c.pixel;
        EXPECT_EQ(KivoUtils::IsBlack(c.pixel), c.black) << std::hex << c.pixel;
        EXPECT_EQ(KivoUtils::IsBackGround(c.pixel), c.background) << std::hex << c.pixel;
    }
}

TEST(KivoUtilsText, HexIsPaddedNeverCut)
{
    EXPECT_EQ(KivoUtils::Convert2Hex(255, 4), QStringLiteral("00ff"));
    // The width is a minimum: 4096 needs four digits and keeps them.
    EXPECT_EQ(KivoUtils::Convert2Hex(4096, 2), QStringLiteral("1000"));
    EXPECT_EQ(KivoUtils::Convert2Hex(0, 0), QStringLiteral("0"));
    EXPECT_EQ(KivoUtils::Convert2Hex(0xABCDEF, 1), QStringLiteral("abcdef"));
}

TEST(KivoUtilsText, StyleSheetIsReadUpToTheFirstNul)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sheet.qss"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char sheet[] = "QLabel { color: #\xC3\xA9; }\0trailing";
    // The explicit length carries the bytes after the embedded NUL into the file; minus one leaves
    // out the literal's own terminator.
    file.write(sheet, sizeof(sheet) - 1);
    file.close();
    EXPECT_EQ(KivoUtils::loadStyleSheet(path), QString::fromUtf8("QLabel { color: #\xC3\xA9; }"));

    const QString empty = dir.filePath(QStringLiteral("empty.qss"));
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    // Null signals a failed read, so an empty file must give a non-null string.
    EXPECT_FALSE(KivoUtils::loadStyleSheet(empty).isNull()) << "a readable empty file is an empty sheet";
    EXPECT_TRUE(KivoUtils::loadStyleSheet(dir.filePath(QStringLiteral("missing.qss"))).isNull());
}

TEST(KivoUtilsNetwork, LocalAddressesAreUsableIpv4)
{
    const QList<QHostAddress> addresses = KivoUtils::getLocalAddresses();
    // The list may be empty on a machine without a network, and the loop then checks nothing.
    for (const QHostAddress& address : addresses) {
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << qPrintable(address.toString());
        EXPECT_FALSE(address.isLoopback()) << qPrintable(address.toString());
        EXPECT_FALSE(address.isNull());
    }
    const QHostAddress first = KivoUtils::getLocalAddress();
    if (addresses.isEmpty())
        EXPECT_TRUE(first.isNull());
    else
        EXPECT_EQ(first, addresses.first());
}

TEST(KivoUtilsShowHello, FlagIsPerVersionAndFalseSticks)
{
    const QString key = QStringLiteral("DESKTOP/2.4.1.318_showHello");
    // The key uses the version without its VERSION: prefix; a different version would make the
    // checks below look at the wrong key.
    ASSERT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("VERSION:2.4.1.318"));
    QSettings().remove(key);

    EXPECT_TRUE(KivoUtils::getShowHello()) << "nothing stored yet";
    KivoUtils::setShowHello(true);
    EXPECT_TRUE(QSettings().contains(key)) << "the first start of a version creates the flag";
    KivoUtils::setShowHello(false);
    EXPECT_FALSE(KivoUtils::getShowHello());
    // With false stored, neither call may change it, because true is written only when the key is
    // absent.
    KivoUtils::setShowHello(true);
    KivoUtils::setShowHello(true);
    EXPECT_FALSE(KivoUtils::getShowHello()) << "true never overwrites a stored value";
    EXPECT_FALSE(QSettings().value(key).toBool());

    QSettings().remove(key);
}

} // namespace
