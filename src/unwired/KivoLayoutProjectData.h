#pragma once
// The record of a layout project: its file name, model files, job name and description, and the
// printer geometry it is laid out for, read from the device settings of the current printer type
// (group "Device", then a group named after the type). Nothing fills the model file list or
// emits the two signals yet.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector3D>

class KivoLayoutProjectData : public QObject
{
    Q_OBJECT
public:
    // File name "untitled", geometry from the settings, clean.
    KivoLayoutProjectData();

    // File name "untitled", geometry from the settings, clean.
    void New();
    // File name "untitled", geometry from the settings; stays dirty.
    void LoadDefaults();
    // Pixel size and resolution from the device settings (75 um and 2560 x 1600 x 200 when none
    // are stored), the build space from them; dirty.
    void Refresh();
    // Build space = (pixel size / 1000 x resolution X, pixel size / 1000 x resolution Y,
    // resolution Z); dirty.
    void CalculateBuildArea();

    void SetBuildSpaceSize(QVector3D size);
    void SetPixelSize(double size);
    void SetResolution(QVector3D resolution);
    // The job texts do not make the record dirty.
    void SetJobName(QString name);
    void SetJobDescription(QString description);
    // No signal.
    void SetDirtied(bool dirty) { m_dirty = dirty; }
    bool IsDirtied() const { return m_dirty; }

    QString GetFileName() const { return m_fileName; }
    QStringList GetModelFileList() const { return m_modelFiles; }
    QVector3D GetBuildSpace() const { return m_buildSpace; }
    double GetPixelSize() const { return m_pixelSize; }
    QVector3D GetResolution() const { return m_resolution; }
    QString GetJobName() const { return m_jobName; }
    QString GetJobDescription() const { return m_jobDescription; }

signals:
    void DirtChanged(bool dirt);
    void ProjectLoaded();

private:
    bool m_dirty = false;
    QString m_fileName;
    QStringList m_modelFiles;
    QVector3D m_buildSpace;
    QVector3D m_resolution;
    double m_pixelSize = 0.0; // micrometres
    QString m_jobName;
    QString m_jobDescription;
};
