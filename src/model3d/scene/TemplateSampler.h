/*
 * Couples a keyframe container with an interpolator type chosen at compile time. The container is
 * optional until keys are needed, and each reader checks for null first. Sampling passes the keys
 * and the time to the interpolator, which alone decides how neighbouring keys are mixed.
 */
#pragma once
#include "KivoSampler.h"
#include "TemplateKeyframeContainer.h"

// A sampler over the keyframes of one value type, interpolated by F.
template <class F>
class TemplateSampler : public KivoSampler
{
public:
    typedef typename F::KeyframeType KeyframeType;
    typedef TemplateKeyframeContainer<KeyframeType> KeyframeContainerType;
    typedef typename F::UsingType UsingType;
    typedef F FunctorType;

    TemplateSampler() = default;

    QSharedPointer<KeyframeContainer> getKeyframeContainer() const override { return m_keyframes; }
    QSharedPointer<KeyframeContainerType> getKeyframeContainerTyped() const { return m_keyframes; }
    // Callers share the returned container, so keys appended through it are seen by the next
    // getValueAt.
    QSharedPointer<KeyframeContainerType> getOrCreateKeyframeContainer()
    {
        if (!m_keyframes)
            m_keyframes = QSharedPointer<KeyframeContainerType>::create();
        return m_keyframes;
    }
    void setKeyframeContainer(const QSharedPointer<KeyframeContainerType>& keyframes) { m_keyframes = keyframes; }

    // Leaves the result unchanged when there are no keys.
    void getValueAt(double time, UsingType& result) const
    {
        if (m_keyframes)
            m_interpolator.getValue(*m_keyframes, time, result);
    }

    // 0 without keys.
    double getStartTime() const
    {
        // The first key is the earliest only if keys were appended in time order; nothing here
        // sorts them.
        return m_keyframes && !m_keyframes->isEmpty() ? m_keyframes->first().getTime() : 0.0;
    }
    double getEndTime() const
    {
        return m_keyframes && !m_keyframes->isEmpty() ? m_keyframes->last().getTime() : 0.0;
    }

private:
    FunctorType m_interpolator;
    QSharedPointer<KeyframeContainerType> m_keyframes;
};
