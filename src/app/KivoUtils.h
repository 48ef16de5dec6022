#pragma once
// Small stateless helpers: the stored printer model, pixel tests, formatting, local addresses,
// style sheets, the per-layer index of saved print jobs and the What's New flag.
#include "KivoSliceWoker.h"

#include <QHostAddress>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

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

    // --- Per-layer index of a saved job, appended to layers in file order. Each returns false
    // (layers unchanged) when the file cannot be opened. layers must not be null.
    // Layer job file of the first-series printers (two-byte tags).
    static bool genSliceFileIndex(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Layer job file of the other printers (four-byte tags).
    static bool genSliceFileIndex2(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);
    // Job package: the package reader's result.
    static bool genSliceFileIndexC(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers);

    // --- Whether the What's New dialog is shown for this version ("DESKTOP"/<version>_showHello).
    // True when not stored.
    static bool getShowHello();
    // Stores false whenever asked; stores true only when nothing is stored yet.
    static void setShowHello(bool show);
};
