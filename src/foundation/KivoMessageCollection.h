#pragma once
#include <QImage>
#include <QObject>
#include <QString>

// The process-wide notice board of facts about the current model, slicing job and print. Pages
// write whatever they learn; the print report, the print log and the upload packaging read the
// last value written. GUI thread only.
class KivoMessageCollection : public QObject
{
    Q_OBJECT

public:
    // Created without a parent on the first call, kept for the life of the process.
    static KivoMessageCollection* getInstance();

    void setPrintTime(int seconds);
    void setVolume(float volume);
    void setSliceTime(int time);
    void setModelLength(float length);
    void setModelWidth(float width);
    void setModelHeight(float height);
    void setResinType(QString type);
    void setUserName(const QString& name);
    // Keeps at most the first 32 characters.
    void setSN(const QString& serialNumber);
    void setPrinterType(const QString& type);
    void setTaskName(const QString& name);
    void setStartPrintTime(QString time);
    void setSliceLayersCount(int count);
    void setPrintedLayersCount(int count);
    void setPrintedVolume(float volume);
    void setTopview(const QImage& image);
    void setFrontview(const QImage& image);
    void setPerspectiveView(const QImage& image);
    void setOverviewImage(const QImage& image);

    int getPrintTime() const;
    float getVolume() const;
    int getSliceTime() const;
    float getModelLength() const;
    float getModelWidth() const;
    float getModelHeight() const;
    // "kABS" until a resin type has been set; a set empty text stays empty.
    QString getResinType() const;
    QString getUserName() const;
    QString getSN() const;
    QString getPrinterType() const;
    QString getTaskName() const;
    QString getStartPrintTime() const;
    int getSliceLayersCount() const;
    int getPrintedLayersCount() const;
    float getPrintedVolume() const;
    QImage getOverviewImage() const;
    // The stored images themselves; valid for the life of the process.
    QImage* getTopView();
    QImage* getFrontView();
    QImage* getPerspectiveView();

    // Ask the 3D view and the slice panels to deposit their current facts. Receivers are
    // connected directly, so the values are in place when these return.
    void collectApplicationInfo();
    void collectOverviewInfo();

signals:
    void collectInfo();
    void collectOverview();

private:
    KivoMessageCollection() = default;

    int m_printTime = 0;
    float m_volume = 0.0f;
    int m_sliceTime = 0;
    float m_modelLength = 0.0f;
    float m_modelWidth = 0.0f;
    float m_modelHeight = 0.0f;
    QString m_resinType;
    QString m_userName;
    QString m_sn;
    QString m_printerType;
    QString m_taskName;
    QString m_startPrintTime;
    int m_sliceLayersCount = 0;
    int m_printedLayersCount = 0;
    float m_printedVolume = 0.0f;
    QImage m_topView;
    QImage m_frontView;
    QImage m_perspectiveView;
    QImage m_overviewImage;
};
