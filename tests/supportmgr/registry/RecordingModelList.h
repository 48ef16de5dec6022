#pragma once
// The work area's model list as the registry sees it: every call is written into a call log (its
// own, or one shared with other doubles) and the rows are kept where a test can read them.
#include "KivoModelInstance.h"
#include "KivoModelListDelegate.h"

#include <QMap>
#include <QStringList>

namespace InstanceTest {

class RecordingModelList : public KivoModelListDelegate
{
public:
    struct Row
    {
        QString text;
        bool selected = false;
        bool visible = true;
    };

    void addModelItem(QString text, KivoModelInstance* instance) override
    {
        record(QStringLiteral("list.addModelItem(") + text + QLatin1Char(')'));
        m_rows.insert(instance, Row{text, false, true});
    }
    void deleteModelItem(QString text, KivoModelInstance* instance) override
    {
        record(QStringLiteral("list.deleteModelItem(") + text + QLatin1Char(')'));
        m_rows.remove(instance);
    }
    void setSelectStateModelItem(KivoModelInstance* instance, bool selected) override
    {
        record(QStringLiteral("list.setSelectStateModelItem(") + instance->getName()
               + (selected ? QStringLiteral(",1)") : QStringLiteral(",0)")));
        auto it = m_rows.find(instance);
        if (it != m_rows.end())
            it->selected = selected;
    }
    void changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state) override
    {
        record(QStringLiteral("list.changeItemsWidgetState(") + QString::number(state) + QLatin1Char(')'));
        for (KivoModelInstance* instance : instances) {
            auto it = m_rows.find(instance);
            if (it != m_rows.end())
                it->visible = state != 0;
        }
    }

    bool hasRow(KivoModelInstance* instance) const { return m_rows.contains(instance); }
    Row row(KivoModelInstance* instance) const { return m_rows.value(instance); }
    QStringList callLog() const { return m_log ? *m_log : m_ownLog; }
    // Writes into the given list instead of its own; null goes back.
    void setSharedCallLog(QStringList* log) { m_log = log; }

private:
    void record(const QString& call) { (m_log ? *m_log : m_ownLog).append(call); }

    QMap<KivoModelInstance*, Row> m_rows;
    QStringList m_ownLog;
    QStringList* m_log = nullptr;
};

} // namespace InstanceTest
