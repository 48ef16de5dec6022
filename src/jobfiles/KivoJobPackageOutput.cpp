/*
 * Writes a print job as a package in three stages that share one export folder. prepare loads the
 * job key, makes the folder, opens the G-code file and sets the millimetre-to-pixel matrix.
 * addLayer then writes a layer's encrypted G-code at once but only keeps its contours, mapped to
 * pixels. finish renders the masks from those contours, ends the G-code, waits for the preview
 * picture, and has the writer produce task.xml and the package. Layers must be added in order
 * between the other two calls, and discard undoes whatever stage was reached.
 */
#include "KivoJobPackageOutput.h"
#include "KivoCalcExp.h"
#include "KivoExportSlice.h"
#include "KivoSliceProgress.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QThread>
#include <QVector3D>

namespace {

// No macro name is the beginning of another, so the order of replacement does not matter; a new
// name must keep to that.
const QString kLayerNr = QStringLiteral("$LayerNr");
const QString kThickness = QStringLiteral("$Thickness");
const QString kExposureTime = QStringLiteral("$ExposureTime");
const QString kCooldownTime = QStringLiteral("$CooldownTime");
const QString kLiftSpeed = QStringLiteral("$LiftSpeed");
const QString kLiftHeight = QStringLiteral("$LiftHeight");
const QString kLedPower = QStringLiteral("$LedPower");
const QString kSliceZ = QStringLiteral("$SliceZ");
// The printers run the light at this power whatever the segment asks; the segment's value goes
// only into the layer record.
const QString kLedPowerValue = QStringLiteral("300");

// Fixed values that finish hands to saveSliceInfo, the price together with the currency USD;
// neither comes from the segments or the printer property.
const float kResinDensity = 1.1f;
const float kResinPrice = 0.0f;

void replaceMacro(QString& line, const QString& macro, const QString& value)
{
    if (line.contains(macro))
        line.replace(macro, value);
}

// The templates end in "|", so the last element is an empty string: "a|b|" gives "a", "b" and "".
// writeLine skips it, so callers need not remove it.
QStringList templateLines(const QString& text)
{
    return text.split(QLatin1Char('|'));
}

// The exposure parts of a flicker layer in milliseconds, in single precision.
struct ExposureParts
{
    float plain;
    float secondImage;
    float flickerImage;
};

// The two images of a flicker layer share the plain exposure in the proportion flickerRatio to 1.
// With an exposure of 8 s and a ratio of 3, part is 2 s, the flicker image gets 6000 ms and the
// second image 2000 ms, together the plain 8000 ms.
ExposureParts exposureParts(const SliceSegment& segment)
{
    ExposureParts parts;
    parts.plain = segment.exposure * 1000.0f;
    const float part = segment.exposure / (segment.flickerRatio + 1.0f);
    parts.secondImage = part * 1000.0f;
    parts.flickerImage = part * segment.flickerRatio * 1000.0f;
    return parts;
}

} // namespace

// G90 selects absolute positions, which the layer template relies on: its Z values are heights,
// not steps.
const QString KivoJobPackageOutput::kStartGcode = QStringLiteral("G21|G90|M106 S0|G28 Z0|");
// The mask is chosen while the light is off, the plate lifts above the layer's height and comes
// back to it, and the light goes on only after the cooldown pause. The braces are resolved by
// evaluateExpressions once the macros hold numbers.
const QString KivoJobPackageOutput::kLayerGcode =
    QStringLiteral("M6054 \"$LayerNr.png\"|G0 Z{$LiftHeight+$SliceZ} F$LiftSpeed|G0 Z$SliceZ F$LiftSpeed|"
                   "G4 P$CooldownTime|M106 S$LedPower|G4 P$ExposureTime|M106 S0|");
