/*
 * Receives the calls of the view, the panels, the model registry and the generation worker and
 * passes them to the parts held in m_parts, which own the state. Most bodies are plain forwards,
 * so rules about undo, redraw and empty input are mostly kept in the part that is called. The
 * logic found here is the order of steps between parts, as in mode changes and applying an edit,
 * and the loops that carry a model's move or rotation over to its supports. Generation results
 * arrive in steps: groups are delivered one by one, then committed, then the run is finished.
 */
#include "KivoSupportManager.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoStateSet.h"
#include "KivoSupportDeleter.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportLooks.h"
#include "KivoSupportParam.h"
#include "KivoSupportParts.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

#include <QMetaType>

KivoSupportManager::KivoSupportManager(QObject* parent)
    : QObject(parent)
    , m_parts(std::make_unique<KivoSupportParts>(*this))
{
    // Queued connections copy their arguments by registered type name, so these strings must match
    // the spelling in the slot signatures; otherwise the worker's results would not be delivered.
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");
    qRegisterMetaType<KivoModelInstance*>("KivoModelInstance*");
    // Runs once, after the parts exist and before any caller can ask for a recolouring.
    m_parts->looks().initStateSet();
}

KivoSupportManager::~KivoSupportManager() = default;

void KivoSupportManager::setPSupportContainerNode(const QSharedPointer<KivoGroup>& node)
{
    m_parts->store().container() = node;
}

void KivoSupportManager::setUndoRedoStack(QUndoStack* stack)
{
    m_parts->setUndoStack(stack);
}

void KivoSupportManager::setRequestDrawCallBack(KivoModelInstanceManager::RequestDrawCallBack* callBack)
{
    m_parts->setRequestDrawCallBack(callBack);
}

void KivoSupportManager::addUIDelegate(KivoUIDelegate* delegate)
{
    m_parts->addUIDelegate(delegate);
}

// The mode is stored first because later angle changes and deselections read it from the looks.
// Entering mode 6 also brings the transparent looks up to an angle that changed while another mode
// was active.
void KivoSupportManager::setCurrentOperationMode(int mode)
{
    m_parts->looks().setOperationMode(mode);
    m_parts->looks().recolourForMode(mode);
    m_parts->requestDraw();
}

void KivoSupportManager::setAngleValue(float value)
{
    m_parts->looks().setAngleValue(value);
}

void KivoSupportManager::setScreenPosition(QPoint position)
{
    m_parts->drawer().setScreenPosition(position);
}

void KivoSupportManager::setSupportGrowVertical(bool vertical)
{
    m_parts->drawer().setSupportGrowVertical(vertical);
}

bool KivoSupportManager::getSupportGrowVertical() const
{
    return m_parts->drawer().supportGrowVertical();
}

KivoSupportInstance* KivoSupportManager::getMagneticSupportInstance() const
{
    return m_parts->drawer().magneticSupportInstance();
}

bool KivoSupportManager::isGeneratingSupportByMouse() const
{
    return m_parts->drawer().generatingByMouse();
}

float KivoSupportManager::getTransparency() const
{
    return m_parts->looks().transparency();
}

// Empties the selection by calling the command's body directly, so no command is pushed here. When
// the parameter is off, the selection survives the start of editing.
void KivoSupportManager::startEditSupport()
{
    if (KivoSupportParam::Instance()->showAllSupport())
        changeSupportState();
}

void KivoSupportManager::applyEditSupport()
{
    // The bases are rebuilt before the looks are reset, so that nodes the rebuild puts into the
    // lists get the neutral look too.
    m_parts->store().generateAllSupportsBase();
    m_parts->looks().resetAllSupportAttribute();
}

void KivoSupportManager::endEditSupport()
{
    m_parts->looks().resetAllSupportAttribute();
}

// Only announces the mode; nothing is stored here, so a listener connected later does not learn
// the current one.
void KivoSupportManager::changeEditMode(QString mode)
{
    emit sig_supportEditModeChanged(mode);
}

void KivoSupportManager::beginEditTouchPointSize()
{
    m_parts->sizes().beginEditTouchPointSize();
}

void KivoSupportManager::editTouchPointSizeChanging(float radius)
{
    m_parts->sizes().editTouchPointSizeChanging(radius);
}

void KivoSupportManager::endEditTouchPointSize()
{
    m_parts->sizes().endEditTouchPointSize();
}

