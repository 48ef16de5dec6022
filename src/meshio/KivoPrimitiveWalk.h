#pragma once
// The triangle walk shared by TriangleFunctor and TriangleIndexFunctor: turns a GL primitive
// list into single triangles, with progress reports and a cancellation point before each
// primitive.
#include "KivoProgressHandler.h"

#include <atomic>

namespace KivoPrimitiveWalk {

// Progress goes to the handler once every this many primitives plus one.
constexpr int kReportInterval = 20480;

// The per-run state of the progress and cancellation points.
template <class Status>
class Checkpoint
{
public:
    Checkpoint(KivoProgressHandler* handler, int currentStep, int stepCount, int itemCount,
               const std::atomic<bool>& cancelFlag)
        : m_handler(handler)
        , m_currentStep(currentStep)
        , m_stepCount(stepCount)
        , m_itemCount(itemCount)
        , m_cancelFlag(cancelFlag)
    {
    }

    // Called before each primitive with its position in the item list; throws Status 0 when
    // the run is cancelled.
    void operator()(int position)
    {
        if (m_handler && ++m_counter > kReportInterval) {
            const float steps = static_cast<float>(m_stepCount);
            m_handler->updateStep(static_cast<float>(m_currentStep - 1) / steps
                                  + (static_cast<float>(position) / static_cast<float>(m_itemCount)) / steps);
            m_counter = 0;
        }
        if (m_cancelFlag.load(std::memory_order_relaxed))
            throw static_cast<Status>(0);
    }

private:
    KivoProgressHandler* m_handler;
    int m_currentStep;
    int m_stepCount;
    int m_itemCount;
    const std::atomic<bool>& m_cancelFlag;
    int m_counter = 0;
};

// Walks the items 0 .. n-1 of a primitive list in GL mode 4 (triangles) to 9 (polygon); other
// modes and trailing incomplete primitives are ignored. before(position) runs ahead of each
// primitive, handOver(i, j, k) once per triangle with item numbers.
template <class Before, class Emit>
inline void walk(unsigned int mode, int n, Before& before, Emit& handOver)
{
    switch (mode) {
    case 4: // GL_TRIANGLES
        for (int k = 0; k + 2 < n; k += 3) {
            before(k);
            handOver(k, k + 1, k + 2);
        }
        break;
    case 5: // GL_TRIANGLE_STRIP
        for (int j = 2; j < n; ++j) {
            before(j);
            if (j & 1)
                handOver(j - 2, j, j - 1);
            else
                handOver(j - 2, j - 1, j);
        }
        break;
    case 6: // GL_TRIANGLE_FAN
    case 9: // GL_POLYGON
        for (int j = 2; j < n; ++j) {
            before(j);
            handOver(0, j - 1, j);
        }
        break;
    case 7: // GL_QUADS
        for (int k = 0; k + 3 < n; k += 4) {
            before(k + 3);
            handOver(k, k + 1, k + 2);
            handOver(k, k + 2, k + 3);
        }
        break;
    case 8: // GL_QUAD_STRIP
        for (int j = 0; j + 3 < n; j += 2) {
            before(j + 3);
            handOver(j, j + 1, j + 2);
            handOver(j + 1, j + 3, j + 2);
        }
        break;
    default:
        break;
    }
}

} // namespace KivoPrimitiveWalk
