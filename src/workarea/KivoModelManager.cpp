#include "KivoModelManager.h"

#include "KivoModelInstance.h"

KivoModelManager::KivoModelManager(QWidget* parent)
    : QWidget(parent)
{
}

KivoModelManager::~KivoModelManager() = default;

void KivoModelManager::record(const QString& call)
{
    (m_log ? *m_log : m_ownLog).append(call);
}

void KivoModelManager::addModelItem(QString text, KivoModelInstance* instance)
{
    record(QStringLiteral("list.addModelItem(") + text + QLatin1Char(')'));
    Row row;
    row.text = text;
    m_rows.insert(instance, row);
    m_order.append(instance);
}

void KivoModelManager::deleteModelItem(QString text, KivoModelInstance* instance)
{
    record(QStringLiteral("list.deleteModelItem(") + text + QLatin1Char(')'));
    m_rows.remove(instance);
    m_order.removeOne(instance);
}

void KivoModelManager::setSelectStateModelItem(KivoModelInstance* instance, bool selected)
{
    record(QStringLiteral("list.setSelectStateModelItem(") + instance->getName()
           + (selected ? QStringLiteral(",1)") : QStringLiteral(",0)")));
    auto it = m_rows.find(instance);
    if (it != m_rows.end())
        it->selected = selected;
}

void KivoModelManager::changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state)
{
    record(QStringLiteral("list.changeItemsWidgetState(") + QString::number(state) + QLatin1Char(')'));
    for (KivoModelInstance* instance : instances) {
        auto it = m_rows.find(instance);
        if (it != m_rows.end())
            it->visible = state != 0;
    }
}
