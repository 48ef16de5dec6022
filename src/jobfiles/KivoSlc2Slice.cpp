/*
 * Reads contour layers one after another and writes each as a binary record or as encrypted G-code
 * lines plus a mask. run() wraps convert(), so a Failure thrown at any depth ends in one clean-up
 * and one signal. convert() settles the printer-dependent choices and opens the output;
 * convertLayers() then works out area, thickness, parameters, time and volume for each layer. The
 * current layer's parameters travel through members, so procConvertNeedSegments() must run before
 * the code that reads them. Totals gathered in the loop are written last, as closing records or by
 * finishPackage().
 */
#include "KivoSlc2Slice.h"
#include "KivoCalcExp.h"
#include "KivoExportSlice.h"
#include "KivoJobPackageOutput.h"
#include "KivoLogCategories.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceSettingModel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <limits>

KivoSlc2Slice::KivoSlc2Slice(QString slcPath, QString outputPath, QString resinName, int resinId)
    : m_inputs(KivoSlcConversionInputs::gather(resinId))
    , m_slcPath(std::move(slcPath))
    , m_outputPath(std::move(outputPath))
    , m_resinName(std::move(resinName))
    , m_resinId(resinId)
{
    // QThread names the started thread after its object name, so this has to be set before
    // start().
    setObjectName(QStringLiteral("KivoSlc2Slice"));
}

// run() works on this object's members, so the destructor blocks until it has returned; otherwise
// they would be destroyed under the running thread. For a thread that was not started wait()
// returns at once.
KivoSlc2Slice::~KivoSlc2Slice()
{
    wait();
}

double KivoSlc2Slice::getSuitableThickness(float z)
{
    float table = 0.0f;
    if (m_samplingTable.isEmpty()) {
        // A file without a sampling table prints at the resin's own layer thickness.
        const ResinSetting& resin = m_inputs.resin;
        table = static_cast<float>(resin.othersPreference.parameter.thickness);
    } else {
        // upperBound() gives the first entry above z, so one step back is the entry that covers z.
        // With entries at 0 and 5, z = 4.9 finds 5 and steps back to 0, while z = 5 finds the end
        // and steps back to 5. At the first entry there is nothing to step back to.
        auto it = m_samplingTable.upperBound(z);
        if (it != m_samplingTable.constBegin())
            --it;
        table = it.value();
    }
    double best = 999999.99;
    double result = table;
    for (const QString& text : m_inputs.thicknesses) {
        const double value = text.toDouble();
        // The table value is a float, so 0.05 arrives as about 0.0500000007. Taking the nearest
        // list entry also replaces it with the exact decimal value, which later goes into the
        // thickness check and the print-time lookup.
        const double distance = std::abs(value - static_cast<double>(table));
        if (distance < best) {
            best = distance;
            result = value;
        }
    }
    return result;
}

// Overwrites the parameters for each layer, which also brings back the markers for automatic
// values that convertLayers() replaced for the layer before. Without that reload, a speed or lift
// height looked up for one layer's area would stick to the following layers.
void KivoSlc2Slice::procConvertNeedSegments(int layerIndex)
{
    const ResinSetting& resin = m_inputs.resin;
    const SliceParameter& p = layerIndex < 3 ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
    m_exposure = p.exposure;
    m_cooldown = static_cast<float>(p.cooldown);
    m_ledPower = p.ledPower;
    m_speed = p.speed;
    m_liftHeight = p.liftHeight;
}

// Builds a new writer on each call from members that convert() fills in. Records written before
// convert() has chosen the printer type would therefore get the default layout.
KivoLayerFileWriter KivoSlc2Slice::layerFileWriter() const
{
    KivoLayerFileWriter::Layout layout;
    layout.formatOne = m_formatOne;
    layout.printerType = m_printerType;
    layout.property = m_property;
    layout.offsetScaleX = m_offsetScaleX;
    layout.offsetScaleY = m_offsetScaleY;
    // The first series scales about the screen centre, the others about the origin.
    if (m_formatOne)
        layout.scaleCentre =
            QPointF(m_property.resolutionX() * m_sliceScale / 2.0, m_property.resolutionY() * m_sliceScale / 2.0);
    // The file's vertices are floats; they are rounded as floats.
    layout.precision = KivoLayerFileWriter::Precision::Single;
    return KivoLayerFileWriter(layout);
}