// Follows the layer template's lines for a flicker layer. It has no G0 moves, so the second image
// is exposed at the height the first one left.
const QString KivoJobPackageOutput::kFlickerGcode =
    QStringLiteral("M6054 \"$LayerNr.png\"|M106 S$LedPower|G4 P$ExposureTime|M106 S0|");
const QString KivoJobPackageOutput::kEndGcode = QStringLiteral("M106 S0|G1 Z500 F10|M18|");

KivoJobPackageOutput::KivoJobPackageOutput() = default;

// After a successful finish the folder, writer and packing flag are already cleared, so this
// leaves the finished package in place; in an unfinished job it removes the export folder.
KivoJobPackageOutput::~KivoJobPackageOutput()
{
    discard();
}

std::unique_ptr<IKivoJobPackageOutput> KivoJobPackageOutput::create()
{
    return std::make_unique<KivoJobPackageOutput>();
}

QString KivoJobPackageOutput::missingKeyMessage()
{
    return QCoreApplication::translate(
               "KivoJobPackageOutput",
               "No job key is configured. In the settings file %1, set Slice/JobPrivateKeyFile to the full path "
               "of a file that holds the printer's %2-bit RSA private key as PEM text (PKCS#8 or PKCS#1), then "
               "slice again.")
        .arg(QDir::toNativeSeparators(QSettings().fileName()))
        .arg(KivoRSATools::kKeyBits);
}

QString KivoJobPackageOutput::configuredKeyFile()
{
    return KivoRSATools::configuredPrivateKeyFile();
}

// The key is loaded before the writer makes a folder, so a missing or unreadable key leaves
// nothing on disk. It must also come before the start lines, which are already encrypted with it.
bool KivoJobPackageOutput::prepare(const QString& packagePath, const QString& printerType,
                                   const KivoPrinterProperty& property, const QString& keyFile, QString* error)
{
    QString reason;
    if (keyFile.isEmpty()) {
        *error = missingKeyMessage();
        return false;
    }
    if (!m_rsa.loadPrivateKeyFile(keyFile, &reason)) {
        *error = reason;
        return false;
    }

    m_packagePath = packagePath;
    m_property = property;
    m_writer = std::make_unique<KivoExportSlice>();
    m_writer->setPrinterType(printerType);
    m_folder = m_writer->prepareExport(packagePath);
    if (m_folder.isEmpty()) {
        *error = m_writer->lastError();
        return false;
    }

    m_gcode.setFileName(m_folder + QStringLiteral("/lcd.gcode"));
    if (!m_gcode.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = QCoreApplication::translate("KivoJobPackageOutput", "Faile to write file:") + m_gcode.fileName();
        discard();
        return false;
    }
    m_stream.setDevice(&m_gcode);
    m_stream.setCodec("UTF-8");
    if (!writeLines(kStartGcode, error)) {
        discard();
        return false;
    }

    // Millimetres with the plate centre at the origin to mask pixels from the top-left corner.
    const QVector3D area = property.computeBuildArea();
    // The pixel size is in micrometres, so 50 gives 20 pixels per millimetre. QTransform applies
    // the later translate to a point first: on a 192 x 120 mm plate the centre (0, 0) moves to
    // (96, 60) and scales to pixel (1920, 1200), while (-96, -60) lands on (0, 0).
    const double scale = 1000.0 / property.pixelSize();
    m_pixelMatrix = QTransform::fromScale(scale, scale);
    m_pixelMatrix.translate(area.x() / 2.0, area.y() / 2.0);
    m_pixelPolygons.clear();
    return true;
}

// Depends on the folder made by prepare, and finish and discard clear that folder, so the path is
// meaningful only in between.
QString KivoJobPackageOutput::previewImagePath() const
{
    return m_folder + QStringLiteral("/preview.png");
}

