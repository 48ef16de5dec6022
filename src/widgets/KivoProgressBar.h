#pragma once
// The painted progress strip of the work area page: a grey bar that fills with blue from the
// left under a centred text.
#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class KivoProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit KivoProgressBar(QWidget* parent = nullptr);

    int getPercent() const { return m_percent; }
    QString getText() const { return m_text; }
    // The idle text every page puts back after a job, in the user's language.
    static QString readyText() { return tr("Ready"); }

public slots:
    // Shows text and percentage, throttled: a report at 0 restarts the run and is shown unless
    // 0 is already shown, 100 is always shown, and any other changed percentage at most once
    // per 200 ms. Dropped reports change nothing.
    void setinfo(QString str, int p);

protected:
    void paintEvent(QPaintEvent* event) override;

    // The run's clock; tests replace it to step time without waiting.
    virtual qint64 elapsedMilliseconds() const;
    virtual void restartClock();

private:
    int m_percent = 100;
    QString m_text = readyText();
    QElapsedTimer m_timer;
    qint64 m_lastRepaint = 0;
};

// The application's shared progress bar, created by the work area page before any worker job
// can run; null until then. Inline, so the progress handlers of the layers below the application
// link without its objects.
inline KivoProgressBar* probar_wid = nullptr;
