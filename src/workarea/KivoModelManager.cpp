#include "KivoModelManager.h"

KivoModelManager::KivoModelManager(QWidget* parent)
    : QWidget(parent)
{
}

KivoModelManager::~KivoModelManager() = default;

void KivoModelManager::addModelItem(QString text, KivoModelInstance* instance)
{
    Row row;
    row.text = text;
    m_rows.insert(instance, row);
    m_order.append(instance);
}

void KivoModelManager::deleteModelItem(QString text, KivoModelInstance* instance)
{
    m_rows.remove(instance);
    m_order.removeOne(instance);
}

void KivoModelManager::setSelectStateModelItem(KivoModelInstance* instance, bool selected)
{
    auto it = m_rows.find(instance);
    if (it != m_rows.end())
        it->selected = selected;
}

void KivoModelManager::changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state)
{
    for (KivoModelInstance* instance : instances) {
        auto it = m_rows.find(instance);
        if (it != m_rows.end())
            it->visible = state != 0;
    }
}
