#pragma once
// Runs the operator class T over the triangles of a primitive list, handing it three vertex
// indices per triangle: T provides operator()(unsigned int, unsigned int, unsigned int).
#include "KivoPrimitiveWalk.h"
#include "PrimitiveIndexFunctor.h"

#include <atomic>

template <class T>
class TriangleIndexFunctor : public PrimitiveIndexFunctor, public T
{
public:
    // Null means no progress reports.
    KivoProgressHandler* progressHandler = nullptr;
    // This run stands for sub-step currentStep (from 1) of stepCount of the handler's step.
    int stepCount = 1;
    int currentStep = 1;
    // Set from another thread to stop the run before its next primitive.
    std::atomic<bool> cancelFlag{false};

    // Index receivers keep no vertex data.
    void setVertexArray(unsigned int, const QVector3D*) override {}

    // Walks the indices first .. first+count-1. Throws ProcessStatus 0 when cancelled.
    void drawArrays(unsigned int mode, int first, int count) override
    {
        if (count <= 0)
            return;
        KivoPrimitiveWalk::Checkpoint<PrimitiveIndexFunctor::ProcessStatus> before(
            progressHandler, currentStep, stepCount, count, cancelFlag);
        const unsigned int base = static_cast<unsigned int>(first);
        auto handOver = [this, base](int a, int b, int c) { T::operator()(base + a, base + b, base + c); };
        KivoPrimitiveWalk::walk(mode, count, before, handOver);
    }

    // Walks indices[0 .. count-1]. Throws ProcessStatus 0 when cancelled; what the operator
    // appended before stays.
    void drawElements(unsigned int mode, int count, const unsigned int* indices) override
    {
        if (count <= 0 || !indices)
            return;
        KivoPrimitiveWalk::Checkpoint<PrimitiveIndexFunctor::ProcessStatus> before(
            progressHandler, currentStep, stepCount, count, cancelFlag);
        auto handOver = [this, indices](int a, int b, int c) { T::operator()(indices[a], indices[b], indices[c]); };
        KivoPrimitiveWalk::walk(mode, count, before, handOver);
    }
};
