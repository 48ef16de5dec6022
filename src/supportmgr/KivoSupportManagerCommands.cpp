// The manager's editing and drawing operations and the bodies of the support undo commands,
// each handed to the part that does it.
#include "CustomDragAttachSupportCommandInfo.h"
#include "CustomDragConnectionCommandInfo.h"
#include "DeleteSupportInfo.h"
#include "EditDragCommandInfo.h"
#include "KivoSupportDeleter.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportManager.h"
#include "KivoSupportParts.h"
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

// Passes calls on to six helper objects reached through m_parts: editor, drawer, deleter, store,
// selection and sizes. No method here checks an argument, keeps a result or adds a step of its
// own, so every precondition is the helper's to test and every effect is the helper's. m_parts is
// dereferenced without a test and must therefore be set before the first call. Mouse handling goes
// to the editor and the drawer, while the onInternal calls apply or take back recorded changes. A
// signature changed here has to change in the helper as well.
void KivoSupportManager::onBeginSelectedSupportInEditMode(KivoSupportInstance* part)
{
    m_parts->editor().onBeginSelectedSupportInEditMode(part);
}

void KivoSupportManager::onHeadToUp()
{
    m_parts->editor().onHeadToUp();
}

void KivoSupportManager::onHeadToDown()
{
    m_parts->editor().onHeadToDown();
}

void KivoSupportManager::onHeadToLeft()
{
    m_parts->editor().onHeadToLeft();
}

// The spelling is shared with the editor's method, so a rename has to change both classes at once.
void KivoSupportManager::onHeadToRigth()
{
    m_parts->editor().onHeadToRigth();
}

void KivoSupportManager::onCancelDragingGenerateSupport()
{
    m_parts->drawer().onCancelDragingGenerateSupport();
}

// The normal is a non-const reference handed straight through, so whatever the editor writes into
// it reaches the caller. The bool is the editor's own answer, returned unchanged.
bool KivoSupportManager::modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                                QVector3D& normal)
{
    return m_parts->editor().modifySelectedSupports_DraggingOnModel(instance, point, normal);
}

void KivoSupportManager::modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate)
{
    m_parts->editor().modifySelectedFootSupports_DraggingOnTray(point, onPlate);
}

void KivoSupportManager::removeConnection()
{
    m_parts->editor().removeConnection();
}

// Takes the same four values as onEndSelectedSupportCustormerMode but ends in a different editor
// method, so the two calls can't be swapped for each other.
void KivoSupportManager::endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                                        const QVector3D& platePoint)
{
    m_parts->editor().endEditSupport(point, normal, onModel, platePoint);
}

// Point, normal and plate point arrive as copies, so later changes to the caller's vectors don't
// affect the edit that is being ended.
void KivoSupportManager::onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                                           QVector3D platePoint)
{
    m_parts->editor().onEndSelectedSupportCustormerMode(point, normal, onModel, platePoint);
}

void KivoSupportManager::onDeletedSelectedSupportInstance()
{
    m_parts->deleter().onDeletedSelectedSupportInstance();
}

void KivoSupportManager::onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal)
{
    m_parts->drawer().onDragingStart_GenSup_fromModel(model, point, normal);
}

void KivoSupportManager::onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance* support)
{
    m_parts->drawer().onDragingStart_GenSup_fromTray(point, support);
}

void KivoSupportManager::onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point)
{
    m_parts->drawer().onDragingStart_GenSup_fromSupport(support, point);
}

void KivoSupportManager::onDragingStart_Select_fromTray()
{
    m_parts->drawer().onDragingStart_Select_fromTray();
}

void KivoSupportManager::onEndNoDragMouse()
{
    m_parts->drawer().onEndNoDragMouse();
}

// The last two arguments belong together: supportPoint describes a place on support and has a use
// only when a support is given.
void KivoSupportManager::onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                                  KivoSupportInstance* support, QVector3D supportPoint)
{
    m_parts->drawer().onDraging_GenSup_OnModel(model, point, normal, support, supportPoint);
}

void KivoSupportManager::onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                                 QVector3D supportPoint)
{
    m_parts->drawer().onDraging_GenSup_OnTray(platePoint, onPlate, support, supportPoint);
}

void KivoSupportManager::onDragingEnd_GenSup_OnModel(KivoModelInstance* model)
{
    m_parts->drawer().onDragingEnd_GenSup_OnModel(model);
}

void KivoSupportManager::onDragingEnd_GenSup_OnTray(QVector3D platePoint, bool onPlate)
{
    m_parts->drawer().onDragingEnd_GenSup_OnTray(platePoint, onPlate);
}

