#pragma once
// The points, radii and lengths of the support records a size edit reshapes, as they were before
// the edit. Its undo puts these values back: recomputing them from the old slider value cannot
// restore parts the value never described (a touch radius at the foot of a support that ends on
// the model, a head radius made with another touch-to-head ratio).
#include <QSet>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include "KivoSupportTreeData.h"

class SupportSizeSnapshot
{
public:
    struct Entry
    {
        QSharedPointer<KivoSupportTreeData> record;
        QVector3D startPoint;
        QVector3D endPoint;
        QVector3D direction;
        float startRadius = 0.0f;
        float endRadius = 0.0f;
        float length = 0.0f;
    };

    // Keeps the record's values unless the record is held already (the first values count).
    void capture(const QSharedPointer<KivoSupportTreeData>& record)
    {
        if (!record || m_held.contains(record.data()))
            return;
        m_held.insert(record.data());
        m_entries.append({record, record->startPoint, record->endPoint, record->direction, record->startRadius,
                          record->endRadius, record->length});
    }
    // Writes the kept values back into their records; the nodes are the caller's.
    void restoreRecords() const
    {
        for (const Entry& e : m_entries) {
            KivoSupportTreeData& r = *e.record;
            r.startPoint = e.startPoint;
            r.endPoint = e.endPoint;
            r.direction = e.direction;
            r.startRadius = e.startRadius;
            r.endRadius = e.endRadius;
            r.length = e.length;
        }
    }
    // The same records with their values as they are now.
    SupportSizeSnapshot recaptured() const
    {
        SupportSizeSnapshot now;
        for (const Entry& e : m_entries)
            now.capture(e.record);
        return now;
    }
    const QVector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear()
    {
        m_entries.clear();
        m_held.clear();
    }

private:
    QVector<Entry> m_entries;
    QSet<const KivoSupportTreeData*> m_held;
};