void KivoSupportManager::beginEditSupportHeadLength()
{
    m_parts->sizes().beginEditSupportHeadLength();
}

void KivoSupportManager::editSupportHeadLengthChanging(float length)
{
    m_parts->sizes().editSupportHeadLengthChanging(length);
}

void KivoSupportManager::endEditSupportHeadLength()
{
    m_parts->sizes().endEditSupportHeadLength();
}

void KivoSupportManager::beginEditSupportBodyRadius()
{
    m_parts->sizes().beginEditSupportBodyRadius();
}

void KivoSupportManager::editSupportBodyRadiusChanging(float radius)
{
    m_parts->sizes().editSupportBodyRadiusChanging(radius);
}

void KivoSupportManager::endEditSupportBodyRadius()
{
    m_parts->sizes().endEditSupportBodyRadius();
}

void KivoSupportManager::beginSizeEntry()
{
    m_parts->sizes().beginSizeEntry();
}

void KivoSupportManager::endSizeEntry()
{
    m_parts->sizes().endSizeEntry();
}

void KivoSupportManager::editSupportTouchAndHeadRate(float oldRate, float newRate)
{
    m_parts->sizes().editSupportTouchAndHeadRate(oldRate, newRate);
}

void KivoSupportManager::editCustomerGenerateChanged()
{
    m_parts->selection().editCustomerGenerateChanged();
}

// Passes the shown state whatever the panel's setting is, and so has all the effects of
// onChangeSupportShowState, including the cleared selection.
void KivoSupportManager::editSupportShowStateChanged()
{
    onChangeSupportShowState(KivoSupportInstance::SHOW_STATE_SHOWN);
}

void KivoSupportManager::onSelectedChanged(QVector<KivoModelInstance*> instances)
{
    m_parts->selection().onSelectedChanged(instances);
}

// The offset is applied to each node as a step from where it is now, so every call adds to the
// ones before: two calls with 3 along X move the supports by 6. No command is pushed and no redraw
// is asked for here.
void KivoSupportManager::onSelectedMoving(KivoModelInstance* instance, QVector3D offset)
{
    const KivoSupportListPtr list = m_parts->store().lists().value(instance);
    // Both entries are needed: a model without a group in the store, or without a node list, is
    // passed over silently.
    if (!m_parts->store().groups().contains(instance) || !list)
        return;
    // Walks a copy of the list, so the loop does not depend on the stored list staying unchanged.
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        KivoSupportGeometry::updateSupportPosition(node, offset);
}

// Turns the supports along with their model, about the model's position. Like a move, the rotation
// is a step on top of the present pose, not an absolute orientation.
void KivoSupportManager::onSelectedBeginRotate(KivoModelInstance* instance, const QQuaternion& rotation)
{
    // The null model is kept out of the lookup, since null is not a model whose supports could be
    // turned.
    const KivoSupportListPtr list = instance ? m_parts->store().lists().value(instance) : KivoSupportListPtr();
    if (!instance || !m_parts->store().groups().contains(instance) || !list)
        return;
    const int flags = instance->getMirrorFlag();
    // One plane mirror turns the model's sense of rotation around.
    const bool oneSideMirrored = flags == 1 || flags == 2 || flags == 5 || flags == 6;
    // The inverse keeps the axis and reverses the angle: 30 degrees becomes -30 degrees.
    const QQuaternion applied = oneSideMirrored ? rotation.inverted() : rotation;
    const QVector3D pivot = instance->getPosition();
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes)
        KivoSupportGeometry::updateSupportForRotate(node, applied, pivot);
}

// Scaling a model leaves its supports untouched at this point.
void KivoSupportManager::onSelectedBeginScale(KivoModelInstance*)
{
}

void KivoSupportManager::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                   KivoSupportListPtr& list)
{
    m_parts->store().onAddSupportToTheInstance(instance, group, list);
}

void KivoSupportManager::onRemoveSupportFromInstance(KivoModelInstance* instance)
{
    m_parts->store().onRemoveSupportFromInstance(instance);
}

void KivoSupportManager::onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances)
{
    m_parts->store().onRemoveSupportsFromInstance(instances);
}

// Goes to the deleter rather than the store, unlike the removals by model above.
void KivoSupportManager::onRemoveSupportsDetached()
{
    m_parts->deleter().onRemoveSupportsDetached();
}