void KivoSupportManager::onDragingEnd_GenSup_onSupport(KivoSupportInstance* support, QVector3D supportPoint)
{
    m_parts->drawer().onDragingEnd_GenSup_onSupport(support, supportPoint);
}

// The result comes back by value, so the caller may change it without touching anything the drawer
// holds.
QVector3D KivoSupportManager::computeLineAndPlaneIntersection(QVector3D anchor)
{
    return m_parts->drawer().computeLineAndPlaneIntersection(anchor);
}

// Both maps are non-const references, so entries the store adds or removes show up in the caller's
// own maps. Pass a copy if the originals must stay as they are.
void KivoSupportManager::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    m_parts->store().internalAddSupportByInstance(groups, lists);
}

void KivoSupportManager::internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    m_parts->store().internalRemoveSupportGroupsList(groups, lists);
}

// The list pointer itself is passed by reference, so the selection part could replace it as well
// as change the list it points to.
void KivoSupportManager::onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list)
{
    m_parts->selection().onInternalSelectedSupport(instance, list);
}

void KivoSupportManager::onInternalResetAndClearSelectedSupport()
{
    m_parts->selection().onInternalResetAndClearSelectedSupport();
}

// The map is a copy of the caller's; replacing entries in it on the way down leaves the caller's
// map alone.
void KivoSupportManager::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    m_parts->selection().onInternalBoxSeleteSupport(selection);
}

// QMap keeps one value per key, so each support gets a single new value per call. The keys are raw
// pointers that the map doesn't own, so the supports must still exist when an undo or redo makes
// this call. The snapshot is const and can serve again.
void KivoSupportManager::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    m_parts->sizes().onInternalChangedSupportTouchPoint(values, exact);
}

void KivoSupportManager::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                                     const SupportSizeSnapshot& exact)
{
    m_parts->sizes().onInternalChangedHeadLength(values, exact);
}

void KivoSupportManager::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    m_parts->sizes().onInternalChangedSupportBodyRadius(values, exact);
}

void KivoSupportManager::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                                               const SupportSizeSnapshot& exact)
{
    m_parts->sizes().onInternalChangedSupportTouchHeadRate(values, exact);
}

// Unlike internalAddSupportByInstance, this one takes its maps by value, so a command can keep its
// own maps and hand them over again on the next redo.
void KivoSupportManager::onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    m_parts->store().onInternalEditAddSupports(groups, lists);
}

void KivoSupportManager::onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    m_parts->store().onInternalEditRemoveSupports(groups, lists);
}

// The info is const here and in onInternalEditKeyAddSupports, so one record can drive both
// directions without being altered between them.
void KivoSupportManager::onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info)
{
    m_parts->deleter().onInternalEditKeyDeleteSupports(info);
}

void KivoSupportManager::onInternalEditKeyAddSupports(const DeleteSupportInfo& info)
{
    m_parts->deleter().onInternalEditKeyAddSupports(info);
}

// The info is a non-const reference, here and in the undo call. The editor may write into it, so a
// command has to pass its own stored record and not a temporary copy, or such changes would be
// lost.
void KivoSupportManager::onInternalRedoRecoverDragSupport(EditDragCommandInfo& info)
{
    m_parts->editor().onInternalRedoRecoverDragSupport(info);
}

void KivoSupportManager::onInternalUndoRecoverDragSupport(EditDragCommandInfo& info)
{
    m_parts->editor().onInternalUndoRecoverDragSupport(info);
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListMap supports)
{
    m_parts->drawer().onInternalRedoCustomDragSingle(supports);
}

// Chosen by argument type: a single shared list comes here, a map of lists goes to the overload
// above. The pair of undo methods is split in the same way, so redo and undo should be given the
// same kind.
void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListPtr supports)
{
    m_parts->drawer().onInternalRedoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListMap supports)
{
    m_parts->drawer().onInternalUndoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListPtr supports)
{
    m_parts->drawer().onInternalUndoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    m_parts->drawer().onInternalRedoCustomDragAttachSupport(info);
}

void KivoSupportManager::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    m_parts->drawer().onInternalUndoCustomDragAttachSupport(info);
}

// Copying the pointer doesn't copy the list, so the drawer works on the same list object the
// caller holds.
void KivoSupportManager::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    m_parts->drawer().onInternalRedoCustomDetachModelSupport(supports);
}

void KivoSupportManager::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    m_parts->drawer().onInternalUndoCustomDetachModelSupport(supports);
}

void KivoSupportManager::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    m_parts->drawer().onInternalRedoCustomDragConnection(info);
}

void KivoSupportManager::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    m_parts->drawer().onInternalUndoCustomDragConnection(info);
}
