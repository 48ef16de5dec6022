#pragma once
#include <QVector3D>

class NotifySelectModelArgs;
class NotifyScaleArgs;
class NotifySelectedSupportArgs;

// What the side panels and the page hear of the placed models and of the supports. Every
// operation does nothing by default; each panel overrides the ones it shows. The registry calls
// the model operations; the support operations belong to the support manager.
class KivoUIDelegate
{
public:
    virtual ~KivoUIDelegate() = default;

    // The registry got its first entry back after being empty.
    virtual void onHaveModel() {}
    // The registry lost its last visible entry.
    virtual void onNotHaveModel() {}
    virtual void onSelectedModel(const NotifySelectModelArgs&) {}
    virtual void onDeselectedModel() {}
    // The bottom centre of the selected models (supports left out).
    virtual void onMovedModel(const QVector3D&) {}
    // Sent only while a rotation is dragged.
    virtual void onRotatedModel() {}
    virtual void onScaledModel(const NotifyScaleArgs&) {}

    virtual void onSupportEditStarted() {}
    virtual void onSupportEditApplied() {}
    virtual void onSupportEditEnded() {}
    virtual void onSupportParamChanged() {}
    // The page answers it by finishing support generation.
    virtual void onSupportGenerateFinished() {}
    virtual void onSelectedLotOfSupports() {}
    virtual void onSelectedOneWholeSupports(const NotifySelectedSupportArgs&) {}
};
