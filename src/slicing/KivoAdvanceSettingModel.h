#pragma once
#include <QObject>
#include <QString>

#include <atomic>

// The advanced settings, kept in the settings store. Loaded once at construction (missing keys
// are written with their defaults); every setter writes its key at once. Failed writes are not
// detected. The four slicing values may be read from the slicing thread while the GUI thread
// writes them; everything else is GUI-thread only.
class KivoAdvanceSettingModel : public QObject
{
    Q_OBJECT

public:
    KivoAdvanceSettingModel();

    // Writes the defaults of missing keys, then reads every key.
    void init();

    int getWallThickness() const { return m_wallThickness.load(); }
    int getFillStyle() const { return m_fillStyle.load(); }
    double getOffsetXScale() const { return m_offsetXScale.load(); }
    double getOffsetYScale() const { return m_offsetYScale.load(); }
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
    std::atomic<int> m_wallThickness{4};
    std::atomic<int> m_fillStyle{0};
    std::atomic<double> m_offsetXScale{1.0};
    std::atomic<double> m_offsetYScale{1.0};
    bool m_outReports = true;
    QString m_outReportsDir;
    bool m_trackBallVisible = true;
};
