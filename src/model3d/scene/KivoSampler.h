#pragma once
#include <QSharedPointer>

class KeyframeContainer;

// Turns a time into a value from a list of keyframes.
class KivoSampler
{
public:
    KivoSampler();
    virtual ~KivoSampler();

    // May be null when no keyframes were given.
    virtual QSharedPointer<KeyframeContainer> getKeyframeContainer() const = 0;
};
