#pragma once
// The support manager's manual-editing entry points the view calls from its keys and gestures in
// the support-edit mode. Kept here rather than in the manager's folder so the view does not
// depend on how the manager does its editing; the manager derives from this class and its own
// members of the same signatures are the overrides.
//
// The view only decides what lies under the cursor and calls these in a fixed order per gesture
// (press, drag events, release); what each call does to records, nodes and the undo stack is the
// manager's. GUI thread only, with the view's OpenGL context current.
//
// The calls with a body here belong to drawing supports with the mouse; until the manager has
// them they do nothing and answer "not drawing", "no snap".
#include <QPoint>
#include <QVector3D>
#include <QVector>

class KivoModelInstance;
class KivoSupportInstance;
class QOpenGLContext;

class KivoSupportEditOperations
{
public:
    virtual ~KivoSupportEditOperations() = default;

    // Arrow keys: move the selected supports' heads one step on screen.
    virtual void onHeadToLeft() = 0;
    virtual void onHeadToUp() = 0;
    virtual void onHeadToRigth() = 0;
    virtual void onHeadToDown() = 0;
    // Escape: drop a support being drawn with the mouse.
    virtual void onCancelDragingGenerateSupport() = 0;

    // Selection: one support by the pressed part, none, and the rubber band (begin, the parts
    // inside at each drag event, end).
    virtual void onSelectedSupport(KivoSupportInstance* node) = 0;
    virtual void onInternalDeselectSupport() = 0;
    virtual void beginBoxSelecteSupports() = 0;
    virtual void boxSelectingSupports(QVector<KivoSupportInstance*> nodes) = 0;
    virtual void endBoxSelecteSupports() = 0;

    // A click on a model face: one support touching it at `point`; the manager may turn `normal`.
    virtual void onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                              QOpenGLContext* context) = 0;

    // Dragging the pressed part of a support: take hold at the press, one step per drag event
    // over a model (false: nothing moved; `normal` may be turned) or elsewhere (`onPlate`: the
    // point lies on the plate), the struts' far sides after each step, and the release in the
    // "Normal" style (endEditSupport) or the "Advanced" style.
    virtual void onBeginSelectedSupportInEditMode(KivoSupportInstance* part) = 0;
    virtual bool modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                        QVector3D& normal) = 0;
    virtual void modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate) = 0;
    virtual void removeConnection() = 0;
    virtual void endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                                const QVector3D& platePoint) = 0;
    virtual void onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                                   QVector3D platePoint) = 0;

    // The cursor in GL window pixels (y up), given at every "Advanced" drag event.
    virtual void setScreenPosition(QPoint position) = 0;
    // Alt held: a press on the empty plate grows a support upward instead of a rubber band.
    virtual bool getSupportGrowVertical() const = 0;

    // Drawing a new support with the mouse ("Advanced" style). Starts: on a model at its surface
    // point and normal, on the plate (the support argument is not used), on a support body at the
    // hit point; or a rubber band instead.
    virtual void onDragingStart_GenSup_fromModel(KivoModelInstance* /*model*/, QVector3D /*point*/,
                                                 QVector3D /*normal*/)
    {
    }
    virtual void onDragingStart_GenSup_fromTray(QVector3D /*point*/, KivoSupportInstance* /*support*/) {}
    virtual void onDragingStart_GenSup_fromSupport(KivoSupportInstance* /*support*/, QVector3D /*point*/) {}
    virtual void onDragingStart_Select_fromTray() {}
    virtual bool isGeneratingSupportByMouse() const { return false; }
    // Each drag event: over a model (with the support in front of it under the cursor, or null
    // and (0, 0, 0)), or elsewhere (the plate point and whether it lies on the plate).
    virtual void onDraging_GenSup_OnModel(KivoModelInstance* /*model*/, QVector3D /*point*/, QVector3D /*normal*/,
                                          KivoSupportInstance* /*support*/, QVector3D /*supportPoint*/)
    {
    }
    virtual void onDraging_GenSup_OnTray(QVector3D /*platePoint*/, bool /*onPlate*/, KivoSupportInstance* /*support*/,
                                         QVector3D /*supportPoint*/)
    {
    }
    // The support the drawn one snapped to at the last drag event, or null.
    virtual KivoSupportInstance* getMagneticSupportInstance() const { return nullptr; }
    // Ends: over a model, elsewhere, on the snap target; or a release without movement.
    virtual void onDragingEnd_GenSup_OnModel(KivoModelInstance* /*model*/) {}
    virtual void onDragingEnd_GenSup_OnTray(QVector3D /*platePoint*/, bool /*onPlate*/) {}
    virtual void onDragingEnd_GenSup_onSupport(KivoSupportInstance* /*support*/, QVector3D /*supportPoint*/) {}
    virtual void onEndNoDragMouse() {}
};
