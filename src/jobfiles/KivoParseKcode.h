#pragma once
#include "KivoSliceWoker.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

// Rebuilds the per-layer records of a job package (".kcode") from its "lcd.gcode" entry, for the
// layer preview of a package taken from the library.
class KivoParseKcode
{
public:
    explicit KivoParseKcode(QString path);

    // Extracts "lcd.gcode" and parses it into records appended to layers (must not be null).
    // False when the package is missing, unreadable, has no "lcd.gcode" entry or the extracted
    // file cannot be written or read back.
    bool executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    // Writes the "lcd.gcode" entry beside the package, into a folder named after the package's
    // base name. Returns the extracted file's path, or an empty string.
    QString extractGcodeFromKcode(const QString& package);

    // Appends one record per layer block of the G-code file. False when it cannot be read.
    bool parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

private:
    QString m_path;
};
