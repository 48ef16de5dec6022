#pragma once
// Draws the mesh of one model instance in its per-face id colours (face k as red = k & 0xFF,
// green = (k >> 8) & 0xFF, blue = (k >> 16) & 0xFF) for the off-screen passes of support
// generation: face points from below, ray and segment tests. The instance is the root of the pass:
// only its own transform is applied. Callers bind a framebuffer cleared to white, which decodes to
// no face (0xFFFFFF); face 0 is black. Culling and depth testing are the caller's.
//
// Needs a current OpenGL context for its whole life; the program is made once per context and
// shared by every visitor on it, so a test costs its draw call, not a shader link.
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"

#include <QMatrix4x4>
#include <QRgb>
#include <QSharedPointer>

class QOpenGLShaderProgram;

class KivoRendSupportFilterFaceVisitor : public KivoNodeVistor
{
public:
    // Takes the current context's face program (linking it on first use) and binds it.
    KivoRendSupportFilterFaceVisitor();
    ~KivoRendSupportFilterFaceVisitor() override;

    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projection = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_view = matrix; }

    using KivoNodeVistor::apply;
    // Takes the instance's own local-to-world matrix, then goes on by the traversal mode.
    void apply(KivoModelInstance& node) override;
    // One draw call with "projection" and "modelView" = view x model set.
    void apply(KivoModelData& node) override;

    // Background test of a read-back pixel: all 24 colour bits set, alpha ignored (the test
    // KivoUtils::IsWhite makes, kept here so that generation needs nothing of the app folder).
    static bool isBackground(QRgb pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }
    // The face index a read-back pixel (0xAARRGGBB) encodes; 0xFFFFFF for background.
    static int faceIndex(QRgb pixel)
    {
        return int(((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16));
    }
    // The same from three bytes read with glReadPixels (GL_RGB).
    static int faceIndex(const unsigned char* rgb) { return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16); }
    // Odd mirror flags (1, 2, 4, 7) reverse the on-screen winding, so passes cull the other side.
    static bool isMirrored(const KivoModelInstance& instance);
    // Sets up culling of back faces, or of front faces when `mirrored`; with `frontFaces` the
    // sides are swapped (the passes that look for faces turned away from the eye).
    static void cullFaces(bool mirrored, bool frontFaces);

private:
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QMatrix4x4 m_model;
    QSharedPointer<QOpenGLShaderProgram> m_program;
    KivoRenderInfo m_renderInfo;
};
