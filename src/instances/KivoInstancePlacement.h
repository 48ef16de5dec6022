#pragma once
#include "KivoModelInstanceManager.h"

class KivoInstanceRegistry;

// Where models go on the plate: new ones beside those already there, copies of the selection,
// the selection dropped onto the plate, and the result of an automatic arrangement. Every request
// is one undo step. GUI thread only.
class KivoInstancePlacement
{
public:
    typedef KivoModelInstanceManager::EntryList EntryList;

    KivoInstancePlacement(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry);

    // The current printer's build volume (width, depth, height).
    static QVector3D buildArea();
    // The plane offset cut so that the selection's box stays within twice the plate, when it lies
    // within it now.
    static QVector2D clampedPlaneOffset(const KivoBoundingBoxf& selection, const QVector2D& offset);
    // Sets the instance's position beside the others (or at the plate's centre); pushes nothing.
    static void findInstanceLocation(KivoModelInstance* instance,
                                     const QVector<QSharedPointer<KivoModelInstance>>& others);

    // Places each entry beside the models and those placed before it, then adds and selects them.
    void addPlaced(const EntryList& entries);
    // Adds the entries where they are and selects exactly them.
    void addInPlace(const EntryList& entries);
    // Copies of the selected models with their supports, each placed beside the others.
    void duplicateSelection();
    void dropSelectionToPlate();
    // Pushes only when some placement differs; models no longer registered are skipped.
    void applyArrangement(const QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>>& result);

private:
    KivoModelInstanceManager& manager;
    KivoInstanceRegistry& registry;
};
