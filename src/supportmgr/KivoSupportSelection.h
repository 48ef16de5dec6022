#pragma once
// The support selection: per model the selected support part nodes (a click or band selects whole
// selection units: a support, or a branch of a tree down to the record above the first shared
// lower record), and the support groups of the selected models.
#include "KivoSupportInstance.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"

#include <QSharedPointer>
#include <QVector>

class KivoModelInstance;

class KivoSupportSelection : public KivoSupportPart
{
public:
    explicit KivoSupportSelection(KivoSupportParts& parts);

    KivoSupportListMap& selected() { return m_selectedSupports; }
    const KivoSupportListMap& selected() const { return m_selectedSupports; }
    KivoSupportGroupMap& selectedGroups() { return m_selectedSupportGroups; }
    const KivoSupportGroupMap& selectedGroups() const { return m_selectedSupportGroups; }

    // The lowest record of a node's selection unit.
    static QSharedPointer<KivoSupportTreeData> selectionUnitRoot(QSharedPointer<KivoSupportTreeData> record);
    void onSelectedSupport(KivoSupportInstance* node);
    void onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list);
    void onInternalResetAndClearSelectedSupport();
    void onInternalDeselectSupport();
    bool hasSelectedThisSupport(KivoSupportInstance* node) const;
    void beginBoxSelecteSupports();
    void boxSelectingSupports(QVector<KivoSupportInstance*> nodes);
    void endBoxSelecteSupports();
    void onInternalBoxSeleteSupport(KivoSupportListMap selection);
    // Drops nodes that left the scene from the selection (lists are replaced, never changed in place).
    void removeFromSelection(const KivoSupportListMap& removed);
    void removeFromSelection(const KivoSupportList& removed);
    // A conversion swapped parts of one support: the new parts are selected only when the old
    // ones were, so a support converted beside a selection never joins it.
    void replaceParts(KivoModelInstance* model, const KivoSupportList& takenOut, const KivoSupportList& putIn);
    // Keeps every selected node under the key of its own model: a support that joined a model (or
    // left one) since it was selected would otherwise stay selected beside a click on that model
    // and be taken, or put back twice, under a list it no longer stands in.
    void regroupByModel();
    // Parts that came to stand on `holder` join the selection when `holder` is selected.
    void joinParts(const KivoSupportInstance* holder, const KivoSupportList& parts);
    // Empties the selection after giving it the unselected look.
    void changeSupportState();
    void editCustomerGenerateChanged();
    void onChangeSupportShowState(KivoSupportInstance::SupportShowState state);
    // The groups of the selected models.
    void onSelectedChanged(QVector<KivoModelInstance*> instances);

private:
    KivoSupportListMap m_selectedSupports;
    KivoSupportGroupMap m_selectedSupportGroups;
};
