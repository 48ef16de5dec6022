#pragma once
// Finds the face points of one placed model: the downward faces are drawn from below in their id
// colours as into an image whose longer side is 1600 pixels (only the pixels sampled are drawn),
// the image is sampled every millimetre (every fifth of one for a group radius under 0.5 mm, never
// under one pixel), each sample becomes the point on the face seen there, and nearby samples are
// grouped into one point (see KivoFacePointGrouping). Faces turned more than 60 degrees away from
// straight down are seen but give no points. With internal supports on, the faces seen are
// removed and the rest drawn again, so that downward faces hidden in hollows and under overhangs
// are found layer after layer; faces narrower than the sample step that no pass saw (a lid's thin
// rim) are then sampled at their centres, and what a pass could not see of a face it saw (the part
// hidden behind something lower) gets points where it lies farther than the spacing less one
// sample step from every point.
//
// Each pass's pixels are worked out from the faces left as the rasterizer would draw them (see
// KivoRasterTriangle), or drawn with setDrawPasses; only the drawing needs an OpenGL context
// current (the generation worker's) when the visitor is accepted on the model instance. It reads
// the spacing and the internal-support switch from its copy of the generation's parameters
// (setSupportSettings). It appends to the touch
// points handed in; it reports nothing. A model with no extent in X or Y gives no points.
#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoBoundingBoxf.h"
#include "KivoFacePointGrouping.h"
#include "KivoNodeVistor.h"
#include "KivoSupportSettings.h"
#include "TouchPoint.h"

#include <QImage>
#include <QMatrix4x4>
#include <QObject>
#include <QRect>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <vector>

class KivoModelData;

class KivoCollectFacePoint : public QObject, public KivoNodeVistor
{
    Q_OBJECT
public:
    // One downward face still to be drawn.
    struct FaceEntry
    {
        // The number its pixels carry (its first half edge's over three).
        int face = 0;
        int firstHalfEdge = 0;
        QVector3D corner0;
        QVector3D corner1;
        QVector3D corner2;
        int vertex0 = 0;
        int vertex1 = 0;
        int vertex2 = 0;
        // The face normal in world orientation, not normalised.
        QVector3D normal;
    };

    KivoCollectFacePoint();
    ~KivoCollectFacePoint() override;

    // Whether the passes are drawn (with a context current) or worked out from the faces as the
    // rasterizer would draw them (the default: no context needed, and no mesh, buffers or
    // shader code made for the passes). Both give the same points but where a sample's pixel
    // centre lies within the driver's rounding of a face's edge.
    void setDrawPasses(bool draw) { m_drawPasses = draw; }
    // The records are shared, not copied.
    void setSupportSettings(const KivoSupportSettings& settings) { m_settings = settings; }
    void setTouchPointVec(QVector<QSharedPointer<TouchPoint>>& points) { m_touchPoints = points; }
    // Those handed in, followed by the face points found.
    QVector<QSharedPointer<TouchPoint>> touchPoints() const { return m_touchPoints; }

    void reset() override {}
    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    // Keeps pointers to the mesh's arrays.
    void apply(KivoModelData& node) override;

    // Samples a drawn image: adds face points and the numbers of the faces seen.
    void calcImagePoint(QImage& image, int step, float radius, QRect& rect, QVector<int>& faces);
    // The same on the bound framebuffer, at the step given (no reduction for small radii).
    void calcImagePoint(int step, float radius, QRect& rect, QVector<int>& faces);
    // Replaces the temporary mesh under the temporary instance with the face entries left.
    void updateFaceIndex(QSharedPointer<KivoModelData>& mesh, QSharedPointer<KivoModelInstance>& instance,
                         KivoModelInstance& unused);

    // The downward faces no pass has seen yet (for inspection after the passes).
    int facesLeft() const { return m_leftCount; }
    // The most bytes the arrays of one pass's mesh held beyond the model's own, and the faces
    // that mesh drew: what the passes cost per downward face.
    qint64 passMeshBytes() const { return m_passMeshBytes; }
    int passMeshFaces() const { return m_passMeshFaces; }
    // How many pass meshes were made, and the most that were alive at once (each with its arrays
    // and its buffers in the driver).
    int passMeshesMade() const { return m_passMeshesMade; }
    int passMeshesAtOnce() const { return m_passMeshesAtOnce; }

private:
    // The sample points of an image: every step pixels from (x0, y0), columns by rows of them.
    struct SampleGrid
    {
        int x0 = 0;
        int y0 = 0;
        int columns = 0;
        int rows = 0;
    };
    static SampleGrid sampleGrid(int width, int height, int step);
    // The face each pixel of a pass's framebuffer (one pixel per point of the grid) shows, rows
    // from the bottom, -1 for none: read from the bound framebuffer, or worked out from the faces
    // left as a rasterizer would draw them (see KivoRasterTriangle) through `viewProjection`.
    void readGridFramebuffer(const SampleGrid& grid, std::vector<int>& faces);
    void workOutPass(const SampleGrid& grid, const QMatrix4x4& viewProjection, bool mirrored,
                     std::vector<int>& faces) const;
    // Samples those pixels (of the image `rect` at `step`) as the image would be sampled.
    void sampleGridPixels(const SampleGrid& grid, const std::vector<int>& pixels, int step, float radius,
                          const QRect& rect, QVector<int>& faces);
    template <typename PixelAt>
    void sample(PixelAt pixelAt, int step, float radius, const QRect& rect, QVector<int>& faces);
    // Face points for the downward faces no pass saw (see apply), where no face point lies within
    // `radius` already.
    void sampleMissedFaces(float radius);
    // Face points where the downward faces given still lie farther than `reach` from every touch
    // point, the faces sampled in 3D every `step` mm (see apply).
    void coverGaps(float reach, float step);
    // The mesh a pass draws: the faces left, on the model's own vertices, an id colour per corner.
    QSharedPointer<KivoModelData> passMesh();
    // The entry of a face not seen yet; null for any other number.
    const FaceEntry* leftEntry(int face) const;

    std::vector<FacetTri>* m_faces = nullptr;
    std::vector<HalfEdge>* m_halfEdges = nullptr;
    QVector<QVector3D>* m_normals = nullptr;
    QVector<QVector3D>* m_vertices = nullptr;
    QVector<QVector4D>* m_colors = nullptr;
    QSharedPointer<QVector<QVector3D>> m_vertexArray;
    // Every downward face in face-number order; the passes mark those they saw.
    std::vector<FaceEntry> m_faceEntries;
    std::vector<char> m_left;
    int m_leftCount = 0;
    KivoSupportSettings m_settings;
    bool m_drawPasses = false;
    QVector<QSharedPointer<TouchPoint>> m_touchPoints;
    QMatrix4x4 m_worldMatrix;
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    KivoBoundingBoxf m_box;
    qint64 m_passMeshBytes = 0;
    int m_passMeshFaces = 0;
    int m_passMeshesMade = 0;
    int m_passMeshesAtOnce = 0;
    QWeakPointer<KivoModelData> m_lastPassMesh;
};
