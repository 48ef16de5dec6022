#pragma once
#include <QString>

// A list of keyframes of some value type, as the samplers see it.
class KeyframeContainer
{
public:
    KeyframeContainer();
    virtual ~KeyframeContainer();

    virtual unsigned int size() const = 0;
    // Number of redundant keys removed; keys are never merged, so always 0.
    virtual unsigned int deduplicate() { return 0; }

    void setName(const QString& name) { m_name = name; }
    const QString& getName() const { return m_name; }

private:
    QString m_name;
};
