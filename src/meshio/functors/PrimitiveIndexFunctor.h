#pragma once

class QVector3D;

// As PrimitiveFunctor, for receivers that want vertex indices instead of positions.
class PrimitiveIndexFunctor
{
public:
    enum ProcessStatus
    {
        Cancelled = 0
    };

    virtual ~PrimitiveIndexFunctor();

    virtual void setVertexArray(unsigned int count, const QVector3D* vertices) = 0;
    virtual void drawArrays(unsigned int mode, int first, int count) = 0;
    virtual void drawElements(unsigned int mode, int count, const unsigned int* indices) = 0;
};