// No bytes counts as a failure, just like a short write, so a value the layer file writer turns
// down cannot silently drop a record from the job.
bool KivoSlc2Slice::writeRecord(QFile& file, const QByteArray& bytes)
{
    return !bytes.isEmpty() && file.write(bytes) == bytes.size();
}

bool KivoSlc2Slice::WriteVersion(QFile& file, float version)
{
    return writeRecord(file, layerFileWriter().version(version));
}

bool KivoSlc2Slice::SendUVledPower_Vector(QFile& file, int power)
{
    // Cleared first so that convertLayers() can tell the two failures apart: text here means the
    // value was refused, an empty string means the file write failed.
    m_recordError.clear();
    return writeRecord(file, layerFileWriter().ledPower(power, &m_recordError));
}

bool KivoSlc2Slice::SendTime_Vector(QFile& file, int seconds)
{
    return writeRecord(file, layerFileWriter().printTime(seconds));
}

bool KivoSlc2Slice::SendVolume_Vector(QFile& file, int cubicMillimetres)
{
    return writeRecord(file, layerFileWriter().volume(cubicMillimetres));
}

bool KivoSlc2Slice::SendLayoutCount_Vector(QFile& file, int count)
{
    return writeRecord(file, layerFileWriter().layerCount(count));
}

QStringList KivoSlc2Slice::templateLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('|'));
    // A null QString compares equal to an empty one, so this drops the pieces left by doubled or
    // trailing bars: "A||B|" gives "A" and "B".
    lines.removeAll(QString());
    return lines;
}

QStringList KivoSlc2Slice::layerLines(int layerIndex, double thickness, float exposure, float cooldown, int speed,
                                      int liftHeight, double runningHeight, QString* badLine)
{
    QStringList lines;
    for (QString line : templateLines(KivoJobPackageOutput::kLayerGcode)) {
        // Layer numbers in the G-code start at 1, while layerIndex and the mask index start at 0.
        line.replace(QStringLiteral("$LayerNr"), QString::number(layerIndex + 1));
        line.replace(QStringLiteral("$Thickness"), QString::number(thickness, 'f', 3));
        // Exposure and cooldown are written in thousandths without decimals, so 2.5 becomes
        // "2500".
        line.replace(QStringLiteral("$ExposureTime"), QString::number(exposure * 1000.0f, 'f', 0));
        line.replace(QStringLiteral("$CooldownTime"), QString::number(cooldown * 1000.0f, 'f', 0));
        line.replace(QStringLiteral("$LiftSpeed"), QString::number(speed));
        line.replace(QStringLiteral("$LiftHeight"), QString::number(liftHeight));
        line.replace(QStringLiteral("$LedPower"), QString::number(kGcodeLedPower));
        line.replace(QStringLiteral("$SliceZ"), QString::number(runningHeight, 'f', 3));
        bool evaluated = true;
        // Arithmetic comes after all the replacements, because the brackets may hold macros that
        // have to be numbers by then.
        lines << KivoJobPackageOutput::evaluateExpressions(line, &evaluated);
        // Keeps the first failing line, with its macros already replaced; later failures do not
        // overwrite it.
        if (!evaluated && badLine && badLine->isEmpty())
            *badLine = line;
    }
    return lines;
}

void KivoSlc2Slice::run()
{
    m_outputFile.clear();
    try {
        convert();
    } catch (const Failure& failure) {
        removeOutput();
        qWarning().noquote() << "SLC conversion of" << m_slcPath << "failed:" << failure.reason;
        emit fileConvertFail(failure.reason);
    } catch (const std::exception& error) {
        // Nothing may end the conversion thread silently: the row waits for a signal.
        removeOutput();
        const QString reason = tr("The conversion failed: %1").arg(QString::fromLocal8Bit(error.what()));
        qWarning().noquote() << "SLC conversion of" << m_slcPath << "failed:" << reason;
        emit fileConvertFail(reason);
    }
    m_writer.reset();
}

