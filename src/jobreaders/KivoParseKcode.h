#pragma once
// Rebuilds the per-layer records of a job package (".kcode") from its "lcd.gcode" entry, for the
// layer preview of a package taken from the library. The lines are decoded with the public key
// of the job key pair (the file named by the setting Slice/JobPublicKeyFile, see KivoRSATools).
//
// A record per layer gets thickness (the step between consecutive layer heights), cooldown and
// exposure (seconds; a flicker layer's two exposure parts added together), speed and lift height
// (rounded to whole millimetres). Records are appended, never cleared.
//
// The package comes from outside (the library lists what a user copied there): a small archive
// may unpack to gigabytes. The entry is read as a stream, line by line, each line at most
// kMaxLineBytes; at most kMaxLines lines and KivoSliceSegmentRules::kMaxPlanes records are taken,
// and a package past any bound is refused (false, errorString() says why), so memory and time
// stay bounded by those numbers. No call throws.
#include "KivoRSATools.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceWoker.h"

#include <QCoreApplication>
#include <QDomElement>
#include <QSharedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

class QIODevice;

class KivoParseKcode
{
    Q_DECLARE_TR_FUNCTIONS(KivoParseKcode)

public:
    // A line is one Base64 block of 88 characters; anything much longer is not a job line.
    static constexpr int kMaxLineBytes = 1024;
    // Eleven command lines per layer at most (a flicker layer), with room for start and end.
    static constexpr qint64 kMaxLines = 16LL * KivoSliceSegmentRules::kMaxPlanes;

    explicit KivoParseKcode(QString path);
    ~KivoParseKcode();

    // Reads "lcd.gcode" straight from the package and parses it into records appended to layers
    // (must not be null). False when the package is missing, is not a readable archive, has no
    // "lcd.gcode" entry, no public key is configured, or the entry passes a bound above.
    bool executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    // Copies the "lcd.gcode" entry (exact name) into this reader's temporary folder, in pieces,
    // refusing an entry larger than kMaxLines full lines. Returns the extracted file's path, or an
    // empty string. The folder is removed with the reader.
    QString extractGcodeFromKcode(const QString& package);

    // Appends one record per layer block of the G-code file or device (open for reading). False
    // when it cannot be read, no public key is available or a bound is passed; the records read
    // before a refusal stay appended.
    bool parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);
    bool parseGcode(QIODevice& device, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    // Records from the "Profile" and "Job" elements of a "task.xml"; true when the vector is then
    // not empty. At most KivoSliceSegmentRules::kMaxPlanes records are appended.
    bool parseTask(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);
    bool parseValueFromJob(const QDomElement& job);
    void parseProfile(int layerCount, float totalHeight, const QDomElement& profile,
                      QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers);

    int layerCount() const { return m_layerCount; }
    float totalHeight() const { return m_totalHeight; }
    // Why the last call refused the package; empty after a success.
    QString errorString() const { return m_error; }

private:
    int m_layerCount = 0;
    float m_totalHeight = 0.0f;
    QString m_path;
    QString m_error;
    KivoRSATools m_rsa;
    std::unique_ptr<QTemporaryDir> m_extractDir;
};
