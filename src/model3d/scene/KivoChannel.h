#pragma once
#include <QSharedPointer>
#include <QString>

class KivoSampler;
class KivoTarget;

// Turns time into a value: samples keyframes and blends the result into a target. The target
// name selects the update callback the channel is linked to; the name tells that callback
// which of its values the channel drives.
class KivoChannel
{
public:
    KivoChannel();
    virtual ~KivoChannel();

    // Samples at the time (seconds from the animation's start) and blends into the target with
    // the weight at the priority; a weight below 0.0001 changes nothing.
    virtual void update(double time, float weight, int priority) = 0;
    // The target's weights back to 0.
    virtual void resetTarget() = 0;
    virtual QSharedPointer<KivoTarget> getTarget() const = 0;
    // Keeps the target only when it holds the channel's value type; true when the argument
    // was kept (a null argument counts as kept).
    virtual bool setTarget(const QSharedPointer<KivoTarget>& target) = 0;
    virtual KivoSampler* getSampler() const = 0;
    // 0 without keys.
    virtual double firstKeyTime() const = 0;
    virtual double lastKeyTime() const = 0;

    void setName(const QString& name) { m_name = name; }
    const QString& getName() const { return m_name; }
    void setTargetName(const QString& targetName) { m_targetName = targetName; }
    const QString& getTargetName() const { return m_targetName; }

private:
    QString m_name;
    QString m_targetName;
};
