/*
 * Walks the nodes and, where one has an update callback, runs it instead of descending, leaving
 * the descent to the callback.
 */
#include "KivoUpdateVisitor.h"

#include "KivoNodeCallBack.h"

KivoUpdateVisitor::KivoUpdateVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoUpdateVisitor* KivoUpdateVisitor::asUpdateVisitor()
{
    return this;
}

void KivoUpdateVisitor::apply(KivoNode& node)
{
    // The local pointer keeps the callback alive while it runs, even if it replaces itself on the
    // node.
    const QSharedPointer<KivoNodeCallBack> callBack = node.getUpdateCallBack();
    if (callBack)
        callBack->run(&node, this);
    else
        traverse(node);
}
