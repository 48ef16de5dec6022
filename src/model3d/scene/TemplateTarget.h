#pragma once
#include "KivoTarget.h"

#include <QQuaternion>
#include <QVector3D>

#include <cmath>

// A target holding a value of type T (QVector3D, float or QQuaternion).
template <class T>
class TemplateTarget : public KivoTarget
{
public:
    // The identity quaternion, the zero vector, 0.0.
    TemplateTarget() : m_value() {}
    explicit TemplateTarget(const T& value) : m_value(value) {}

    // Blends a sampled value in. The first write since the last reset takes the value as it is;
    // later writes at the same priority share the weight left by higher priorities in
    // proportion to their own weights.
    void update(float weight, const T& value, int priority)
    {
        if (m_weight == 0.0f && m_priorityWeight == 0.0f) {
            m_priorityWeight = weight;
            m_lastPriority = priority;
            m_value = value;
            return;
        }
        if (priority != m_lastPriority) {
            m_weight += m_priorityWeight * (1.0f - m_weight);
            m_priorityWeight = 0.0f;
            m_lastPriority = priority;
        }
        m_priorityWeight += weight;
        const float t = (1.0f - m_weight) * weight / m_priorityWeight;
        lerp(t, value);
    }

    const T& getValue() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

private:
    void lerp(float t, const T& value) { m_value = m_value * (1.0f - t) + value * t; }

    T m_value;
};

// Quaternions blend along the shorter arc and stay unit length.
template <>
inline void TemplateTarget<QQuaternion>::lerp(float t, const QQuaternion& value)
{
    if (QQuaternion::dotProduct(m_value, value) < 0.0f)
        m_value = m_value * (1.0f - t) - value * t;
    else
        m_value = m_value * (1.0f - t) + value * t;
    const float lengthSquared = m_value.lengthSquared();
    if (lengthSquared != 1.0f && lengthSquared != 0.0f)
        m_value /= std::sqrt(lengthSquared);
}