QString KivoJobPackageOutput::evaluateExpressions(QString line, bool* ok)
{
    if (ok)
        *ok = true;
    for (;;) {
        const int open = line.indexOf(QLatin1Char('{'));
        const int close = line.indexOf(QLatin1Char('}'));
        if (open < 0 || close < 0)
            break;
        const QString text = line.mid(open + 1, close - open - 1);
        const QString expression = text + QLatin1Char('=');
        // "{1+2}" makes the four characters "1+2=" and stays in the line with its braces, as do
        // the groups after it; ok is not changed by this.
        if (expression.size() < 5)
            break;
        bool evaluated = true;
        // The temporary Latin-1 bytes live until the end of this statement, long enough for the
        // call.
        const double value = KivoCalcExp::calcExp(expression.toLatin1().constData(), &evaluated);
        if (!evaluated && ok)
            *ok = false;
        // Replaces all groups with this same text together. The number brings in no braces, so the
        // next round finds the next group.
        line.replace(QLatin1Char('{') + text + QLatin1Char('}'), QString::number(value, 'f', 3));
    }
    return line;
}

QString KivoJobPackageOutput::badExpressionMessage(int index, const QString& line)
{
    return QCoreApplication::translate("KivoJobPackageOutput",
                                       "Layer %1: the G-code line \"%2\" holds arithmetic that gives no number.")
        .arg(index + 1)
        .arg(line);
}

// Macros are replaced before the arithmetic, so the braces hold only numbers. With a lift height
// of 5, a slice height of 0.1 and a speed of 60, "G0 Z{$LiftHeight+$SliceZ} F$LiftSpeed" becomes
// "G0 Z{5+0.100} F60" and then "G0 Z5.100 F60". Thickness and exposure come from the segment;
// cooldown, speed, lift height and plane height come from the layer record.
QStringList KivoJobPackageOutput::layerLines(int index, const KivoSliceWoker::LayerInfo& layer,
                                             const SliceSegment& segment, double startHeight, QString* badLine)
{
    const ExposureParts parts = exposureParts(segment);
    // A flicker layer shows its "_f" mask first, so index 0 gives "1_f" here, and the exposure
    // below is the flicker part instead of the plain one.
    const QString layerNr = QString::number(index + 1) + (segment.flicker ? QStringLiteral("_f") : QString());
    const QString thickness = QString::number(segment.thickness, 'f', 3);
    const QString exposure = QString::number(segment.flicker ? parts.flickerImage : parts.plain, 'f', 0);
    const QString cooldown = QString::number(layer.cooldown * 1000.0f, 'f', 0);
    const QString speed = QString::number(layer.speed);
    const QString liftHeight = QString::number(layer.liftHeight);
    const QString sliceZ = QString::number(startHeight + layer.planeHeight, 'f', 3);
    QStringList lines;
    for (QString line : templateLines(kLayerGcode)) {
        replaceMacro(line, kLayerNr, layerNr);
        replaceMacro(line, kThickness, thickness);
        replaceMacro(line, kExposureTime, exposure);
        replaceMacro(line, kCooldownTime, cooldown);
        replaceMacro(line, kLiftSpeed, speed);
        replaceMacro(line, kLiftHeight, liftHeight);
        replaceMacro(line, kLedPower, kLedPowerValue);
        replaceMacro(line, kSliceZ, sliceZ);
        bool evaluated = true;
        lines << evaluateExpressions(line, &evaluated);
        // evaluateExpressions works on a copy, so line still shows the failing arithmetic for the
        // message. Only the first bad line is kept, which requires badLine to be empty on entry.
        if (!evaluated && badLine && badLine->isEmpty())
            *badLine = line;
    }
    return lines;
}

// The second image is the full layer mask, hence the number without "_f" and the remaining share
// of the exposure. The template has no braces, so nothing is evaluated.
QStringList KivoJobPackageOutput::flickerLines(int index, const SliceSegment& segment)
{
    const ExposureParts parts = exposureParts(segment);
    QStringList lines;
    for (QString line : templateLines(kFlickerGcode)) {
        replaceMacro(line, kLayerNr, QString::number(index + 1));
        replaceMacro(line, kExposureTime, QString::number(parts.secondImage, 'f', 0));
        replaceMacro(line, kLedPower, kLedPowerValue);
        lines << line;
    }
    return lines;
}

