/*
 * Turns a job package, its extracted G-code or a task XML file into one LayerInfo record per
 * layer. A package goes from the archive entry through the decoder in m_rsa, line by line, into a
 * small state machine that collects moves and pauses and writes a record when a mask's block ends.
 * The XML path decodes nothing: the job element supplies the layer count and total height, which
 * parseProfile then needs to repeat the profile's values. All paths append to the caller's vector
 * under the same plane limit, and the package and G-code calls reset m_error first.
 */
#include "KivoParseKcode.h"

#include "KivoSliceSegmentRules.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>

namespace {

// Removes every occurrence of each character in chars.
QString stripped(QString text, const QString& chars)
{
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

float attribute(const QDomElement& element, const char* name)
{
    // A missing attribute and unreadable text both give 0. toFloat expects a decimal point
    // whatever the system's language is.
    return element.attribute(QLatin1String(name), QStringLiteral("0")).toFloat();
}

// A number from a file as an int: the nearest int within int's range (a float outside it has no
// int), 0 for a NaN.
int saturatedInt(double value)
{
    // Only a NaN differs from itself. It is caught first because both range tests below are false
    // for it and casting it to int is undefined.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    // The cast drops the fraction, so 149.9 gives 149; a caller that wants rounding does it first,
    // as parseGcode does for the lift height.
    return static_cast<int>(value);
}

// The caller passes the attribute names that differ between bottom and normal layers; thickness,
// shrink and flicker values share one name for both. Times are scaled by 0.001, so an exposure of
// "8000" becomes 8 seconds.
KivoSliceWoker::LayerInfo profileRecord(const QDomElement& element, const char* exposure, const char* cooldown,
                                        const char* speed, const char* height)
{
    KivoSliceWoker::LayerInfo layer;
    layer.thickness = attribute(element, "thickness");
    layer.exposure = attribute(element, exposure) * 0.001f;
    layer.cooldown = attribute(element, cooldown) * 0.001f;
    layer.speed = saturatedInt(attribute(element, speed));
    layer.liftHeight = saturatedInt(attribute(element, height));
    layer.pixelShrink = attribute(element, "shrink");
    layer.flicker = element.attribute(QStringLiteral("flicker"), QStringLiteral("0")).toInt() > 0;
    layer.flickerValue = attribute(element, "flicker_value");
    layer.flickerRatio = attribute(element, "flicker_ratio");
    return layer;
}

} // namespace

KivoParseKcode::KivoParseKcode(QString path)
    : m_path(std::move(path))
{
}

KivoParseKcode::~KivoParseKcode() = default;

namespace {

// Opens the exact "lcd.gcode" entry of an open archive; false when it has none.
bool openGcodeEntry(QuaZip& zip, QuaZipFile& entry)
{
    const QString entryName = QStringLiteral("lcd.gcode");
    bool found = false;
    // The comparison is case sensitive and covers the whole stored path, so "LCD.gcode" or
    // "job/lcd.gcode" does not match. Stopping at the match matters: entry.open() opens whichever
    // file the archive is positioned on.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName() == entryName) {
            found = true;
            break;
        }
    }
    return found && entry.open(QIODevice::ReadOnly);
}

} // namespace

bool KivoParseKcode::executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    m_error.clear();
    if (!QFileInfo::exists(m_path))
        return false;
    QuaZip zip(m_path);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Could not open kcode.";
        return false;
    }
    QuaZipFile entry(&zip);
    if (!openGcodeEntry(zip, entry))
        return false;
    // Streamed from the archive: nothing of the entry is held beyond one line.
    const bool parsed = parseGcode(entry, layers);
    // The entry's checksum is compared when it is closed, so the error is read after this. If it
    // fails, the records already appended stay in layers although the result is false.
    entry.close();
    return parsed && entry.getZipError() == UNZ_OK;
}

QString KivoParseKcode::extractGcodeFromKcode(const QString& package)
{
    m_error.clear();
    if (!QFileInfo::exists(package))
        return QString();
    QuaZip zip(package);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Could not open kcode.";
        return QString();
    }
    QuaZipFile entry(&zip);
    if (!openGcodeEntry(zip, entry))
        return QString();

    // A private folder: nothing beside the package is created or overwritten.
    if (!m_extractDir)
        m_extractDir = std::make_unique<QTemporaryDir>();
    if (!m_extractDir->isValid())
        return QString();
    // The path is the same on each call, so a new extraction replaces the previous one, and it is
    // valid only as long as this reader exists.
    const QString target = m_extractDir->filePath(QStringLiteral("lcd.gcode"));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The entry's stated size may lie: the bytes are counted as they come.
    const qint64 limit = kMaxLines * (kMaxLineBytes + 1);
    qint64 copied = 0;
    QByteArray piece;
    while (!entry.atEnd()) {
        piece = entry.read(1 << 16);
        // A read that gives nothing before the end must leave the loop, or it would repeat without
        // progress.
        if (piece.isEmpty())
            break;
        copied += piece.size();
        if (copied > limit || out.write(piece) != piece.size()) {
            if (copied > limit)
                m_error = tr("The job package's G-code is larger than %1 bytes.").arg(limit);
            // QFile::remove() closes the file before deleting it, so no partial G-code is left
            // behind.
            out.remove();
            return QString();
        }
    }
    entry.close();
    out.close();
    // Both errors are read after closing: buffered output may reach the disk only in out.close(),
    // and the entry's checksum is compared in entry.close().
    if (entry.getZipError() != UNZ_OK || out.error() != QFileDevice::NoError) {
        out.remove();
        return QString();
    }
    return target;
}

