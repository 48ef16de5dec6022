#pragma once
// Progress sink of a long worker job. The job sets its prefix and step count, advances the
// step, and hands the handler to the importers, functors and workers it calls; they report the
// fraction of the current step through updateStep. Reports may come from several threads at
// once (image writers of a job), so the fields are guarded and may be set while others report.
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class KivoProgressHandler : public QObject
{
public:
    explicit KivoProgressHandler(QObject* parent = nullptr);

    QString getSuffix() const;
    void setSuffix(const QString& suffix);
    QString getPrefix() const;
    void setPrefix(const QString& prefix);
    int getStep() const { return m_step.load(std::memory_order_relaxed); }
    void setStep(int step) { m_step.store(step, std::memory_order_relaxed); }
    int getStepCount() const { return m_stepCount.load(std::memory_order_relaxed); }
    void setStepCount(int count) { m_stepCount.store(count, std::memory_order_relaxed); }

    // Receives the fraction of the whole job done, 0 to 1.
    virtual void update(float fraction) = 0;
    // Receives the fraction of the current step done and forwards the whole-job fraction
    // (step - 1) / stepCount + fraction / stepCount to update; does nothing while the step
    // count is below 1.
    virtual void updateStep(float fraction);

private:
    mutable QMutex m_textMutex;
    QString m_suffix;
    QString m_prefix;
    std::atomic<int> m_step{0};
    std::atomic<int> m_stepCount{0};
};
