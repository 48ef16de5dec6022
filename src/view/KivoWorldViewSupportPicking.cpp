// KivoWorldView: the support parts under a point or inside the rubber band, drawn off screen in
// id colours like the model picks.
#include "KivoGroup.h"
#include "KivoHemispheroidIndicator.h"
#include "KivoModelInstance.h"
#include "KivoPickSupportsVistor.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoRendOneSupportPickVistor.h"
#include "KivoSegmentsShowNode.h"
#include "KivoStateSet.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"
#include "KivoWorldView.h"
#include "Uniform.h"
#include "WorldViewState.h"

#include <QMap>
#include <QOpenGLShaderProgram>
#include <QQuaternion>
#include <QVector4D>

#include <cmath>
#include <vector>

namespace {
// Supports shown see-through pick only their touch balls; with no manager they are opaque.
float supportTransparency(const WorldViewState& state)
{
    return state.supportManager ? state.supportManager->getTransparency() : 1.0f;
}
} // namespace

// Renders the scene with a pick visitor into the pick framebuffer, reads back the one pixel under
// the cursor and asks the same visitor which support that colour stands for. The result is null
// when the view is not valid or the pick program is missing.
KivoSupportInstance* KivoWorldView::getSupportByScreen(QPoint position, bool ignoreAlpha)
{
    if (!isValid() || !state->pickedProgram)
        return nullptr;
    bindPickFramebuffer();
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.917f, 0.917f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->pickedProgram->bind();
    KivoPickSupportsVistor visitor;
    visitor.setIgnoreAlpha(ignoreAlpha);
    visitor.setTransparency(supportTransparency(*state));
    visitor.setPProgram(state->pickedProgram.data());
    visitor.pushProjectionMatrix(state->projectionMatrix);
    visitor.pushModelViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    // The pixel has to be read while the pick framebuffer is still bound. The lookup needs only
    // the colour and the visitor, so it can wait until the framebuffer is released.
    const QColor color = readPickPixel(position);
    glDisable(GL_DEPTH_TEST);
    releasePickFramebuffer();
    return visitor.queryPickedSupport(color);
}

// Works in two passes: the id colours name the support, then that support alone is drawn with the
// face program to find the triangle, point and normal under the cursor. The support pointer is
// written even when the result is false, while point and normal change only on success. With a
// build area 120 wide, a hit at x = 59.9 counts and one at x = 60 does not.
bool KivoWorldView::getLineSupportIntersection(const QPoint& position, KivoSupportInstance** support, QVector3D& point,
                                               QVector3D& normal, bool ignoreAlpha)
{
    KivoSupportInstance* picked = getSupportByScreen(position, ignoreAlpha);
    if (support)
        *support = picked;
    if (!picked)
        return false;
    KivoRendOneSupportPickVistor visitor;
    visitor.setProgram(state->pickFaceProgram.data());
    visitor.setProjectionMatrix(state->projectionMatrix);
    visitor.setViewMatrix(state->modelViewMatrix);
    visitor.setRenderedSupportInstance(picked);
    QVector3D hit;
    QVector3D hitNormal;
    if (!intersectPickedTriangle(position, visitor, *picked, hit, hitNormal))
        return false;
    // Strict edges: a support point on the plate's border is not over the plate.
    if (!(std::fabs(hit.x()) < state->buildArea.x() / 2 && std::fabs(hit.y()) < state->buildArea.y() / 2))
        return false;
    point = hit;
    normal = hitNormal;
    return true;
}

// Draws the same id colours as getSupportByScreen, but reads back the whole rubber band and
// collects each distinct colour in it. ignoreAlpha is not set here, so the visitor keeps its own
// default.
QVector<KivoSupportInstance*> KivoWorldView::boxSelectSupportInstances()
{
    if (!isValid() || !state->pickedProgram)
        return {};
    const qreal ratio = devicePixelRatioF();
    // A band without width or height, as after a plain click, still covers one pixel.
    const int w = state->rectMax.x() == state->rectMin.x() ? 1 : state->rectMax.x() - state->rectMin.x();
    const int h = state->rectMax.y() == state->rectMin.y() ? 1 : state->rectMax.y() - state->rectMin.y();
    // The band is in logical pixels and the framebuffer in device pixels: 100 x 50 at a ratio of 2
    // reads 200 x 100 pixels, which takes 80000 bytes.
    const int dw = qMax(1, int(std::lround(w * ratio)));
    const int dh = qMax(1, int(std::lround(h * ratio)));
    std::vector<unsigned char> buffer(size_t(dw) * size_t(dh) * 4, 0xFF);

    bindPickFramebuffer();
    state->pickedProgram->bind();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    KivoPickSupportsVistor visitor;
    visitor.setTransparency(supportTransparency(*state));
    visitor.setPProgram(state->pickedProgram.data());
    visitor.pushProjectionMatrix(state->projectionMatrix);
    visitor.pushModelViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    // With an alignment of 1 no row is padded, so the rows fill the buffer exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels counts rows from the bottom and rectMin is passed without a flip, so rectMin
    // must already be the lower left corner with y pointing up.
    glReadPixels(int(std::lround(state->rectMin.x() * ratio)), int(std::lround(state->rectMin.y() * ratio)), dw, dh,
                 GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());

    // Runs of one colour cost one map lookup; the opaque white background names nothing.
    QMap<quint32, QColor> colors;
    // Starts as the background colour, which is skipped anyway, so the first coloured pixel is
    // always recorded.
    quint32 previous = 0xFFFFFFFFu;
    for (size_t i = 0; i + 3 < buffer.size(); i += 4) {
        // Red lands in the lowest byte and alpha in the highest: the bytes 1, 2, 0, 255 give
        // 0xFF000201. As the map key, this value also folds separate runs of one colour into one
        // entry.
        const quint32 v = quint32(buffer[i]) | quint32(buffer[i + 1]) << 8 | quint32(buffer[i + 2]) << 16
            | quint32(buffer[i + 3]) << 24;
        if (v != previous && v != 0xFFFFFFFFu)
            colors.insert(v, QColor(buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]));
        previous = v;
    }
    glDisable(GL_DEPTH_TEST);
    releasePickFramebuffer();
    return visitor.queryPickedSupports(colors.values().toVector());
}