bool KivoParseKcode::parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    m_error.clear();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A QFile is a QIODevice, so this picks the device overload below.
    return parseGcode(file, layers);
}

bool KivoParseKcode::parseGcode(QIODevice& device, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    m_error.clear();
    // The key is loaded at the first parse and kept in m_rsa, so a later change of the setting has
    // no effect on this reader.
    if (!m_rsa.hasPublicKey() && !m_rsa.loadPublicKeyFile(KivoRSATools::configuredPublicKeyFile(), &m_error))
        return false;

    bool lightOff = false;
    bool maskOpen = false;
    double lightOnPause = 0.0;
    double lightOffPause = 0.0;
    double feed = 0.0;
    double previousHeight = 0.0;
    // A negative value means that no move has been seen since the last mask; closeBlock relies on
    // this to tell the kinds of block apart.
    double firstMove = -1.0;
    double secondMove = -1.0;
    bool full = false;

    // A mask's block with both moves is a layer of its own; a block without moves is the second
    // part of a flicker layer's exposure, shown after its eroded mask, and belongs to that layer.
    const auto closeBlock = [&]() {
        if (!maskOpen)
            return;
        // Example: moves to 5.05 and 0.05 with a light-on pause of 8000 give thickness 0.05 (from
        // height 0), exposure 8 s and lift height 5. If the next block's lower move is 0.10, its
        // thickness is again 0.05. A block with exactly one move matches neither branch and adds
        // nothing.
        if (firstMove > 0.0 && secondMove > 0.0) {
            if (layers->size() >= KivoSliceSegmentRules::kMaxPlanes) {
                full = true;
                return;
            }
            KivoSliceWoker::LayerInfo layer;
            // The lower of the two moves is the layer's height and the higher one the lift, so the
            // order of the moves does not matter.
            const double low = std::min(firstMove, secondMove);
            layer.thickness = static_cast<float>(low - previousHeight);
            layer.cooldown = static_cast<float>(lightOffPause * 0.001);
            layer.exposure = static_cast<float>(lightOnPause * 0.001);
            layer.speed = saturatedInt(feed);
            layer.liftHeight = saturatedInt(std::round(std::fabs(firstMove - secondMove)));
            layers->append(layer);
            previousHeight = low;
        } else if (firstMove < 0.0 && secondMove < 0.0 && !layers->isEmpty()) {
            layers->last().exposure += static_cast<float>(lightOnPause * 0.001);
        }
    };

    qint64 lines = 0;
    while (!device.atEnd()) {
        if (++lines > kMaxLines) {
            m_error = tr("The job package's G-code has more than %1 lines.").arg(kMaxLines);
            return false;
        }
        // readLine stops after kMaxLineBytes bytes; a line that did not end there is too long.
        QByteArray raw = device.readLine(kMaxLineBytes + 1);
        // A last line without a line feed is accepted, since the device is then at its end.
        if (raw.size() >= kMaxLineBytes && !raw.endsWith('\n') && !device.atEnd()) {
            m_error = tr("A line of the job package's G-code is longer than %1 bytes.").arg(kMaxLineBytes);
            return false;
        }
        if (raw.isEmpty()) {
            if (device.atEnd())
                break;
            // Nothing read yet not at the end: a damaged archive entry would repeat this forever.
            m_error = tr("The job package's G-code cannot be read.");
            return false;
        }
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        // A line that does not decode gives an empty command, which matches no branch below and is
        // skipped, though it still counts towards kMaxLines.
        const QString command = m_rsa.rsa_pub_decrypt_base64(QString::fromLatin1(raw));

        if (command.startsWith(QLatin1String("M106 S"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            // "S0;" becomes "0" and means light off; another number means light on. The state
            // decides which pause the next G4 fills.
            if (parts.size() == 2)
                lightOff = stripped(parts.at(1), QStringLiteral("S;")).toInt() == 0;
        } else if (command.startsWith(QLatin1String("G4"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 2) {
                // A later pause in the same light state replaces the earlier one within a block;
                // they are not added up.
                const double value = stripped(parts.at(1), QStringLiteral("P;")).toDouble();
                (lightOff ? lightOffPause : lightOnPause) = value;
            }
        } else if (command.startsWith(QLatin1String("G0"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 3) {
                // The first move of a block fills firstMove and the next fills secondMove; a
                // further one overwrites secondMove. The feed kept is that of the latest move.
                const double value = stripped(parts.at(1), QStringLiteral("Z")).toDouble();
                (firstMove < 0.0 ? firstMove : secondMove) = value;
                feed = stripped(parts.at(2), QStringLiteral("F;")).toDouble();
            }
        } else if (command.startsWith(QLatin1String("M6054"))) {
            // The previous block must be closed before its values are reset. lightOff and feed are
            // not reset and carry over into the new block.
            closeBlock();
            maskOpen = true;
            firstMove = -1.0;
            secondMove = -1.0;
            lightOnPause = 0.0;
            lightOffPause = 0.0;
        }
        if (full)
            break;
    }
    // No further M6054 follows the last mask, so its block is closed here. This may also be the
    // block that passes the limit, which is why full is tested afterwards.
    closeBlock();
    if (full) {
        m_error = tr("The job package has more than %1 layers.").arg(KivoSliceSegmentRules::kMaxPlanes);
        return false;
    }
    // True means that the input was read to its end, not that a layer was found.
    return true;
}

bool KivoParseKcode::parseTask(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    const QDomElement root = document.documentElement();
    const QDomElement job = root.firstChildElement(QStringLiteral("Job"));
    // The job element is read first because parseProfile works from the count and height it
    // stores.
    if (job.isNull() || !parseValueFromJob(job))
        return false;
    parseProfile(m_layerCount, m_totalHeight, root.firstChildElement(QStringLiteral("Profile")), layers);
    return !layers->isEmpty();
}

bool KivoParseKcode::parseValueFromJob(const QDomElement& job)
{
    if (job.tagName() != QLatin1String("Job"))
        return false;
    const QDomElement layers = job.firstChildElement(QStringLiteral("layers"));
    const QDomElement height = job.firstChildElement(QStringLiteral("height"));
    if (layers.isNull() || height.isNull())
        return false;
    // Text that is not a number is stored as 0; only a missing element is refused.
    m_layerCount = layers.text().toInt();
    m_totalHeight = height.text().toFloat();
    return true;
}

void KivoParseKcode::parseProfile(int layerCount, float totalHeight, const QDomElement& profile,
                                  QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    if (profile.tagName() != QLatin1String("Profile"))
        return;
    const QDomNodeList segments = profile.elementsByTagName(QStringLiteral("Segment"));
    // Segments take precedence: once the profile holds one at any depth, the Slice element is
    // ignored, even if each segment is skipped for its thickness.
    if (!segments.isEmpty()) {
        for (int i = 0; i < segments.size(); ++i) {
            const QDomElement segment = segments.at(i).toElement();
            // The ratios are fractions of the total height. The walk starts half a layer above the
            // lower bound and counts the layers whose middle lies below the upper one: from 0 to
            // 0.2 with thickness 0.05 it visits 0.025, 0.075, 0.125 and 0.175, so four records.
            const float upper = attribute(segment, "upratio") * totalHeight;
            const float lower = attribute(segment, "downratio") * totalHeight;
            const float t = attribute(segment, "thickness");
            if (!(t > 0.0f))
                continue;
            // A thickness too small to move the level (or a huge range) would never end the walk.
            for (float level = lower + t / 2; level < upper;) {
                // The limit counts records the vector already held when the call began.
                if (layers->size() >= KivoSliceSegmentRules::kMaxPlanes)
                    return;
                layers->append(profileRecord(segment, "exposure", "cooldown", "speed", "height"));
                const float next = level + t;
                // At level 1000000 a float cannot hold a step of 0.01, so next equals level and
                // the walk stops.
                if (!(next > level))
                    return;
                level = next;
            }
        }
        return;
    }
    const QDomElement slice = profile.firstChildElement(QStringLiteral("Slice"));
    if (slice.isNull())
        return;
    const int bottom = slice.attribute(QStringLiteral("bottom_layers"), QStringLiteral("0")).toInt();
    const int cap = KivoSliceSegmentRules::kMaxPlanes;
    for (int i = 0; i < bottom && layers->size() < cap; ++i)
        layers->append(profileRecord(slice, "exposure_bottom", "cooldown_bottom", "speed_bottom", "height_bottom"));
    // Continues the numbering after the bottom layers: with 5 bottom layers and a layer count of
    // 100, this adds 95 records.
    for (int i = bottom; i < layerCount && layers->size() < cap; ++i)
        layers->append(profileRecord(slice, "exposure", "cooldown", "speed", "height"));
}
