#pragma once
// Plane polygons with holes into triangles, through the GLU tessellator (no GL context needed):
// callers hand over a shared point array and contours as index lists into it, and read back the
// primitives GLU made (GL_TRIANGLES, _STRIP or _FAN) as index lists in `results`. Vertices GLU
// creates where contours cross or touch are appended to the caller's point array. Winding rule
// non-zero. GLU errors are ignored: what was produced before them is kept. One thread at a time.
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <GL/glu.h>

class KivoTessellator
{
public:
    struct TessPrimitive
    {
        GLenum type;
        QVector<QVector3D*> vertices;
    };
    struct TessellatedPrimitive
    {
        int type;
        QSharedPointer<QVector<unsigned int>> indices;
    };

    KivoTessellator();
    ~KivoTessellator();
    KivoTessellator(const KivoTessellator&) = delete;
    KivoTessellator& operator=(const KivoTessellator&) = delete;

    // One whole run: contours with fewer than three indices are skipped; results replace the
    // previous run's. Without a GLU tessellator nothing is produced.
    void retessellatePolygons(const QSharedPointer<QVector<QVector3D>>& points,
                              const QVector<QSharedPointer<QVector<unsigned int>>>& contours);

    // The run step by step; the points handed to addVertex must not move until collected.
    void beginTessellation();
    void beginContour();
    void addVertex(QVector3D* point);
    void endContour();
    void endTessellation();
    void collectTessellation(const QSharedPointer<QVector<QVector3D>>& points);
    void reset();

    QVector<TessellatedPrimitive> results;
    bool boundaryOnly = false;
    GLenum windingRule = GLU_TESS_WINDING_NONZERO;

private:
    static void GLAPIENTRY vertexCallback(void* vertexData, void* polygonData);
    static void GLAPIENTRY beginCallback(GLenum type, void* polygonData);
    static void GLAPIENTRY endCallback(void* polygonData);
    static void GLAPIENTRY combineCallback(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** outData,
                                           void* polygonData);
    static void GLAPIENTRY errorCallback(GLenum error, void* polygonData);

    void begin(GLenum type);
    void vertex(QVector3D* point);
    void combine(QVector3D* point);

    QVector<TessPrimitive*> m_primitives;
    QVector<GLdouble*> m_coordinateCopies;
    QVector<QVector3D*> m_combinedVertices;
    GLUtesselator* m_tess = nullptr;
};