bool KivoJobPackageOutput::writeLine(const QString& line, QString* error)
{
    if (line.isEmpty())
        return true;
    // The semicolon is added before encryption, so it counts towards the length limit.
    const QString command = line + QLatin1Char(';');
    const QString encoded = m_rsa.rsa_pri_encrypt_base64(command);
    if (encoded.isEmpty()) {
        // An empty line would silently drop a command the printer needs.
        *error = QCoreApplication::translate("KivoJobPackageOutput",
                                             "The G-code command \"%1\" cannot be encoded: it is longer than %2 bytes.")
                     .arg(command)
                     .arg(KivoRSATools::kMaxLineBytes);
        return false;
    }
    m_stream << encoded << '\n';
    // The stream buffers its text, so a full disk may not show here yet; finish checks the file
    // again after closing it.
    if (m_stream.status() != QTextStream::Ok) {
        *error = QCoreApplication::translate("KivoJobPackageOutput", "Faile to write file:") + m_gcode.fileName();
        return false;
    }
    return true;
}

// Stops at the first line that fails and leaves the cleanup to the caller.
bool KivoJobPackageOutput::writeLines(const QString& lines, QString* error)
{
    for (const QString& line : templateLines(lines))
        if (!writeLine(line, error))
            return false;
    return true;
}

// index must equal the number of layers added before: the G-code names the mask by index + 1,
// while the contours are kept by their position in the list. A failure discards the whole job, not
// just this layer.
bool KivoJobPackageOutput::addLayer(int index, const QVector<QPolygonF>& contours,
                                    const KivoSliceWoker::LayerInfo& layer, const SliceSegment& segment,
                                    double startHeight, QString* error)
{
    QVector<QPolygonF> mapped;
    mapped.reserve(contours.size());
    for (const QPolygonF& polygon : contours)
        mapped.append(m_pixelMatrix.map(polygon));
    m_pixelPolygons.append(mapped);

    QString badLine;
    const QStringList lines = layerLines(index, layer, segment, startHeight, &badLine);
    // Checked before the first line is written, because a failed group would otherwise send the
    // printer a 0 as its height.
    if (!badLine.isEmpty()) {
        *error = badExpressionMessage(index, badLine);
        discard();
        return false;
    }
    for (const QString& line : lines)
        if (!writeLine(line, error)) {
            discard();
            return false;
        }
    if (segment.flicker)
        for (const QString& line : flickerLines(index, segment))
            if (!writeLine(line, error)) {
                discard();
                return false;
            }
    return true;
}

// Blocks the calling thread, so it must not run on the GUI thread, which has to store the picture
// meanwhile. The file is tested before the clock, so a picture that is already there costs no
// wait.
bool KivoJobPackageOutput::waitForPreview() const
{
    // The 3D view stores the picture on the GUI thread after a queued request; a file that does
    // not load yet is still being written.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (QFileInfo::exists(previewImagePath()) && !QImage(previewImagePath()).isNull())
            return true;
        if (timer.elapsed() >= kPreviewWaitMs)
            return false;
        QThread::msleep(20);
    }
}