void KivoSupportManager::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  KivoSupportListPtr& list)
{
    m_parts->store().onGetInstanceSupportInfo(instance, group, list);
}

KivoBoundingBoxf KivoSupportManager::onGetSelectedBoundingBox()
{
    return m_parts->store().onGetSelectedBoundingBox();
}

KivoBoundingBoxf KivoSupportManager::onGetAllBoundingBox()
{
    return m_parts->store().onGetAllBoundingBox();
}

// The map is returned by value but its lists are shared pointers: adding a key to the result does
// not affect the store, while changing a list's contents does.
KivoSupportListMap KivoSupportManager::getAllSupports() const
{
    return m_parts->store().lists();
}

KivoSupportListPtr KivoSupportManager::getSupportsByInstance(KivoModelInstance* instance)
{
    return m_parts->store().getSupportsByInstance(instance);
}

void KivoSupportManager::generateAllSupportsBase()
{
    m_parts->store().generateAllSupportsBase();
}

// The middle argument of mirrorSupport is the axis index, 0 for X and 1 for Y. Mirroring across
// the plane at 10 takes a coordinate of 12 to 8, and a second call with the same plane takes it
// back.
void KivoSupportManager::updateSupportInstanceByX(QSharedPointer<KivoSupportTreeData> record, float x)
{
    KivoSupportGeometry::mirrorSupport(record, 0, x);
}

void KivoSupportManager::updateSupportInstanceByY(QSharedPointer<KivoSupportTreeData> record, float y)
{
    KivoSupportGeometry::mirrorSupport(record, 1, y);
}

spSupportInstanceList KivoSupportManager::generateSupportInstance(KivoModelInstance* instance,
                                                                  QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return m_parts->builder().generateSupportInstance(instance, group, records);
}

// For supports of no model: there are no existing nodes of a model to continue the numbering from.
spSupportInstanceList KivoSupportManager::generateSupportInstance(QSharedPointer<KivoGroup>& group,
                                                                  QVector<QSharedPointer<KivoSupportTreeData>>& records)
{
    return m_parts->builder().generateSupportInstance(group, records);
}

void KivoSupportManager::changeSupportState()
{
    m_parts->selection().changeSupportState();
}

void KivoSupportManager::onSelectedSupport(KivoSupportInstance* node)
{
    m_parts->selection().onSelectedSupport(node);
}

void KivoSupportManager::onInternalDeselectSupport()
{
    m_parts->selection().onInternalDeselectSupport();
}

bool KivoSupportManager::hasSelectedThisSupport(KivoSupportInstance* node) const
{
    return m_parts->selection().hasSelectedThisSupport(node);
}

// Opens a box selection; boxSelectingSupports then follows as the box changes, and
// endBoxSelecteSupports closes it.
void KivoSupportManager::beginBoxSelecteSupports()
{
    m_parts->selection().beginBoxSelecteSupports();
}

void KivoSupportManager::boxSelectingSupports(QVector<KivoSupportInstance*> nodes)
{
    m_parts->selection().boxSelectingSupports(nodes);
}

void KivoSupportManager::endBoxSelecteSupports()
{
    m_parts->selection().endBoxSelecteSupports();
}

// The point and normal are passed on by reference, so a caller that needs the original normal has
// to keep a copy.
void KivoSupportManager::onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal,
                                      QOpenGLContext* context)
{
    m_parts->builder().onAddSupport(instance, point, normal, context);
}

// Comes before onGenerateSupportCommand in a run: a result delivered after it would miss that
// run's undo step.
void KivoSupportManager::onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports,
                                                 spSupportInstanceList instList)
{
    m_parts->store().onAddSupportsToInstance(inst, supports, instList);
}

// Has to run before onGenerateSupportFinish, which drops the groups still pending. A cancelled run
// skips this call, and so leaves no undo step.
void KivoSupportManager::onGenerateSupportCommand()
{
    m_parts->store().onGenerateSupportCommand();
}

void KivoSupportManager::onGenerateSupportFinish()
{
    m_parts->store().onGenerateSupportFinish();
}

// Also reached from the panel through editSupportShowStateChanged.
void KivoSupportManager::onChangeSupportShowState(KivoSupportInstance::SupportShowState state)
{
    m_parts->selection().onChangeSupportShowState(state);
}
