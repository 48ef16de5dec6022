#pragma once
// The page's model list as the registry sees it: one row per placed model, kept in step with the
// registry's entries and selection. The work area's list widget implements it.
#include <QString>
#include <QVector>

class KivoModelInstance;

class KivoModelListDelegate
{
public:
    virtual ~KivoModelListDelegate() = default;

    // Appends a row named text for the instance; replaces an earlier mapping.
    virtual void addModelItem(QString text, KivoModelInstance* instance) = 0;
    // Removes the instance's row (ignored without one); text unused.
    virtual void deleteModelItem(QString text, KivoModelInstance* instance) = 0;
    // Selects or deselects the row without reporting it back.
    virtual void setSelectStateModelItem(KivoModelInstance* instance, bool selected) = 0;
    // The rows' check state: checked for any state but 0, no report.
    virtual void changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state) = 0;
};