bool KivoJobPackageOutput::finish(const KivoSliceWoker::SliceTaskInfo& task, const QVector<SliceSegment>& segments,
                                  KivoSliceProgress* handler, const std::atomic<bool>& cancel, QString* error)
{
    // Also catches a call after a discard or an earlier successful finish, since both clear the
    // folder.
    if (!m_writer || m_folder.isEmpty()) {
        *error = QCoreApplication::translate("KivoJobPackageOutput", "The job package was not prepared.");
        return false;
    }
    // The reason is stored first because it may come from the writer, which discard destroys.
    const auto failed = [&](const QString& reason) {
        *error = reason;
        discard();
        return false;
    };
    if (handler) {
        handler->setPrefix(QCoreApplication::translate("KivoJobPackageOutput", "Exporting Slice: "));
        handler->setStep(1);
        handler->setStepCount(1);
    }
    m_writer->saveImages(m_folder, task, m_pixelPolygons, m_property.resolutionX(), m_property.resolutionY(), handler);
    // Checked once a second for a cancel; the wait ends as soon as the last image thread is done.
    while (!m_writer->waitForImages(1000)) {
        if (cancel.load()) {
            m_writer->cancelImages();
            // Waits without a limit: a worker stops only before its next layer, and the folder
            // must not be removed while one is still writing a mask.
            while (!m_writer->waitForImages(1000)) {
            }
            return failed(QCoreApplication::translate("KivoJobPackageOutput", "The job was cancelled."));
        }
    }
    // Catches a cancel that arrived while the last masks were finishing. The flag is not read
    // again after this, so a later cancel does not stop the packing.
    if (cancel.load())
        return failed(QCoreApplication::translate("KivoJobPackageOutput", "The job was cancelled."));
    // The image workers go on after a mask they cannot write, so success shows only in this count;
    // without the check the G-code could name a mask that is not in the package.
    if (const int bad = m_writer->failedImageCount())
        return failed(
            QCoreApplication::translate("KivoJobPackageOutput", "%1 layer images could not be written into %2.")
                .arg(bad)
                .arg(m_folder));
    m_pixelPolygons.clear();

    if (!writeLines(kEndGcode, error))
        return failed(*error);
    // The buffered text must reach the file before it is closed, and the file must be complete
    // before packageSlice takes it. The error is read after close because the last write may fail
    // only there.
    m_stream.flush();
    m_gcode.close();
    if (m_gcode.error() != QFileDevice::NoError)
        return failed(QCoreApplication::translate("KivoJobPackageOutput", "Faile to write file:") + m_gcode.fileName());

    // A missing picture is only logged, and the job goes on.
    if (!waitForPreview())
        qWarning() << "job package: no preview picture at" << previewImagePath();

    const QString taskPath = m_folder + QStringLiteral("/task.xml");
    if (!m_writer->saveSliceInfo(taskPath, task, m_property, segments, kResinDensity, kResinPrice,
                                 QStringLiteral("USD"), kStartGcode, kLayerGcode, kEndGcode, handler))
        return failed(m_writer->lastError());
    // Set just before the package is written, so that discard deletes the file at the package path
    // only when this job may have started it; an earlier failure leaves a file already there
    // alone.
    m_packing = true;
    if (!m_writer->packageSlice(m_packagePath, taskPath, m_gcode.fileName(), m_folder, handler))
        return failed(m_writer->lastError());
    // Cleared before anything else, or the discard in the destructor would delete the finished
    // package.
    m_packing = false;
    KivoExportSlice::removeExport(m_folder);
    m_folder.clear();
    m_writer.reset();
    return true;
}

// Can be called at any stage and more than once, since each step checks its own state and resets
// it. The image threads end first, then the G-code file is closed, and only then is the folder
// removed, so nothing is still writing into it.
void KivoJobPackageOutput::discard()
{
    if (m_writer) {
        m_writer->cancelImages();
        m_writer.reset(); // waits for the image threads
    }
    if (m_gcode.isOpen()) {
        // Detached while the file is still open, because setDevice flushes pending text to the old
        // device.
        m_stream.setDevice(nullptr);
        m_gcode.close();
    }
    if (!m_folder.isEmpty()) {
        KivoExportSlice::removeExport(m_folder);
        m_folder.clear();
    }
    if (m_packing) {
        QFile::remove(m_packagePath);
        m_packing = false;
    }
    m_pixelPolygons.clear();
}
