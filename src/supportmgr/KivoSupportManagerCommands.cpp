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
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

void KivoSupportManager::onBeginSelectedSupportInEditMode(KivoSupportInstance* part)
{
    m_editor->onBeginSelectedSupportInEditMode(part);
}

KivoSupportListMap KivoSupportManager::getDraggedSupports() const
{
    return m_editor->movingGroups();
}

void KivoSupportManager::onHeadToUp()
{
    m_editor->onHeadToUp();
}

void KivoSupportManager::onHeadToDown()
{
    m_editor->onHeadToDown();
}

void KivoSupportManager::onHeadToLeft()
{
    m_editor->onHeadToLeft();
}

void KivoSupportManager::onHeadToRigth()
{
    m_editor->onHeadToRigth();
}

void KivoSupportManager::onCancelDragingGenerateSupport()
{
    m_drawer->onCancelDragingGenerateSupport();
}

bool KivoSupportManager::modifySelectedSupports_DraggingOnModel(KivoModelInstance* instance, QVector3D point,
                                                                QVector3D& normal)
{
    return m_editor->modifySelectedSupports_DraggingOnModel(instance, point, normal);
}

void KivoSupportManager::modifySelectedFootSupports_DraggingOnTray(QVector3D point, bool onPlate)
{
    m_editor->modifySelectedFootSupports_DraggingOnTray(point, onPlate);
}

void KivoSupportManager::removeConnection()
{
    m_editor->removeConnection();
}

void KivoSupportManager::endEditSupport(const QVector3D& point, const QVector3D& normal, bool onModel,
                                        const QVector3D& platePoint)
{
    m_editor->endEditSupport(point, normal, onModel, platePoint);
}

void KivoSupportManager::onEndSelectedSupportCustormerMode(QVector3D point, QVector3D normal, bool onModel,
                                                           QVector3D platePoint)
{
    m_editor->onEndSelectedSupportCustormerMode(point, normal, onModel, platePoint);
}

void KivoSupportManager::onDeletedSelectedSupportInstance()
{
    m_deleter->onDeletedSelectedSupportInstance();
}

void KivoSupportManager::onDragingStart_GenSup_fromModel(KivoModelInstance* model, QVector3D point, QVector3D normal)
{
    m_drawer->onDragingStart_GenSup_fromModel(model, point, normal);
}

void KivoSupportManager::onDragingStart_GenSup_fromTray(QVector3D point, KivoSupportInstance* support)
{
    m_drawer->onDragingStart_GenSup_fromTray(point, support);
}

void KivoSupportManager::onDragingStart_GenSup_fromSupport(KivoSupportInstance* support, QVector3D point)
{
    m_drawer->onDragingStart_GenSup_fromSupport(support, point);
}

void KivoSupportManager::onDragingStart_Select_fromTray()
{
    m_drawer->onDragingStart_Select_fromTray();
}

void KivoSupportManager::onEndNoDragMouse()
{
    m_drawer->onEndNoDragMouse();
}

void KivoSupportManager::onDraging_GenSup_OnModel(KivoModelInstance* model, QVector3D point, QVector3D normal,
                                                  KivoSupportInstance* support, QVector3D supportPoint)
{
    m_drawer->onDraging_GenSup_OnModel(model, point, normal, support, supportPoint);
}

void KivoSupportManager::onDraging_GenSup_OnTray(QVector3D platePoint, bool onPlate, KivoSupportInstance* support,
                                                 QVector3D supportPoint)
{
    m_drawer->onDraging_GenSup_OnTray(platePoint, onPlate, support, supportPoint);
}

void KivoSupportManager::onDragingEnd_GenSup_OnModel(KivoModelInstance* model)
{
    m_drawer->onDragingEnd_GenSup_OnModel(model);
}

void KivoSupportManager::onDragingEnd_GenSup_OnTray(QVector3D platePoint, bool onPlate)
{
    m_drawer->onDragingEnd_GenSup_OnTray(platePoint, onPlate);
}

