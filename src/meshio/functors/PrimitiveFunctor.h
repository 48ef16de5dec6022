#pragma once

class QVector3D;

// Receiver of triangle-type primitives over a vertex array (GL primitive modes). A mesh hands
// it its vertices, then its indices as GL_TRIANGLES. Implementations may stop a run by
// throwing ProcessStatus.
class PrimitiveFunctor
{
public:
    enum ProcessStatus
    {
        Cancelled = 0
    };

    virtual ~PrimitiveFunctor();

    // The receiver keeps the pointer; the caller keeps the count vertices alive for the run.
    virtual void setVertexArray(unsigned int count, const QVector3D* vertices) = 0;
    virtual void drawArrays(unsigned int mode, int first, int count) = 0;
    virtual void drawElements(unsigned int mode, int count, const unsigned int* indices) = 0;
};
