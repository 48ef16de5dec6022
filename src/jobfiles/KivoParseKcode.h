#pragma once
// Rebuilds the per-layer records of a job package (".kcode") from its "lcd.gcode" entry, for the
// layer preview of a package taken from the library. The lines are decoded with the public key
// of the job key pair (the file named by the setting Slice/JobPublicKeyFile, see KivoRSATools).
//
// A record per layer gets thickness (the step between consecutive layer heights), cooldown and
// exposure (seconds; a flicker layer's two exposure parts added together), speed and lift height
// (rounded to whole millimetres). Records are appended, never cleared.
#include "KivoRSATools.h"
#include "KivoSliceWoker.h"

#include <QDomElement>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

class KivoParseKcode
{
public:
    explicit KivoParseKcode(QString path);
    ~KivoParseKcode();

    // Extracts "lcd.gcode" into a private temporary folder, parses it into records appended to
    // layers (must not be null) and removes the folder. False when the package is missing, is not
    // a readable archive, has no "lcd.gcode" entry, no public key is configured or the extracted
    // file cannot be written or read back.
    bool executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    // Writes the "lcd.gcode" entry (exact name) into this reader's temporary folder. Returns the
    // extracted file's path, or an empty string. The folder is removed with the reader.
    QString extractGcodeFromKcode(const QString& package);

    // Appends one record per layer block of the G-code file. False when it cannot be read or no
    // public key is available.
    bool parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    // Records from the "Profile" and "Job" elements of a "task.xml"; true when the vector is then
    // not empty.
    bool parseTask(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);
    bool parseValueFromJob(const QDomElement& job);
    void parseProfile(int layerCount, float totalHeight, const QDomElement& profile,
                      QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    int layerCount() const { return m_layerCount; }
    float totalHeight() const { return m_totalHeight; }

private:
    int m_layerCount = 0;
    float m_totalHeight = 0.0f;
    QString m_path;
    KivoRSATools m_rsa;
    std::unique_ptr<QTemporaryDir> m_extractDir;
};
