/*
 * Rebuilds the layer records of a print job from either of two sources. One path takes the entry
 * lcd.gcode out of a zip package, puts it in a temporary folder, decrypts it line by line and
 * turns the commands after a mask command into a new layer or an addition to the last one. The
 * other reads a job's XML and computes the layers from its profile. Both append to the vector the
 * caller passes in, which must already exist and is not cleared.
 */
#include "KivoParseKcode.h"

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
    return element.attribute(QLatin1String(name), QStringLiteral("0")).toFloat();
}

// The four names choose between the normal and the bottom-layer attributes, while thickness,
// shrink and flicker are read the same way for both. Times are scaled by 0.001, so 2500 becomes
// 2.5; speed and lift height lose their fraction.
KivoSliceWoker::LayerInfo profileRecord(const QDomElement& element, const char* exposure, const char* cooldown,
                                        const char* speed, const char* height)
{
    KivoSliceWoker::LayerInfo layer;
    layer.thickness = attribute(element, "thickness");
    layer.exposure = attribute(element, exposure) * 0.001f;
    layer.cooldown = attribute(element, cooldown) * 0.001f;
    layer.speed = static_cast<int>(attribute(element, speed));
    layer.liftHeight = static_cast<int>(attribute(element, height));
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

bool KivoParseKcode::executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    const QString gcode = extractGcodeFromKcode(m_path);
    if (gcode.isEmpty())
        return false;
    const bool parsed = parseGcode(gcode, layers);
    // Parsing must be over before this, because resetting the folder deletes the extracted file
    // that parseGcode reads by path.
    m_extractDir.reset();
    return parsed;
}

QString KivoParseKcode::extractGcodeFromKcode(const QString& package)
{
    if (!QFileInfo::exists(package))
        return QString();
    QuaZip zip(package);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Could not open kcode.";
        return QString();
    }

    const QString entryName = QStringLiteral("lcd.gcode");
    bool found = false;
    // The search leaves the archive positioned on the matching entry, and that current entry is
    // what QuaZipFile opens below.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName() == entryName) {
            found = true;
            break;
        }
    }
    if (!found)
        return QString();

    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = entry.readAll();
    // Closed before the error check, since a checksum mismatch in the archive shows up only on
    // closing.
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        return QString();

    // A private folder: nothing beside the package is created or overwritten.
    if (!m_extractDir)
        m_extractDir = std::make_unique<QTemporaryDir>();
    if (!m_extractDir->isValid())
        return QString();
    const QString target = m_extractDir->filePath(entryName);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    if (out.write(bytes) != bytes.size())
        return QString();
    // Closing flushes what is still buffered, so a failed write may only appear in the error read
    // afterwards.
    out.close();
    if (out.error() != QFileDevice::NoError)
        return QString();
    return target;
}

