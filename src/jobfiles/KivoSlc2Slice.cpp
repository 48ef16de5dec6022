#include "KivoSlc2Slice.h"
#include "KivoCalcExp.h"
#include "KivoExportSlice.h"
#include "KivoJobPackageOutput.h"
#include "KivoLogCategories.h"
#include "KivoMessageBox.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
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

namespace {

void appendInt16(QByteArray& out, int value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

void appendInt32(QByteArray& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    out.append(static_cast<char>((u >> 24) & 0xFF));
    out.append(static_cast<char>((u >> 16) & 0xFF));
    out.append(static_cast<char>((u >> 8) & 0xFF));
    out.append(static_cast<char>(u & 0xFF));
}

// A point word of the first format must not read as a record tag.
int avoidTagWord(int value)
{
    const auto word = static_cast<std::uint16_t>(value);
    if (word == 0x1AFF || word == 0x1BFF || word == 0xFEFF || word == 0xFFFF)
        return value + 1;
    return value;
}

// Converting a float outside int's range is undefined; an SLC file may hold any coordinate.
bool fitsInt(double value)
{
    return value > -2147483648.0 && value < 2147483647.0;
}

} // namespace

KivoSlc2Slice::KivoSlc2Slice(QString slcPath, QString outputPath, QString resinName, int resinId)
    : m_configModel(Singleton<KivoSliceSettingManager>::getInstance()->getSliceConfigModel())
    , m_settingModel(Singleton<KivoSliceSettingManager>::getInstance()->getSliceSettingModel())
    , m_slcPath(std::move(slcPath))
    , m_outputPath(std::move(outputPath))
    , m_resinName(std::move(resinName))
    , m_resinId(resinId)
{
    setObjectName(QStringLiteral("KivoSlc2Slice"));
}

KivoSlc2Slice::~KivoSlc2Slice()
{
    wait();
}

double KivoSlc2Slice::getSuitableThickness(float z)
{
    float table = 0.0f;
    if (m_samplingTable.isEmpty()) {
        // A file without a sampling table prints at the resin's own layer thickness.
        const ResinSetting resin = m_configModel->getResinSetting(m_resinId);
        table = static_cast<float>(resin.othersPreference.parameter.thickness);
    } else {
        auto it = m_samplingTable.upperBound(z);
        if (it != m_samplingTable.constBegin())
            --it;
        table = it.value();
    }
    double best = 999999.99;
    double result = table;
    for (const QString& text : m_configModel->getThicknessList(m_resinId)) {
        const double value = text.toDouble();
        const double distance = std::abs(value - static_cast<double>(table));
        if (distance < best) {
            best = distance;
            result = value;
        }
    }
    return result;
}

void KivoSlc2Slice::procConvertNeedSegments(int layerIndex)
{
    const ResinSetting resin = m_configModel->getResinSetting(m_resinId);
    const SliceParameter& p = layerIndex < 3 ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
    m_exposure = p.exposure;
    m_cooldown = static_cast<float>(p.cooldown);
    m_ledPower = p.ledPower;
    m_speed = p.speed;
    m_liftHeight = p.liftHeight;
}

QByteArray KivoSlc2Slice::tag(unsigned char value) const
{
    QByteArray out;
    out.append(static_cast<char>(value));
    out.append(m_formatOne ? 1 : 3, static_cast<char>(0xFF));
    return out;
}

bool KivoSlc2Slice::writeRecord(QFile& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

bool KivoSlc2Slice::WriteVersion(QFile& file, float version)
{
    QByteArray out = tag(0x0B);
    if (m_formatOne)
        appendInt16(out, static_cast<int>(version * 10.0f));
    else
        appendInt32(out, static_cast<std::int32_t>(version * 10.0f));
    return writeRecord(file, out);
}

bool KivoSlc2Slice::SendUVledPower_Vector(QFile& file, int power)
{
    QByteArray out = tag(0x0A);
    if (m_formatOne)
        appendInt16(out, power);
    else
        appendInt32(out, power);
    return writeRecord(file, out);
}

bool KivoSlc2Slice::SendTime_Vector(QFile& file, int seconds)
{
    QByteArray out = tag(0x2A);
    appendInt32(out, seconds);
    return writeRecord(file, out);
}

bool KivoSlc2Slice::SendVolume_Vector(QFile& file, int cubicMillimetres)
{
    QByteArray out = tag(0x2B);
    appendInt32(out, cubicMillimetres);
    return writeRecord(file, out);
}

bool KivoSlc2Slice::SendLayoutCount_Vector(QFile& file, int count)
{
    QByteArray out = tag(0x2C);
    appendInt32(out, count);
    return writeRecord(file, out);
}

QStringList KivoSlc2Slice::templateLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('|'));
    lines.removeAll(QString());
    return lines;
}

