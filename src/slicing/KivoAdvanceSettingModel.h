#pragma once
#include <QObject>
#include <QString>

// The advanced settings, kept in the settings store. Loaded once at construction (missing keys
// are written with their defaults); every setter writes its key at once. Failed writes are not
// detected. GUI thread only: a slicing job gets the four slicing values in its request
// (KivoSliceRequest), copied when it is asked for.
class KivoAdvanceSettingModel : public QObject
{
    Q_OBJECT

public:
    KivoAdvanceSettingModel();

    // Writes the defaults of missing keys, then reads every key.
    void init();

    int getWallThickness() const { return m_wallThickness; }
    int getFillStyle() const { return m_fillStyle; }
    double getOffsetXScale() const { return m_offsetXScale; }
    double getOffsetYScale() const { return m_offsetYScale; }
    bool getOutReports() const { return m_outReports; }
    QString getOutReportsDir() const { return m_outReportsDir; }
    bool getPrintLogStatus() const { return m_printLogStatus; }
    bool getTrackBallVisible() const { return m_trackBallVisible; }

    // Each stores the value unchecked and writes it, also when unchanged.
    void setWallThickness(int value);
    void setFillStyle(int value);
    void setOffsetXScale(double value);
    void setOffsetYScale(double value);
    void setOutReports(bool value);
    void setOutReportsDir(const QString& value);
    void setPrintLogOn(bool value);
    // Emits trackballVisbleChanged after the write, on every call.
    void setTrackBallVisible(bool value);

signals:
    void trackballVisbleChanged(bool visible);

private:
    bool m_printLogStatus = true;
    int m_wallThickness = 4;
    int m_fillStyle = 0;
    double m_offsetXScale = 1.0;
    double m_offsetYScale = 1.0;
    bool m_outReports = true;
    QString m_outReportsDir;
    bool m_trackBallVisible = true;
};
