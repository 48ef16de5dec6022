#pragma once
#include "KivoBoundingBoxf.h"
#include "KivoModelInstanceManager.h"
#include "NotifyScaleArgs.h"

class KivoInstanceNotifier;
class KivoInstanceRegistry;

// The boxes of the selection and of the whole scene, and the figures the panels show from them
// (scale ratio, bottom centre, unit). Each update recomputes from the registry's entries and the
// support delegate's boxes and tells the listeners; the boxes are kept between updates because
// the view and the panels read them back. GUI thread only.
class KivoInstanceBounds
{
public:
    typedef KivoModelInstanceManager::EntryList EntryList;

    KivoInstanceBounds(KivoModelInstanceManager& manager, const KivoInstanceRegistry& registry,
                       const KivoInstanceNotifier& notifier);

    // The selected models with their supports.
    const KivoBoundingBoxf& selectedBox() const { return selectedBoundingBox; }
    // The selected models alone.
    const KivoBoundingBoxf& selectedModelsBox() const { return selectedModelsBoundingBox; }
    // Every model with every support.
    const KivoBoundingBoxf& allBox() const { return allBoundingBox; }
    float scaleRatio() const { return ratio; }
    void setScaleRatio(float value) { ratio = value; }

    // Computed on each call from the models alone; empty when nothing counts.
    KivoBoundingBoxf selectedInstancesBox() const;
    KivoBoundingBoxf allInstancesBox() const;

    // The selection box, then the selection listener and the selected-box listeners.
    void updateSelected();
    // The scene box, then the all-box listeners.
    void updateAll();
    // The selection box, then the panels hear of the selection (or of its absence).
    void updateForSelection();
    // Changes of the scene box that the caller announces with notifyAll.
    void expandAll(const KivoBoundingBoxf& box);
    void resetAll(const EntryList& entries);
    void notifyAll() const;

    // Single precision on purpose: the empty box gives (0, 0, +inf), which the panels expect.
    QVector3D bottomCentre() const;
    void notifyMoved() const;
    void refreshAfterMove();
    void refreshAfterScale(float newRatio);
    // A rotation changes the selection's size as well as its place.
    void refreshAfterRotate();
    void refreshAfterSupportChange();
    // The selection's size (supports included), the scale ratio and the unit.
    NotifyScaleArgs scaleArgs() const;

private:
    // 0 inch, 1 millimetre, 2 mixed or nothing selected.
    int selectionUnitType() const;
    // Each panel hears the size and the place before the next one hears either.
    void notifySizeAndPlace() const;

    KivoModelInstanceManager& manager;
    const KivoInstanceRegistry& registry;
    const KivoInstanceNotifier& notifier;
    KivoBoundingBoxf selectedBoundingBox;
    KivoBoundingBoxf selectedModelsBoundingBox;
    KivoBoundingBoxf allBoundingBox;
    float ratio = -1.0f;
};
