#pragma once
// Progress sink of a slicing job: a prefix text, a step of a step count and the fraction of the
// step, reported through the event hub as prefix + percent + "%". The mesh library's
// handler builds on this library, so the slicer carries its own with the same arithmetic.
// updateStep may be called from any thread; the text fields belong to the job's thread.
#include <QObject>
#include <QString>

#include <atomic>

class KivoSliceProgress : public QObject
{
    Q_OBJECT

public:
    // Connects percentUpdate to the event hub's progressReported.
    explicit KivoSliceProgress(QObject* parent = nullptr);

    void setPrefix(const QString& prefix) { m_prefix = prefix; }
    QString getPrefix() const { return m_prefix; }
    void setStep(int step) { m_step = step; }
    int getStep() const { return m_step; }
    void setStepCount(int count) { m_stepCount = count; }
    int getStepCount() const { return m_stepCount; }

    // Sends (step - 1) / stepCount + fraction / stepCount as the whole job's fraction; nothing
    // while the step count is below 1.
    void updateStep(float fraction);
    // Percent = ceil(fraction × 100), at most 100.
    void update(float fraction);

signals:
    void percentUpdate(QString info, int showPercent);

private:
    QString m_prefix;
    std::atomic<int> m_step{0};
    std::atomic<int> m_stepCount{0};
};