QStringList KivoSlc2Slice::layerLines(int layerIndex, double thickness, float exposure, float cooldown, int speed,
                                      int liftHeight, double runningHeight)
{
    QStringList lines;
    for (QString line : templateLines(KivoJobPackageOutput::kLayerGcode)) {
        line.replace(QStringLiteral("$LayerNr"), QString::number(layerIndex + 1));
        line.replace(QStringLiteral("$Thickness"), QString::number(thickness, 'f', 3));
        line.replace(QStringLiteral("$ExposureTime"), QString::number(exposure * 1000.0f, 'f', 0));
        line.replace(QStringLiteral("$CooldownTime"), QString::number(cooldown * 1000.0f, 'f', 0));
        line.replace(QStringLiteral("$LiftSpeed"), QString::number(speed));
        line.replace(QStringLiteral("$LiftHeight"), QString::number(liftHeight));
        line.replace(QStringLiteral("$LedPower"), QString::number(kGcodeLedPower));
        line.replace(QStringLiteral("$SliceZ"), QString::number(runningHeight, 'f', 3));
        lines << KivoJobPackageOutput::evaluateExpressions(line);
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
        if (!failure.reason.isEmpty()) {
            qWarning().noquote() << "SLC conversion of" << m_slcPath << "failed:" << failure.reason;
            emit fileConvertFail(failure.reason);
        }
    }
    m_writer.reset();
}

