#pragma once
// Membership and removal by node address in the manager's support lists, shared by the
// generation, drawing and undo code.
#include "KivoSupportPointerTypes.h"

class KivoSupportInstance;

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

// The position of the first entry naming node; -1 for none or a null list.
inline int indexOf(const spSupportInstanceList& list, const KivoSupportInstance* node)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->size(); ++i) {
        if (list->at(i).data() == node)
            return i;
    }
    return -1;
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

} // namespace KivoSupportLists
