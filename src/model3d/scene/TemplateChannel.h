/*
 * Connects a keyframe sampler to a target that collects blended values. An update samples the keys
 * at a time and passes the result, with its weight and priority, to the target, which does the
 * mixing. Sampler and target are held by shared pointers, so several channels can feed one target;
 * resetTarget starts a new round of blending and belongs before the updates of that round.
 */
#pragma once
#include "KivoChannel.h"
#include "TemplateLinearInterpolator.h"
#include "TemplateSampler.h"
#include "TemplateSphericalLinearInterpolator.h"
#include "TemplateTarget.h"

#include <QQuaternion>
#include <QVector3D>

// A channel over the value type of its sampler. Built with a fresh target of that type and an
// empty sampler; keys go into getOrCreateSampler()->getOrCreateKeyframeContainer().
template <class SamplerType>
class TemplateChannel : public KivoChannel
{
public:
    typedef typename SamplerType::UsingType UsingType;
    typedef TemplateTarget<UsingType> TargetType;

    TemplateChannel()
        : m_target(QSharedPointer<TargetType>::create()), m_sampler(QSharedPointer<SamplerType>::create())
    {
    }
    TemplateChannel(const QSharedPointer<SamplerType>& sampler, const QSharedPointer<TargetType>& target)
        : m_target(target), m_sampler(sampler)
    {
    }

    void update(double time, float weight, int priority) override
    {
        // A near-zero weight must not reach the target: its first write after a reset is taken
        // whole whatever the weight, and a zero weight at a new priority would divide zero by
        // zero.
        if (weight < 0.0001f || !m_target || !m_sampler)
            return;
        // Starts from the target's current value because a sampler without keys leaves the
        // variable untouched, so it must not be uninitialised.
        UsingType value = m_target->getValue();
        m_sampler->getValueAt(time, value);
        m_target->update(weight, value, priority);
    }

    void resetTarget() override
    {
        if (m_target)
            m_target->reset();
    }

    QSharedPointer<KivoTarget> getTarget() const override { return m_target; }
    QSharedPointer<TargetType> getTargetTyped() const { return m_target; }

    bool setTarget(const QSharedPointer<KivoTarget>& target) override
    {
        // A target of another value type casts to null, so the old target is dropped and false is
        // returned; passing null clears the target and returns true.
        m_target = target.template dynamicCast<TargetType>();
        return static_cast<KivoTarget*>(m_target.data()) == target.data();
    }

    KivoSampler* getSampler() const override { return m_sampler.data(); }
    SamplerType* getOrCreateSampler()
    {
        if (!m_sampler)
            m_sampler = QSharedPointer<SamplerType>::create();
        return m_sampler.data();
    }
    void setSampler(const QSharedPointer<SamplerType>& sampler) { m_sampler = sampler; }

    double firstKeyTime() const override { return m_sampler ? m_sampler->getStartTime() : 0.0; }
    double lastKeyTime() const override { return m_sampler ? m_sampler->getEndTime() : 0.0; }

private:
    QSharedPointer<TargetType> m_target;
    QSharedPointer<SamplerType> m_sampler;
};

// The three value kinds the scene animates, compiled once in TemplateChannel.cpp.
extern template class TemplateChannel<TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>>;
extern template class TemplateChannel<TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>>;
extern template class TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>>;
