#pragma once

// The value a channel writes into, with the weights of the blend in progress. Channels blend
// by priority: weight is what higher priorities have taken, priorityWeight the sum of weights
// written at the current priority. Both go back to 0 before every animation tick.
class KivoTarget
{
public:
    KivoTarget();
    virtual ~KivoTarget();

    // Weights back to 0: the next channel to write replaces the value.
    void reset()
    {
        m_weight = 0.0f;
        m_priorityWeight = 0.0f;
    }
    float getWeight() const { return m_weight; }
    float getPriorityWeight() const { return m_priorityWeight; }
    int getLastPriority() const { return m_lastPriority; }

protected:
    float m_weight = 0.0f;
    float m_priorityWeight = 0.0f;
    int m_lastPriority = 0;
};