// Closes each file before deleting it, since Windows refuses to remove an open one. It can run at
// any stage of a conversion: the open checks and the empty names skip whatever has not been
// created yet.
void KivoSlc2Slice::removeOutput()
{
    if (m_jobFile.isOpen())
        m_jobFile.close();
    if (!m_package && !m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
    if (m_gcode.isOpen()) {
        // Detaching the stream flushes its buffer into the file, so it must happen while the file
        // is still open.
        m_gcodeStream.setDevice(nullptr);
        m_gcode.close();
    }
    if (!m_folder.isEmpty()) {
        KivoExportSlice::removeExport(m_folder);
        m_folder.clear();
    }
}

void KivoSlc2Slice::convert()
{
    // Step 1: the printer type taken when the conversion was made; every printer-dependent choice
    // below uses it.
    m_printerType = m_inputs.printerType;
    m_package = KivoPrinterTypeMgr::isSeriesMORVOC(m_printerType);
    // The package type is ruled out first, so the later tests can treat package, first series and
    // other series as three separate cases.
    m_formatOne = !m_package && KivoPrinterTypeMgr::isSeriesOne(m_printerType);
    m_outputFile = m_outputPath + (m_package ? QStringLiteral(".kcode") : QStringLiteral(".kstl"));
    m_property = m_inputs.property;
    m_offsetScaleX = KivoSliceSettingModel::searchSliceOffsetScaleX(m_printerType);
    m_offsetScaleY = KivoSliceSettingModel::searchSliceOffsetScaleY(m_printerType);
    m_sliceScale = KivoSliceSettingModel::searchSliceScale(m_printerType);
    // The table and the totals are accumulated in members, so they start from zero here.
    m_samplingTable.clear();
    m_totalPrintTime = 0.0f;
    m_totalVolume = 0.0;

    QFile slc(m_slcPath);
    // The source is opened before any output is created, so an unreadable file leaves nothing to
    // remove. Returning normally instead of throwing keeps run() from sending a second signal, and
    // the cleared path tells outputFile() that there is no result.
    if (!slc.open(QIODevice::ReadOnly)) {
        emit fileOpenFail();
        m_outputFile.clear();
        return;
    }

    if (m_package) {
        const QString keyFile = KivoRSATools::configuredPrivateKeyFile();
        QString reason;
        // The key is checked before the working folder is made, so a missing or unusable key fails
        // without touching the disk.
        if (keyFile.isEmpty())
            throw Failure{KivoJobPackageOutput::missingKeyMessage()};
        if (!m_rsa.loadPrivateKeyFile(keyFile, &reason))
            throw Failure{reason};
        m_writer = std::make_unique<KivoExportSlice>();
        m_writer->setPrinterType(m_printerType);
        m_folder = m_writer->prepareExport(m_outputFile);
        if (m_folder.isEmpty())
            throw Failure{m_writer->lastError()};
        m_gcode.setFileName(m_folder + QStringLiteral("/lcd.gcode"));
        if (!m_gcode.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw Failure{tr("Faile to write file:") + QStringLiteral("%0").arg(m_gcode.fileName())};
        m_gcodeStream.setDevice(&m_gcode);
        m_gcodeStream.setCodec("UTF-8");
        writeGcodeLines(templateLines(KivoJobPackageOutput::kStartGcode));
    } else {
        m_jobFile.setFileName(m_outputFile);
        if (!m_jobFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            emit fileWriteFail();
            m_outputFile.clear();
            return;
        }
    }

    KivoSlcReader reader(&slc);
    if (!reader.readHeader())
        throw Failure{reader.errorString()};
    m_samplingTable = reader.samplingTable();
    // The version record is written just for the second format: for packages and the first series
    // the condition stops before the call.
    if (!m_package && !m_formatOne && !WriteVersion(m_jobFile, 2.0f))
        throw Failure{tr("The job file %1 could not be written.").arg(m_outputFile)};

    convertLayers(reader);
}

void KivoSlc2Slice::convertLayers(KivoSlcReader& reader)
{
    int layerIndex = 0;
    double runningHeight = 0.0;
    KivoSlcReader::Layer layer;
    for (;;) {
        // Reading counts for 90 percent and leaves the rest for finishing: 500 of 1000 bytes gives
        // 45. The size test avoids a division by zero.
        const int progress = reader.size() > 0 ? static_cast<int>(reader.consumed() * 0.9 * 100 / reader.size()) : 0;
        qCDebug(kivoJobFiles) << "=====" << progress;
        emit fileConvertProgress(progress);

        const KivoSlcReader::Status status = reader.readLayer(layer);
        if (status == KivoSlcReader::Status::Error)
            throw Failure{reader.errorString()};
        if (status == KivoSlcReader::Status::End)
            break;
        // A layer without contours takes no layer number and adds no height, so the written layers
        // stay consecutively numbered.
        if (layer.boundaries.isEmpty())
            continue;

        double area = 0.0;
        for (const QPolygonF& polygon : layer.boundaries) {
            // Shoelace formula, with the modulo closing the outline. A 10 by 10 square listed
            // counterclockwise sums to 200 and gives 100. The sign follows the winding, so a 4 by
            // 4 hole listed the other way adds -16 and leaves 84; at a thickness of 0.05 that is a
            // volume of 4.2.
            float sum = 0.0f;
            const int n = polygon.size();
            if (n > 1)
                for (int i = 0; i < n; ++i) {
                    const QPointF& a = polygon[i];
                    const QPointF& b = polygon[(i + 1) % n];
                    sum = static_cast<float>(sum + (a.x() * b.y() - b.x() * a.y()));
                }
            area += sum * 0.5f;
        }
        const double thickness = getSuitableThickness(layer.z);
        m_totalVolume += area * thickness;

        // Must come before the automatic values are resolved below, because it overwrites speed,
        // lift height and cooldown.
        procConvertNeedSegments(layerIndex);
        // The same values a slicing job refuses: a thickness no table has, or a value its field
        // in the job (file or package) cannot hold.
        const QString thicknessProblem = KivoSliceSegmentRules::thicknessError(thickness);
        if (!thicknessProblem.isEmpty())
            throw Failure{thicknessProblem};
        // Layers 0 and 3 are where the resin's two parameter sets begin, so the LED power is
        // recorded just there, ahead of the layer's own record.
        if (!m_package && (layerIndex == 0 || layerIndex == 3) && !SendUVledPower_Vector(m_jobFile, m_ledPower))
            throw Failure{m_recordError.isEmpty() ? tr("The job file %1 could not be written.").arg(m_outputFile)
                                                  : m_recordError};
        const float areaF = static_cast<float>(area);
        // Automatic settings are replaced by values looked up from this layer's area. All three
        // must be settled before the print time, the record and the G-code use them.
        if (KivoSliceSettingModel::isAutoIntParameter(m_speed))
            m_speed = KivoSliceSettingModel::searchMoterSpeed(areaF, m_printerType);
        if (m_liftHeight == -1)
            m_liftHeight = KivoSliceSettingModel::searchLiftHeight(areaF, m_printerType);
        if (static_cast<int>(m_cooldown) == -1)
            m_cooldown = static_cast<float>(KivoSliceSettingModel::searchCooldown(areaF, m_printerType));
        const float motion = static_cast<float>(
            KivoSliceConfigureModel::printTimeOf(m_inputs.printTimes, thickness, m_speed, m_liftHeight));
        m_totalPrintTime += m_exposure + m_cooldown + motion;
        // Raised before the layer is written, because the G-code height is the one after the
        // layer: a first layer of 0.05 gives "0.050".
        runningHeight += thickness;

        if (m_package) {
            QString error;
            // The returned bytes are dropped; the call is made for its error text, so a package
            // refuses the same out-of-range parameters as a layer job file.
            layerFileWriter().parameters(currentLayer(), thickness, &error);
            if (!error.isEmpty())
                throw Failure{error};
            writePackageLayer(layerIndex, thickness, runningHeight, layer.boundaries);
        } else {
            const QByteArray record = layerRecord(layerIndex, thickness, layer.boundaries);
            if (!writeRecord(m_jobFile, record))
                throw Failure{tr("The job file %1 could not be written.").arg(m_outputFile)};
        }
        ++layerIndex;
    }

    if (m_package) {
        finishPackage(layerIndex, runningHeight);
        return;
    }
    // Totals past an int are written as 0 (a float outside int's range has no int).
    const auto whole = [](double value) { return value > -2147483648.0 && value < 2147483647.0 ? int(value) : 0; };
    // The absolute value is needed because the volume carries the sign of the contours' winding.
    // The chain stops at the first record that fails.
    const bool written = SendTime_Vector(m_jobFile, whole(m_totalPrintTime))
        && SendVolume_Vector(m_jobFile, whole(std::abs(m_totalVolume)))
        && SendLayoutCount_Vector(m_jobFile, layerIndex);
    // Closed before the error is read, since buffered data may reach the disk, and fail, only at
    // this point.
    m_jobFile.close();
    if (!written || m_jobFile.error() != QFileDevice::NoError)
        throw Failure{tr("The job file %1 could not be written.").arg(m_outputFile)};
    emit fileConvertProgress(100);
}

// Valid once convertLayers() has resolved the automatic values. The thickness is left out, as the
// writer takes it as a separate argument.
KivoSliceWoker::LayerInfo KivoSlc2Slice::currentLayer() const
{
    // Flicker value and ratio stay 0: a conversion never flickers.
    KivoSliceWoker::LayerInfo layer;
    layer.exposure = m_exposure;
    layer.cooldown = m_cooldown;
    layer.speed = m_speed;
    layer.liftHeight = m_liftHeight;
    layer.pause = m_pause;
    layer.sliceScale = m_sliceScale;
    layer.ledPower = m_ledPower;
    return layer;
}

// Assembles the whole record in memory, so a refused value throws before any byte of the layer
// reaches the file. Layers 0 and 3 open with the full parameters, the others with the 0x1A tag
// alone.
QByteArray KivoSlc2Slice::layerRecord(int layerIndex, double thickness, const QVector<QPolygonF>& boundaries) const
{
    const KivoLayerFileWriter writer = layerFileWriter();
    QString error;
    QByteArray out;
    if (layerIndex == 0 || layerIndex == 3) {
        out = writer.parameters(currentLayer(), thickness, &error);
    } else {
        out = writer.tag(0x1A);
    }
    // Skipped after a parameter error, so the first reason is the one reported.
    if (error.isEmpty())
        out += writer.contours(boundaries, m_sliceScale, &error);
    if (!error.isEmpty())
        throw Failure{error};
    out += writer.tag(m_formatOne ? 0xFE : 0xEE);
    return out;
}

// Each command is encrypted by itself, including its closing semicolon, and takes one line of the
// file. An empty result means the encryption failed, since a command holds at least the semicolon.
void KivoSlc2Slice::writeGcodeLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString command = line + QLatin1Char(';');
        const QString encoded = m_rsa.rsa_pri_encrypt_base64(command);
        if (encoded.isEmpty())
            throw Failure{tr("The G-code command \"%1\" cannot be encoded.").arg(command)};
        m_gcodeStream << encoded << '\n';
        if (m_gcodeStream.status() != QTextStream::Ok)
            throw Failure{tr("Faile to write file:") + QStringLiteral("%0").arg(m_gcode.fileName())};
    }
}