// The dot product with straight down is the negated z of the unit normal, so faces that look down
// or stand upright qualify. A normal of (0, 0, -1) gives 1 and (1, 0, 0) gives 0, both accepted;
// (0.6, 0, 0.8) gives -0.8 and is refused.
bool KivoWorldView::canAddSupport(const QVector3D& normal)
{
    return QVector3D::dotProduct(QVector3D(0, 0, -1), normal.normalized()) >= 0.0f;
}

// Takes the hover look off a support, unless its look belongs to the selection or to the manager's
// transparency. Null is accepted, so callers can pass hoveredSupport without checking it.
void KivoWorldView::unhoverSupport(KivoSupportInstance* support)
{
    if (!support)
        return;
    KivoSupportManager* manager = state->supportManager.data();
    if (manager->hasSelectedThisSupport(support))
        return;
    // See-through supports keep the look the manager gave them; touch points are always opaque.
    const auto record = support->treeRelation();
    // A support without a tree record counts as an ordinary part, not as a touch point.
    const bool touchPoint = record
        && (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
            || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
    if (manager->getTransparency() < 0.999f && !touchPoint)
        return;
    support->setStateSet(state->tempSupportInstanceStateSet);
}

void KivoWorldView::handleSupportEditHover(const QPoint& position)
{
    // Both picks below issue GL calls, so the context is made current first.
    makeCurrent();
    KivoModelInstance* model = nullptr;
    QVector3D modelPoint;
    QVector3D modelNormal;
    state->modelHit = getLineModelIntersection(position, &model, modelPoint, modelNormal);
    KivoSupportInstance* support = nullptr;
    QVector3D supportPoint;
    QVector3D supportNormal;
    state->supportHit = getLineSupportIntersection(position, &support, supportPoint, supportNormal, false);
    // When both were hit, the one nearer the camera wins by its mapped depth: a support at 0.41
    // beats a model at 0.43, and a tie goes to the model. After this at most one of the two flags
    // is true.
    if (state->modelHit && state->supportHit) {
        const QMatrix4x4 mvpw = obtainWorldViewTrayMVPWMatrix();
        if (mvpw.map(supportPoint).z() < mvpw.map(modelPoint).z())
            state->modelHit = false;
        else
            state->supportHit = false;
    }

    // hoverPoint and hoverNormal keep their last values here, so they mean something only while
    // modelHit is true.
    auto hideModelMarker = [this] {
        state->containerNode->setWhiteLineEnable(false);
        state->hemispheroidIndicator->setVisible(false);
        state->canAddSupport = false;
        state->hoveredModel = nullptr;
    };

    if (!state->supportHit) {
        unhoverSupport(state->hoveredSupport);
        state->hoveredSupport = nullptr;
        if (!state->modelHit) {
            hideModelMarker();
            return;
        }
        state->hemispheroidIndicator->setVisible(true);
        state->hoverPoint = modelPoint;
        state->hoverNormal = modelNormal;
        state->hemispheroidIndicatorTransform->setPosition(modelPoint);
        // Turns the indicator's +Z axis onto the surface normal; a normal of (1, 0, 0) gives a
        // quarter turn about Y.
        state->hemispheroidIndicatorTransform->setAttitude(QQuaternion::rotationTo(QVector3D(0, 0, 1), modelNormal));
        state->containerNode->setWhiteLineEnable(true);
        state->containerNode->setWhiteLineHeight(modelPoint.z());
        // This only queues a repaint, so the colour chosen below is still in time for it.
        update();
        state->canAddSupport = canAddSupport(modelNormal);
        const QVector4D colour = state->canAddSupport ? QVector4D(0, 1, 0, 1) : QVector4D(1, 0, 0, 1);
        state->hemispheroidIndicator->getOrCreateStateSet()->addUniform(
            QSharedPointer<Uniform>::create(QStringLiteral("color"), colour), KivoStateSet::ValueOn);
        state->hoveredModel = model;
        return;
    }

    state->modelHit = false;
    state->supportHitPoint = supportPoint;
    // Moving about on one support changes no state set. On a change the old support is released
    // before the new one is lit, and a selected support is remembered as hovered without getting
    // the hover look.
    if (support != state->hoveredSupport) {
        unhoverSupport(state->hoveredSupport);
        if (!state->supportManager->hasSelectedThisSupport(support))
            support->setStateSet(state->hoveredSupportInstanceStateSet);
        state->hoveredSupport = support;
    }
    hideModelMarker();
}