void KivoSlc2Slice::removeOutput()
{
    if (m_jobFile.isOpen())
        m_jobFile.close();
    if (!m_package && !m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
    if (m_gcode.isOpen()) {
        m_gcodeStream.setDevice(nullptr);
        m_gcode.close();
    }
    if (!m_folder.isEmpty()) {
        KivoExportSlice::removeExport(m_folder);
        m_folder.clear();
    }
}

void KivoSlc2Slice::showWarning(const QString& title, const QString& text) const
{
    qWarning().noquote() << title << text;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // The conversion thread does not wait for the box.
    QMetaObject::invokeMethod(
        app, [title, text] { KivoMessageBox::warning(nullptr, QPoint(), title, text, tr("OK"), nullptr); },
        Qt::QueuedConnection);
}

void KivoSlc2Slice::convert()
{
    // Step 1: the printer type is read once; every printer-dependent choice below uses it.
    m_printerType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    m_package = KivoPrinterTypeMgr::isSeriesMORVOC(m_printerType);
    m_formatOne = !m_package && KivoPrinterTypeMgr::isSeriesOne(m_printerType);
    m_outputFile = m_outputPath + (m_package ? QStringLiteral(".kcode") : QStringLiteral(".kstl"));
    m_property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(m_printerType);
    m_offsetScaleX = m_settingModel->searchSliceOffsetScaleX(m_printerType);
    m_offsetScaleY = m_settingModel->searchSliceOffsetScaleY(m_printerType);
    m_sliceScale = m_settingModel->searchSliceScale(m_printerType);
    m_samplingTable.clear();
    m_totalPrintTime = 0.0f;
    m_totalVolume = 0.0;

    QFile slc(m_slcPath);
    if (!slc.open(QIODevice::ReadOnly)) {
        emit fileOpenFail();
        m_outputFile.clear();
        return;
    }

    if (m_package) {
        const QString keyFile = KivoRSATools::configuredPrivateKeyFile();
        QString reason;
        if (keyFile.isEmpty())
            throw Failure{tr("No job key is configured: job packages need the private key file named by the "
                             "setting Slice/JobPrivateKeyFile.")};
        if (!m_rsa.loadPrivateKeyFile(keyFile, &reason))
            throw Failure{reason};
        m_writer = std::make_unique<KivoExportSlice>();
        m_writer->setPrinterType(m_printerType);
        m_folder = m_writer->prepareExport(m_outputFile);
        if (m_folder.isEmpty()) {
            showWarning(tr("Error"), m_writer->lastError());
            throw Failure{};
        }
        m_gcode.setFileName(m_folder + QStringLiteral("/lcd.gcode"));
        if (!m_gcode.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            showWarning(tr("Warning"), tr("Faile to write file:") + QStringLiteral("%0").arg(m_gcode.fileName()));
            throw Failure{};
        }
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
        const int progress = reader.size() > 0 ? static_cast<int>(reader.consumed() * 0.9 * 100 / reader.size()) : 0;
        qCDebug(kivoJobFiles) << "=====" << progress;
        emit fileConvertProgress(progress);

        const KivoSlcReader::Status status = reader.readLayer(layer);
        if (status == KivoSlcReader::Status::Error)
            throw Failure{reader.errorString()};
        if (status == KivoSlcReader::Status::End)
            break;
        if (layer.boundaries.isEmpty())
            continue;

        double area = 0.0;
        for (const QPolygonF& polygon : layer.boundaries) {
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

        procConvertNeedSegments(layerIndex);
        if (!m_package && (layerIndex == 0 || layerIndex == 3) && !SendUVledPower_Vector(m_jobFile, m_ledPower))
            throw Failure{tr("The job file %1 could not be written.").arg(m_outputFile)};
        const float areaF = static_cast<float>(area);
        if (KivoSliceSettingModel::isAutoIntParameter(m_speed))
            m_speed = m_settingModel->searchMoterSpeed(areaF, m_printerType);
        if (m_liftHeight == -1)
            m_liftHeight = m_settingModel->searchLiftHeight(areaF, m_printerType);
        if (static_cast<int>(m_cooldown) == -1)
            m_cooldown = static_cast<float>(m_settingModel->searchCooldown(areaF, m_printerType));
        const float motion =
            static_cast<float>(m_configModel->searchPrintTime(m_printerType, thickness, m_speed, m_liftHeight));
        m_totalPrintTime += m_exposure + m_cooldown + motion;
        runningHeight += thickness;

        if (m_package) {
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
    const bool written = SendTime_Vector(m_jobFile, static_cast<int>(m_totalPrintTime))
        && SendVolume_Vector(m_jobFile, static_cast<int>(std::abs(m_totalVolume)))
        && SendLayoutCount_Vector(m_jobFile, layerIndex);
    m_jobFile.close();
    if (!written || m_jobFile.error() != QFileDevice::NoError)
        throw Failure{tr("The job file %1 could not be written.").arg(m_outputFile)};
    emit fileConvertProgress(100);
}

void KivoSlc2Slice::appendParameterBlock(QByteArray& out, double thickness) const
{
    // One-byte fields are refused rather than wrapped: an exposure of 25.6 s would otherwise
    // print as 0.
    auto byteField = [&](const QString& name, int value) {
        if (value < 0 || value > 255)
            throw Failure{tr("The %1 of the chosen resin does not fit the job file (stored as %2, allowed 0 to 255).")
                              .arg(name)
                              .arg(value)};
        out.append(static_cast<char>(value));
    };
    byteField(tr("exposure"), static_cast<int>(m_exposure * 10.0f));
    byteField(tr("cooldown"), static_cast<int>(m_cooldown * 10.0f));
    const float micrometres = static_cast<float>(thickness) * 1000.0f;
    const int value = m_formatOne ? m_settingModel->searchThickness(thickness, m_printerType)
                                  : (fitsInt(micrometres) ? static_cast<int>(micrometres) : -1);
    if (value < 0 || value > 0xFFFF)
        throw Failure{tr("The layer thickness %1 mm does not fit the job file.").arg(thickness)};
    appendInt16(out, value);
    byteField(tr("motor speed"), m_speed);
    byteField(tr("lift height"), m_liftHeight * 10);
    out.append(static_cast<char>(m_pause ? 1 : 0));
    byteField(tr("slice scale"), m_sliceScale);
    out.append(static_cast<char>(0)); // flicker value
    out.append(static_cast<char>(0)); // flicker ratio
    if (!m_formatOne)
        out.append(2, '\0');
}

void KivoSlc2Slice::appendBoundaries(QByteArray& out, const QVector<QPolygonF>& boundaries) const
{
    const float p = m_property.pixelSize();
    const float width =
        static_cast<float>(static_cast<double>(p * static_cast<float>(m_property.resolutionX())) * 0.001);
    const float height =
        static_cast<float>(static_cast<double>(p * static_cast<float>(m_property.resolutionY())) * 0.001);
    const double halfWidth = static_cast<double>(width) * 0.5;
    const double halfHeight = static_cast<double>(height) * 0.5;
    const double pixelsPerMm = (1000.0 / static_cast<double>(p)) * m_sliceScale;
    // The first series scales about the screen centre, the others about the origin.
    const double centreX = m_formatOne ? m_property.resolutionX() * m_sliceScale / 2.0 : 0.0;
    const double centreY = m_formatOne ? m_property.resolutionY() * m_sliceScale / 2.0 : 0.0;
    const auto outside = [] {
        return Failure{tr("A vertex of the SLC file lies outside what the job file can hold.")};
    };
    for (const QPolygonF& polygon : boundaries) {
        out += tag(m_formatOne ? 0xFF : 0xEF);
        for (const QPointF& point : polygon) {
            const double x = centreX + (point.x() - centreX) * m_offsetScaleX;
            const double y = centreY + (point.y() - centreY) * m_offsetScaleY;
            if (m_formatOne) {
                const float px = std::floor(static_cast<float>((x + halfWidth) * pixelsPerMm) + 0.5f);
                const float py = std::floor(static_cast<float>((y + halfHeight) * pixelsPerMm) + 0.5f);
                if (!fitsInt(px) || !fitsInt(py))
                    throw outside();
                appendInt16(out, avoidTagWord(static_cast<std::int16_t>(static_cast<int>(px))));
                appendInt16(out, avoidTagWord(static_cast<std::int16_t>(static_cast<int>(py))));
            } else {
                const float mx = std::floor(static_cast<float>(x) * 1000.0f);
                const float my = std::floor(static_cast<float>(y) * 1000.0f);
                if (!fitsInt(mx) || !fitsInt(my))
                    throw outside();
                appendInt32(out, static_cast<std::int32_t>(mx));
                appendInt32(out, static_cast<std::int32_t>(my));
            }
        }
    }
}

QByteArray KivoSlc2Slice::layerRecord(int layerIndex, double thickness, const QVector<QPolygonF>& boundaries) const
{
    QByteArray out;
    if (layerIndex == 0 || layerIndex == 3) {
        out += tag(0x1B);
        appendParameterBlock(out, thickness);
    } else {
        out += tag(0x1A);
    }
    appendBoundaries(out, boundaries);
    out += tag(m_formatOne ? 0xFE : 0xEE);
    return out;
}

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
    writeGcodeLines(layerLines(layerIndex, thickness, m_exposure, m_cooldown, m_speed, m_liftHeight, runningHeight));

    KivoSliceWoker::LayerInfo info;
    info.thickness = static_cast<float>(thickness);
    info.cooldown = m_cooldown;
    info.exposure = m_exposure;
    info.speed = m_speed;
    info.liftHeight = m_liftHeight;
    m_lastLayer = info;

    // Millimetres about the plate centre to mask pixels, at slice scale 1.
    const float p = m_property.pixelSize();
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
    m_gcodeStream.flush();
    m_gcodeStream.setDevice(nullptr);
    m_gcode.close();
    if (m_gcode.error() != QFileDevice::NoError)
        throw Failure{tr("Faile to write file:") + QStringLiteral("%0").arg(m_gcode.fileName())};

    KivoSliceWoker::SliceTaskInfo task;
    // The job is named by the SLC file's name; its folder stays on this machine.
    task.filePath = QFileInfo(m_slcPath).fileName();
    task.printTime = static_cast<int>(m_totalPrintTime);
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
    const bool packed = m_writer->packageSlice(m_outputFile, taskPath, m_gcode.fileName(), m_folder, nullptr);
    emit fileConvertProgress(100);
    if (!packed)
        throw Failure{m_writer->lastError()};
    KivoExportSlice::removeExport(m_folder);
    m_folder.clear();
}
