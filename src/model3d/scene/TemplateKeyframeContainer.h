#pragma once
#include "KeyframeContainer.h"

#include <QVector>

// One key: a value at a time in seconds from the animation's start.
template <class T>
class TemplateKeyframe
{
public:
    TemplateKeyframe() : m_time(0.0), m_value() {}
    TemplateKeyframe(double time, const T& value) : m_time(time), m_value(value) {}

    double getTime() const { return m_time; }
    void setTime(double time) { m_time = time; }
    const T& getValue() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

private:
    double m_time;
    T m_value;
};

// The keyframes of one channel, in ascending time order (the caller appends them in order).
template <class T>
class TemplateKeyframeContainer : public QVector<TemplateKeyframe<T>>, public KeyframeContainer
{
public:
    typedef TemplateKeyframe<T> KeyType;

    TemplateKeyframeContainer() = default;

    unsigned int size() const override
    {
        return static_cast<unsigned int>(QVector<TemplateKeyframe<T>>::size());
    }
};
