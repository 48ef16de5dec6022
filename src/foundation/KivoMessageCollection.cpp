#include "KivoMessageCollection.h"

namespace {
constexpr int kSerialNumberLength = 32;
}

KivoMessageCollection* KivoMessageCollection::getInstance()
{
    static KivoMessageCollection* const instance = new KivoMessageCollection();
    return instance;
}

void KivoMessageCollection::setPrintTime(int seconds) { m_printTime = seconds; }
void KivoMessageCollection::setVolume(float volume) { m_volume = volume; }
void KivoMessageCollection::setSliceTime(int time) { m_sliceTime = time; }
void KivoMessageCollection::setModelLength(float length) { m_modelLength = length; }
void KivoMessageCollection::setModelWidth(float width) { m_modelWidth = width; }
void KivoMessageCollection::setModelHeight(float height) { m_modelHeight = height; }
void KivoMessageCollection::setResinType(QString type) { m_resinType = std::move(type); }
void KivoMessageCollection::setUserName(const QString& name) { m_userName = name; }
void KivoMessageCollection::setSN(const QString& serialNumber) { m_sn = serialNumber.left(kSerialNumberLength); }
void KivoMessageCollection::setPrinterType(const QString& type) { m_printerType = type; }
void KivoMessageCollection::setTaskName(const QString& name) { m_taskName = name; }
void KivoMessageCollection::setStartPrintTime(QString time) { m_startPrintTime = std::move(time); }
void KivoMessageCollection::setSliceLayersCount(int count) { m_sliceLayersCount = count; }
void KivoMessageCollection::setPrintedLayersCount(int count) { m_printedLayersCount = count; }
void KivoMessageCollection::setPrintedVolume(float volume) { m_printedVolume = volume; }
void KivoMessageCollection::setTopview(const QImage& image) { m_topView = image; }
void KivoMessageCollection::setFrontview(const QImage& image) { m_frontView = image; }
void KivoMessageCollection::setPerspectiveView(const QImage& image) { m_perspectiveView = image; }
void KivoMessageCollection::setOverviewImage(const QImage& image) { m_overviewImage = image; }

int KivoMessageCollection::getPrintTime() const { return m_printTime; }
float KivoMessageCollection::getVolume() const { return m_volume; }
int KivoMessageCollection::getSliceTime() const { return m_sliceTime; }
float KivoMessageCollection::getModelLength() const { return m_modelLength; }
float KivoMessageCollection::getModelWidth() const { return m_modelWidth; }
float KivoMessageCollection::getModelHeight() const { return m_modelHeight; }

QString KivoMessageCollection::getResinType() const
{
    // Reports built before any slicing still name a resin.
    return m_resinType.isNull() ? QStringLiteral("kABS") : m_resinType;
}

QString KivoMessageCollection::getUserName() const { return m_userName; }
QString KivoMessageCollection::getSN() const { return m_sn; }
QString KivoMessageCollection::getPrinterType() const { return m_printerType; }
QString KivoMessageCollection::getTaskName() const { return m_taskName; }
QString KivoMessageCollection::getStartPrintTime() const { return m_startPrintTime; }
int KivoMessageCollection::getSliceLayersCount() const { return m_sliceLayersCount; }
int KivoMessageCollection::getPrintedLayersCount() const { return m_printedLayersCount; }
float KivoMessageCollection::getPrintedVolume() const { return m_printedVolume; }
QImage KivoMessageCollection::getOverviewImage() const { return m_overviewImage; }
QImage* KivoMessageCollection::getTopView() { return &m_topView; }
QImage* KivoMessageCollection::getFrontView() { return &m_frontView; }
QImage* KivoMessageCollection::getPerspectiveView() { return &m_perspectiveView; }

void KivoMessageCollection::collectApplicationInfo()
{
    emit collectInfo();
}

void KivoMessageCollection::collectOverviewInfo()
{
    emit collectOverview();
}
