#pragma once
// The support manager's store of supports: per placed model the support group under the scene's
// container and the list of that model's support part nodes, the supports of no model (nodes
// straight under the container), and the groups a generation run delivers until it ends. It keeps
// each list's node indices unique (the project file links supports by them) and holds the
// bodies of the whole-group undo steps and of click-to-add.
#include "KivoBoundingBoxf.h"
#include "KivoGroup.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoModelInstance;
class KivoSupportInstance;

class KivoSupportStore : public KivoSupportPart
{
public:
    explicit KivoSupportStore(KivoSupportParts& parts);

    KivoSupportGroupMap& groups() { return m_supportGroups; }
    KivoSupportListMap& lists() { return m_supportLists; }
    const KivoSupportGroupMap& groups() const { return m_supportGroups; }
    const KivoSupportListMap& lists() const { return m_supportLists; }
    // The list object lives as long as the store.
    const spSupportInstanceList& detached() const { return m_pDetachedSupports; }
    QSharedPointer<KivoGroup>& container() { return m_pSupportContainerNode; }
    const QSharedPointer<KivoGroup>& container() const { return m_pSupportContainerNode; }
    KivoSupportGroupMap& generatedGroups() { return m_generatedSupportGroups; }
    KivoSupportListMap& generatedLists() { return m_generatedSupportLists; }

    // The project file links supports by their nodes' indices, so within one list they are
    // unique. This is where they are given: one more than the largest index the list holds.
    static int nextIndex(const spSupportInstanceList& list);
    int nextIndex(KivoModelInstance* model) const { return nextIndex(m_supportLists.value(model)); }
    // A node without an index, or whose index another node of the list holds, gets the next one.
    static void number(const spSupportInstanceList& list, KivoSupportInstance* node);
    // Appends the node, numbered, unless the list holds it.
    static void enlistNode(const spSupportInstanceList& list, const QSharedPointer<KivoSupportInstance>& node);

    // A node joins the model's group (when it has one and the node is not a child) and list.
    void enlistScene(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model);
    // Moves a node into the model's group and list (both made when missing), out of the container
    // and of the supports of no model.
    void adoptDrawnNode(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model);
    // A node stands on the plate for no model: in the container and among the supports of no model.
    void putOnPlate(const QSharedPointer<KivoSupportInstance>& node);
    void takeOutOfContainer(const QSharedPointer<KivoSupportInstance>& node);

    // Delegate operations of the model registry.
    void onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                   KivoSupportListPtr& list);
    void onRemoveSupportFromInstance(KivoModelInstance* instance);
    void onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances);
    void onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                  KivoSupportListPtr& list);
    KivoBoundingBoxf onGetSelectedBoundingBox();
    KivoBoundingBoxf onGetAllBoundingBox();
    KivoSupportListPtr getSupportsByInstance(KivoModelInstance* instance);

    // Generation results and the whole-group steps.
    void onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports, spSupportInstanceList instList);
    void onGenerateSupportCommand();
    void onGenerateSupportFinish();
    void internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists);
    void internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap& lists);

    // Click-to-add's redo and undo.
    void onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);
    void onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists);

    // Rebuilds every model's base for the current base style (not undoable); one redraw.
    void generateAllSupportsBase();
    // The plate box under all bases: min (9999, 9999, 0) and max (-9999, -9999, foot height)
    // when there is none.
    void getFullTrayRect(QVector3D& minimum, QVector3D& maximum) const;

private:
    KivoSupportGroupMap m_generatedSupportGroups;
    KivoSupportListMap m_generatedSupportLists;
    KivoSupportGroupMap m_supportGroups;
    KivoSupportListMap m_supportLists;
    spSupportInstanceList m_pDetachedSupports;
    QSharedPointer<KivoGroup> m_pSupportContainerNode;
};
