#include "KivoParseKcode.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cmath>

namespace {

// Removes every occurrence of each character in chars.
QString stripped(QString text, const QString& chars)
{
    for (const QChar c : chars)
        text.remove(c);
    return text;
}

} // namespace

KivoParseKcode::KivoParseKcode(QString path)
    : m_path(std::move(path))
{
}

bool KivoParseKcode::executeParse(QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    const QString gcode = extractGcodeFromKcode(m_path);
    if (gcode.isEmpty())
        return false;
    return parseGcode(gcode, layers);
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

    const QFileInfo info(package);
    const QString folder = info.absolutePath() + QLatin1Char('/') + info.baseName();
    QDir().mkdir(folder);

    const QString entryName = QStringLiteral("lcd.gcode");
    bool found = false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (zip.getCurrentFileName() == entryName) {
            found = true;
            break;
        }
    }
    if (!found)
        return QString();

    const QString target = folder + QLatin1Char('/') + entryName;
    QFile::remove(target);

    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = entry.readAll();
    entry.close();

    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    if (out.write(bytes) != bytes.size())
        return QString();
    out.close();
    return target;
}

bool KivoParseKcode::parseGcode(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    bool lightOff = false;
    float lightOnPause = 0.0f;
    float lightOffPause = 0.0f;
    float feed = 0.0f;
    float previousHeight = 0.0f;
    float firstMove = -1.0f;
    float secondMove = -1.0f;

    const auto closeBlock = [&]() {
        KivoSliceWoker::LayerInfo layer;
        const float low = std::min(firstMove, secondMove);
        layer.thickness = low - previousHeight;
        layer.cooldown = lightOffPause * 0.001f;
        layer.exposure = lightOnPause * 0.001f;
        layer.speed = static_cast<int>(feed);
        layer.liftHeight = static_cast<int>(std::fabs(firstMove - secondMove));
        layers->append(layer);
        previousHeight = low;
    };

    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        const int nul = raw.indexOf('\0');
        if (nul >= 0)
            raw.truncate(nul);
        // Package lines are taken as plain commands; the encrypted form is decoded by the
        // package format's own line codec.
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        const QString command = QString::fromLatin1(raw);

        if (command.startsWith(QLatin1String("M106 S"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 2)
                lightOff = stripped(parts.at(1), QStringLiteral("S;")).toInt() == 0;
        } else if (command.startsWith(QLatin1String("G4"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 2) {
                const float value = stripped(parts.at(1), QStringLiteral("P;")).toFloat();
                (lightOff ? lightOffPause : lightOnPause) = value;
            }
        } else if (command.startsWith(QLatin1String("G0"))) {
            const QStringList parts = command.split(QLatin1Char(' '));
            if (parts.size() == 3) {
                const float value = stripped(parts.at(1), QStringLiteral("Z")).toFloat();
                (firstMove < 0.0f ? firstMove : secondMove) = value;
                feed = stripped(parts.at(2), QStringLiteral("F;")).toFloat();
            }
        } else if (command.startsWith(QLatin1String("M6054"))) {
            const int first = command.indexOf(QLatin1Char('"'));
            const int last = command.lastIndexOf(QLatin1Char('"'));
            QString name = (first >= 0 && last > first) ? command.mid(first + 1, last - first - 1) : QString();
            name.remove(QStringLiteral(".png"));
            const bool secondMask = name.endsWith(QLatin1String("_f"));
            if (firstMove > 0.0f && secondMove > 0.0f)
                closeBlock();
            if (secondMask && !layers->isEmpty())
                layers->last().exposure += lightOnPause * 0.001f;
            firstMove = -1.0f;
            secondMove = -1.0f;
        }
    }
    if (firstMove > 0.0f && secondMove > 0.0f)
        closeBlock();
    return true;
}
