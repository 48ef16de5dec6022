#pragma once
// The order of link lists an edit cuts entries out of: a lower record's upper records, a body's
// struts, a strut's bodies. Taking an edit back appends the links again; restore() then puts
// each list in its old order, since readers take the first upper record for the one above and a
// strut's first body for its own end.
#include "KivoSupportTreeData.h"

#include <QHash>
#include <QSharedPointer>
#include <QVector>

class SupportLinkOrder
{
public:
    // The first order kept for a record counts.
    void keepUpper(const QSharedPointer<KivoSupportTreeData>& lower)
    {
        if (lower && !m_upper.contains(lower.data())) {
            m_upper.insert(lower.data(), lower->presSupports);
            m_held.append(lower);
        }
    }
    void keepStruts(const QSharedPointer<KivoSupportTreeData>& body)
    {
        if (body && !m_struts.contains(body.data())) {
            m_struts.insert(body.data(), body->connections);
            m_held.append(body);
        }
    }
    void keepBodies(const QSharedPointer<KivoSupportTreeData>& strut)
    {
        if (strut && !m_bodies.contains(strut.data())) {
            m_bodies.insert(strut.data(), strut->connectedSupports);
            m_held.append(strut);
        }
    }
    // Entries a kept order does not know follow in their present order.
    void restore() const
    {
        for (auto it = m_upper.cbegin(); it != m_upper.cend(); ++it)
            reorder(it.key()->presSupports, it.value());
        for (auto it = m_struts.cbegin(); it != m_struts.cend(); ++it)
            reorder(it.key()->connections, it.value());
        for (auto it = m_bodies.cbegin(); it != m_bodies.cend(); ++it)
            reorder(it.key()->connectedSupports, it.value());
    }
    bool isEmpty() const { return m_held.isEmpty(); }

private:
    template <typename T> static void reorder(QVector<T>& list, const QVector<T>& before)
    {
        QVector<T> rest = list;
        QVector<T> ordered;
        ordered.reserve(list.size());
        for (const T& entry : before) {
            const int i = rest.indexOf(entry);
            if (i < 0)
                continue;
            ordered.append(entry);
            rest.removeAt(i);
        }
        list = ordered + rest;
    }

    QHash<KivoSupportTreeData*, QVector<QSharedPointer<KivoSupportTreeData>>> m_upper;
    QHash<KivoSupportTreeData*, QVector<QSharedPointer<KivoSupportTreeData>>> m_struts;
    QHash<KivoSupportTreeData*, QVector<KivoSupportTreeData*>> m_bodies;
    // The records whose lists are kept stay alive with the order.
    QVector<QSharedPointer<KivoSupportTreeData>> m_held;
};