void KivoSupportManager::onDragingEnd_GenSup_onSupport(KivoSupportInstance* support, QVector3D supportPoint)
{
    m_drawer->onDragingEnd_GenSup_onSupport(support, supportPoint);
}

QVector3D KivoSupportManager::computeLineAndPlaneIntersection(QVector3D anchor)
{
    return m_drawer->computeLineAndPlaneIntersection(anchor);
}

void KivoSupportManager::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    m_store->internalAddSupportByInstance(groups, lists);
}

void KivoSupportManager::internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    m_store->internalRemoveSupportGroupsList(groups, lists);
}

void KivoSupportManager::onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list)
{
    m_selection->onInternalSelectedSupport(instance, list);
}

void KivoSupportManager::onInternalResetAndClearSelectedSupport()
{
    m_selection->onInternalResetAndClearSelectedSupport();
}

void KivoSupportManager::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    m_selection->onInternalBoxSeleteSupport(selection);
}

void KivoSupportManager::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    m_sizes->onInternalChangedSupportTouchPoint(values, exact);
}

void KivoSupportManager::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                                     const SupportSizeSnapshot& exact)
{
    m_sizes->onInternalChangedHeadLength(values, exact);
}

void KivoSupportManager::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                                            const SupportSizeSnapshot& exact)
{
    m_sizes->onInternalChangedSupportBodyRadius(values, exact);
}

void KivoSupportManager::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                                               const SupportSizeSnapshot& exact)
{
    m_sizes->onInternalChangedSupportTouchHeadRate(values, exact);
}

void KivoSupportManager::onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    m_store->onInternalEditAddSupports(groups, lists);
}

void KivoSupportManager::onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    m_store->onInternalEditRemoveSupports(groups, lists);
}

void KivoSupportManager::onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info)
{
    m_deleter->onInternalEditKeyDeleteSupports(info);
}

void KivoSupportManager::onInternalEditKeyAddSupports(const DeleteSupportInfo& info)
{
    m_deleter->onInternalEditKeyAddSupports(info);
}

void KivoSupportManager::onInternalRedoRecoverDragSupport(EditDragCommandInfo& info)
{
    m_editor->onInternalRedoRecoverDragSupport(info);
}

void KivoSupportManager::onInternalUndoRecoverDragSupport(EditDragCommandInfo& info)
{
    m_editor->onInternalUndoRecoverDragSupport(info);
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListMap supports)
{
    m_drawer->onInternalRedoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListPtr supports)
{
    m_drawer->onInternalRedoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalLinkDrawnBranch(const QSharedPointer<KivoSupportTreeData>& branch,
                                                   const QSharedPointer<KivoSupportTreeData>& stem, bool linked)
{
    m_drawer->linkDrawnBranch(branch, stem, linked);
}

void KivoSupportManager::onInternalTakeOffLandedEnd(const DrawnLowerEnd& landed, const QVector3D& aim)
{
    m_drawer->takeOffLandedEnd(landed, aim);
}

void KivoSupportManager::onInternalPutBackLandedEnd(const DrawnLowerEnd& landed)
{
    m_drawer->putBackLandedEnd(landed);
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListMap supports)
{
    m_drawer->onInternalUndoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListPtr supports)
{
    m_drawer->onInternalUndoCustomDragSingle(supports);
}

void KivoSupportManager::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    m_drawer->onInternalRedoCustomDragAttachSupport(info);
}

void KivoSupportManager::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    m_drawer->onInternalUndoCustomDragAttachSupport(info);
}

void KivoSupportManager::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    m_drawer->onInternalRedoCustomDetachModelSupport(supports);
}

void KivoSupportManager::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    m_drawer->onInternalUndoCustomDetachModelSupport(supports);
}

void KivoSupportManager::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    m_drawer->onInternalRedoCustomDragConnection(info);
}

void KivoSupportManager::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    m_drawer->onInternalUndoCustomDragConnection(info);
}