bool KivoParseKcode::parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A key that is already loaded is used again. Without one the method fails before touching
    // `layers`.
    if (!m_rsa.hasPublicKey() && !m_rsa.loadPublicKeyFile(KivoRSATools::configuredPublicKeyFile()))
        return false;

    // The light state, feed and previous height carry over from block to block; the pauses and
    // moves belong to one block and are reset at M6054, where -1 means no move seen yet.
    bool lightOff = false;
    bool maskOpen = false;
    double lightOnPause = 0.0;
    double lightOffPause = 0.0;
    double feed = 0.0;
    double previousHeight = 0.0;
    double firstMove = -1.0;
    double secondMove = -1.0;

    // A mask's block with both moves is a layer of its own; a block without moves is the second
    // part of a flicker layer's exposure, shown after its eroded mask, and belongs to that layer.
    const auto closeBlock = [&]() {
        if (!maskOpen)
            return;
        if (firstMove > 0.0 && secondMove > 0.0) {
            KivoSliceWoker::LayerInfo layer;
            // The lower of the two moves is taken as the layer's height, the distance between them
            // as the lift. With the previous height at 0.10, moves to 5.15 and 0.15 give thickness
            // 0.05 and lift height 5.
            const double low = std::min(firstMove, secondMove);
            layer.thickness = static_cast<float>(low - previousHeight);
            layer.cooldown = static_cast<float>(lightOffPause * 0.001);
            layer.exposure = static_cast<float>(lightOnPause * 0.001);
            layer.speed = static_cast<int>(feed);
            layer.liftHeight = static_cast<int>(std::lround(std::fabs(firstMove - secondMove)));
            layers->append(layer);
            previousHeight = low;
        } else if (firstMove < 0.0 && secondMove < 0.0 && !layers->isEmpty()) {
            layers->last().exposure += static_cast<float>(lightOnPause * 0.001);
        }
    };

    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        const QString command = m_rsa.rsa_pub_decrypt_base64(QString::fromLatin1(raw));

        if (command.startsWith(QLatin1String("M106 S"))) {
            // "M106 S0;" splits into two parts and leaves "0", so the light counts as off until
            // the next M106.
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 2)
                lightOff = stripped(parts.at(1), QStringLiteral("S;")).toInt() == 0;
        } else if (command.startsWith(QLatin1String("G4"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 2) {
                // The last M106 decides which pause this is; a later G4 in the same block and
                // light state replaces the earlier value.
                const double value = stripped(parts.at(1), QStringLiteral("P;")).toDouble();
                (lightOff ? lightOffPause : lightOnPause) = value;
            }
        } else if (command.startsWith(QLatin1String("G0"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 3) {
                const double value = stripped(parts.at(1), QStringLiteral("Z")).toDouble();
                (firstMove < 0.0 ? firstMove : secondMove) = value;
                feed = stripped(parts.at(2), QStringLiteral("F;")).toDouble();
            }
        } else if (command.startsWith(QLatin1String("M6054"))) {
            // The finished block must be evaluated before its values are reset.
            closeBlock();
            maskOpen = true;
            firstMove = -1.0;
            secondMove = -1.0;
            lightOnPause = 0.0;
            lightOffPause = 0.0;
        }
    }
    // No further M6054 follows the last mask, so its block is closed here.
    closeBlock();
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
    // This fills m_layerCount and m_totalHeight, which parseProfile is given next, so it has to
    // come first.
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
    m_layerCount = layers.text().toInt();
    m_totalHeight = height.text().toFloat();
    return true;
}

void KivoParseKcode::parseProfile(int layerCount, float totalHeight, const QDomElement& profile,
                                  QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    if (profile.tagName() != QLatin1String("Profile"))
        return;
    // Segments take precedence: when there are some, the Slice element and the layer count are not
    // used.
    const QDomNodeList segments = profile.elementsByTagName(QStringLiteral("Segment"));
    if (!segments.isEmpty()) {
        for (int i = 0; i < segments.size(); ++i) {
            const QDomElement segment = segments.at(i).toElement();
            const float upper = attribute(segment, "upratio") * totalHeight;
            const float lower = attribute(segment, "downratio") * totalHeight;
            const float t = attribute(segment, "thickness");
            // Written as a negation so that NaN is refused too; a step of zero would never reach
            // `upper`.
            if (!(t > 0.0f))
                continue;
            // `level` is the middle of a layer, so a layer counts if its middle lies below
            // `upper`. From 0 to 1.1 with t = 0.25 the middles are 0.125, 0.375, 0.625 and 0.875:
            // four layers.
            for (float level = lower + t / 2; level < upper; level += t)
                layers->append(profileRecord(segment, "exposure", "cooldown", "speed", "height"));
        }
        return;
    }
    const QDomElement slice = profile.firstChildElement(QStringLiteral("Slice"));
    if (slice.isNull())
        return;
    const int bottom = slice.attribute(QStringLiteral("bottom_layers"), QStringLiteral("0")).toInt();
    for (int i = 0; i < bottom; ++i)
        layers->append(profileRecord(slice, "exposure_bottom", "cooldown_bottom", "speed_bottom", "height_bottom"));
    // Continues after the bottom layers: 5 of them in a count of 100 leave 95 normal ones.
    for (int i = bottom; i < layerCount; ++i)
        layers->append(profileRecord(slice, "exposure", "cooldown", "speed", "height"));
}
