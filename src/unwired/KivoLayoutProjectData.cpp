/*
 * Keeps the geometry of a layout project in step with the stored device settings: reading the
 * settings leads straight on to recomputing the build space. Each routine here that changes
 * geometry marks the record dirty, so the one path that wants a clean record clears the mark as
 * its last step.
 */
#include "KivoLayoutProjectData.h"

#include "KivoPrinterTypeMgr.h"

#include <QSettings>

namespace {
const QString kUntitled = QStringLiteral("untitled");
}

KivoLayoutProjectData::KivoLayoutProjectData()
{
    New();
}

void KivoLayoutProjectData::New()
{
    m_fileName = kUntitled;
    Refresh();
    // Has to come after Refresh, which sets the mark through CalculateBuildArea.
    m_dirty = false;
}

void KivoLayoutProjectData::LoadDefaults()
{
    m_fileName = kUntitled;
    Refresh();
}

void KivoLayoutProjectData::Refresh()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(KivoPrinterTypeMgr::getInstance()->getPrinterType());
    m_pixelSize = settings.value(QStringLiteral("PixelSize"), 75).toFloat();
    m_resolution = QVector3D(float(settings.value(QStringLiteral("ResolutionX"), 2560).toInt()),
                             float(settings.value(QStringLiteral("ResolutionY"), 1600).toInt()),
                             float(settings.value(QStringLiteral("ResolutionZ"), 200).toInt()));
    settings.endGroup();
    settings.endGroup();
    CalculateBuildArea();
}

void KivoLayoutProjectData::CalculateBuildArea()
{
    const double millimetres = m_pixelSize / 1000.0;
    // With the defaults, 75 / 1000 = 0.075, so 2560 x 1600 pixels give 192 x 120 millimetres. Z is
    // taken over unscaled.
    m_buildSpace = QVector3D(float(millimetres * double(m_resolution.x())),
                             float(millimetres * double(m_resolution.y())), m_resolution.z());
    m_dirty = true;
}

void KivoLayoutProjectData::SetBuildSpaceSize(QVector3D size)
{
    m_buildSpace = size;
    m_dirty = true;
}

void KivoLayoutProjectData::SetPixelSize(double size)
{
    // The build space keeps its old value until CalculateBuildArea runs.
    m_pixelSize = size;
    m_dirty = true;
}

void KivoLayoutProjectData::SetResolution(QVector3D resolution)
{
    m_resolution = resolution;
    m_dirty = true;
}

void KivoLayoutProjectData::SetJobName(QString name)
{
    m_jobName = name;
}

void KivoLayoutProjectData::SetJobDescription(QString description)
{
    m_jobDescription = description;
}