void KivoSlc2Slice::writePackageLayer(int layerIndex, double thickness, double runningHeight,
                                      const QVector<QPolygonF>& boundaries)
{
    QString badLine;
    // All lines are expanded before the first is written, so a bad expression adds no part of this
    // layer to the G-code.
    const QStringList lines =
        layerLines(layerIndex, thickness, m_exposure, m_cooldown, m_speed, m_liftHeight, runningHeight, &badLine);
    if (!badLine.isEmpty())
        throw Failure{KivoJobPackageOutput::badExpressionMessage(layerIndex, badLine)};
    writeGcodeLines(lines);

    KivoSliceWoker::LayerInfo info;
    info.thickness = static_cast<float>(thickness);
    info.cooldown = m_cooldown;
    info.exposure = m_exposure;
    info.speed = m_speed;
    info.liftHeight = m_liftHeight;
    // Overwritten by each layer, so that finishPackage() finds the last one here for the job
    // description.
    m_lastLayer = info;

    // Millimetres about the plate centre to mask pixels, at slice scale 1.
    const float p = m_property.pixelSize();
    // The pixel size is in micrometres. With 75 and 2560 pixels the plate is 192 mm wide, half is
    // 96 and the scale 13.333 pixels per mm: x = -96 lands on pixel 0, x = 0 on 1280 and x = 96 on
    // 2560.
    const double halfWidth =
        static_cast<double>(static_cast<float>(p * static_cast<float>(m_property.resolutionX()) * 0.001f)) / 2.0;
    const double halfHeight =
        static_cast<double>(static_cast<float>(p * static_cast<float>(m_property.resolutionY()) * 0.001f)) / 2.0;
    const double scale = 1000.0 / static_cast<double>(p);
    QVector<QPolygonF> pixels;
    pixels.reserve(boundaries.size());
    for (const QPolygonF& polygon : boundaries) {
        QPolygonF mapped(polygon.size());
        for (int i = 0; i < polygon.size(); ++i)
            mapped[i] = QPointF((polygon[i].x() + halfWidth) * scale, (polygon[i].y() + halfHeight) * scale);
        pixels.append(mapped);
    }
    if (!m_writer->saveImage(m_folder, pixels, info, layerIndex, m_property.resolutionX(), m_property.resolutionY()))
        throw Failure{m_writer->lastError()};
}

