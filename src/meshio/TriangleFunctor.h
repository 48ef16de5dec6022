#pragma once
// Runs the operator class T over the triangles of a primitive list, handing it three vertex
// positions per triangle: T provides operator()(const QVector3D&, const QVector3D&,
// const QVector3D&).
#include "KivoPrimitiveWalk.h"
#include "PrimitiveFunctor.h"

#include <QVector3D>

#include <atomic>

template <class T>
class TriangleFunctor : public PrimitiveFunctor, public T
{
public:
    int vertexCount = 0;
    const QVector3D* vertexArray = nullptr;
    // Null means no progress reports.
    KivoProgressHandler* progressHandler = nullptr;
    // This run stands for sub-step currentStep (from 1) of stepCount of the handler's step.
    int stepCount = 1;
    int currentStep = 1;
    // Set from another thread to stop the run before its next primitive.
    std::atomic<bool> cancelFlag{false};

    void setVertexArray(unsigned int count, const QVector3D* vertices) override
    {
        vertexCount = static_cast<int>(count);
        vertexArray = vertices;
    }

    // Walks the positions first .. first+count-1. Throws ProcessStatus 0 when cancelled; what
    // the operator appended before stays.
    void drawArrays(unsigned int mode, int first, int count) override
    {
        if (!vertexArray || vertexCount == 0 || first < 0 || first >= vertexCount || count <= 0)
            return;
        KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus> before(
            progressHandler, currentStep, stepCount, count, cancelFlag);
        const QVector3D* items = vertexArray + first;
        const unsigned int limit = static_cast<unsigned int>(vertexCount - first);
        auto handOver = [this, items, limit](int a, int b, int c) {
            // Positions beyond the vertex array are never read.
            if (static_cast<unsigned int>(a) < limit && static_cast<unsigned int>(b) < limit
                && static_cast<unsigned int>(c) < limit)
                T::operator()(items[a], items[b], items[c]);
        };
        KivoPrimitiveWalk::walk(mode, count, before, handOver);
    }

    // Walks indices[0 .. count-1]; a triangle naming a vertex beyond the vertex array is
    // skipped. Throws ProcessStatus 0 when cancelled.
    void drawElements(unsigned int mode, int count, const unsigned int* indices) override
    {
        if (count <= 0 || !indices || !vertexArray || vertexCount == 0)
            return;
        KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus> before(
            progressHandler, currentStep, stepCount, count, cancelFlag);
        const QVector3D* vertices = vertexArray;
        const unsigned int limit = static_cast<unsigned int>(vertexCount);
        auto handOver = [this, vertices, limit, indices](int a, int b, int c) {
            const unsigned int ia = indices[a];
            const unsigned int ib = indices[b];
            const unsigned int ic = indices[c];
            if (ia < limit && ib < limit && ic < limit)
                T::operator()(vertices[ia], vertices[ib], vertices[ic]);
        };
        KivoPrimitiveWalk::walk(mode, count, before, handOver);
    }
};
