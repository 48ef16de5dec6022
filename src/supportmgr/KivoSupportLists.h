#pragma once
// Membership and removal by node address in the manager's support lists, shared by the
// generation, drawing and undo code.
#include "KivoSupportInstance.h"
#include "KivoSupportPointerTypes.h"

namespace KivoSupportLists {

// False for a null list or node.
inline bool holds(const spSupportInstanceList& list, const KivoSupportInstance* node)
{
    if (!list || !node)
        return false;
    for (const QSharedPointer<KivoSupportInstance>& item : *list) {
        if (item.data() == node)
            return true;
    }
    return false;
}

// Removes the first entry naming node.
inline void removeOne(const spSupportInstanceList& list, const KivoSupportInstance* node)
{
    if (!list)
        return;
    for (int i = 0; i < list->size(); ++i) {
        if (list->at(i).data() == node) {
            list->removeAt(i);
            return;
        }
    }
}

// Removes every entry naming node.
inline void removeEvery(const spSupportInstanceList& list, const KivoSupportInstance* node)
{
    if (!list)
        return;
    for (int i = list->size() - 1; i >= 0; --i) {
        if (list->at(i).data() == node)
            list->removeAt(i);
    }
}

// One more than the largest index a node of the list holds; 0 for an empty or null list.
inline int nextIndex(const spSupportInstanceList& list)
{
    int next = 0;
    if (!list)
        return next;
    for (const QSharedPointer<KivoSupportInstance>& item : *list) {
        if (item && item->index() >= next)
            next = item->index() + 1;
    }
    return next;
}

// The project file links supports by these indices, so within one list they must be unique:
// a node without an index, or whose index another node of the list holds, gets the next one.
inline void number(const spSupportInstanceList& list, KivoSupportInstance* node)
{
    if (!list || !node)
        return;
    int next = 0;
    bool taken = node->index() < 0;
    for (const QSharedPointer<KivoSupportInstance>& item : *list) {
        if (!item)
            continue;
        if (item->index() >= next)
            next = item->index() + 1;
        taken = taken || (item.data() != node && item->index() == node->index());
    }
    if (taken)
        node->setIndex(next);
}

} // namespace KivoSupportLists
