#pragma once
// Small stateless helpers: the stored printer model, pixel tests, formatting, local addresses,
// style sheets and the What's New flag.
#include <QHostAddress>
#include <QList>
#include <QString>

class KivoUtils
{
public:
    // --- The printer model kept in the settings store ("Device"/"Model").
    // The stored name, "MORVO" when absent or shorter than two characters.
    static QString getPrinterTypeName();
    // As getPrinterTypeName, with the legacy values "R120-varel" and "R140-varel" mapped to their
    // catalogue names.
    static QString getPrinterTypeValue();
    static void setPrinterTypeName(const QString& name);
    // The same test as KivoPrinterTypeMgr::isSeriesOne.
    static bool isSeriesOne(QString type);

    // --- Pixels in 0xAARRGGBB.
    static bool IsWhite(const unsigned int& pixel);
    static bool IsBlack(const unsigned int& pixel);
    // Fully transparent, or white.
    static bool IsBackGround(const unsigned int& pixel);

    // Lower-case hexadecimal, left-padded with "0" to at least width characters, never cut.
    static QString Convert2Hex(int value, int width);

    // The first IPv4 address of the machine that is neither null nor loopback; a null address
    // when there is none.
    static QHostAddress getLocalAddress();
    // Every such address, in the platform's order.
    static QList<QHostAddress> getLocalAddresses();

    // The whole file as UTF-8 text up to the first NUL; a null string when it cannot be read.
    static QString loadStyleSheet(const QString& path);

    // --- Whether the What's New dialog is shown for this version ("DESKTOP"/<version>_showHello).
    // True when not stored.
    static bool getShowHello();
    // Stores false whenever asked; stores true only when nothing is stored yet.
    static void setShowHello(bool show);
};