void KivoSlc2Slice::finishPackage(int layerCount, double runningHeight)
{
    writeGcodeLines(templateLines(KivoJobPackageOutput::kEndGcode));
    // Flushed, detached and closed before packing, so that lcd.gcode is complete on disk when
    // packageSlice() is given its name. The error check after close() also catches a failed last
    // write.
    m_gcodeStream.flush();
    m_gcodeStream.setDevice(nullptr);
    m_gcode.close();
    if (m_gcode.error() != QFileDevice::NoError)
        throw Failure{tr("Faile to write file:") + QStringLiteral("%0").arg(m_gcode.fileName())};

    KivoSliceWoker::SliceTaskInfo task;
    // The job is named by the SLC file's name; its folder stays on this machine.
    task.filePath = QFileInfo(m_slcPath).fileName();
    task.printTime = static_cast<int>(m_totalPrintTime);
    // Cubic millimetres to cubic centimetres: 4200 becomes 4.2.
    task.volume = static_cast<float>(m_totalVolume / 1000.0);
    task.layerCount = layerCount;
    task.modelHeight = static_cast<float>(runningHeight);
    if (layerCount == 0) {
        // No layer to describe: the job description carries the first layers' resin values.
        procConvertNeedSegments(0);
        m_lastLayer = KivoSliceWoker::LayerInfo();
        m_lastLayer.thickness = static_cast<float>(getSuitableThickness(0.0f));
        m_lastLayer.exposure = m_exposure;
        m_lastLayer.cooldown = m_cooldown;
        m_lastLayer.speed = m_speed;
        m_lastLayer.liftHeight = m_liftHeight;
    }
    const QString taskPath = m_folder + QStringLiteral("/task.xml");
    if (!m_writer->saveSliceInfo(taskPath, m_property, task, m_lastLayer, 1.1f, 0.0f, QStringLiteral("USD"),
                                 KivoJobPackageOutput::kStartGcode, KivoJobPackageOutput::kLayerGcode,
                                 KivoJobPackageOutput::kEndGcode)) {
        emit fileConvertProgress(100);
        throw Failure{m_writer->lastError()};
    }
    emit fileConvertProgress(92);
    // The result is kept so that progress reaches 100 before a failure is thrown.
    const bool packed = m_writer->packageSlice(m_outputFile, taskPath, m_gcode.fileName(), m_folder, nullptr);
    emit fileConvertProgress(100);
    if (!packed)
        throw Failure{m_writer->lastError()};
    // On success the working folder is removed here; after a failure m_folder is still set and
    // removeOutput() does it. Clearing the name marks the folder as gone.
    KivoExportSlice::removeExport(m_folder);
    m_folder.clear();
}
