/*
 * Runs a node's callback and then resumes the walk; a null node or visitor still reaches
 * operator() and skips only the continuation.
 */
#include "KivoNodeCallBack.h"

#include "KivoNodeVistor.h"

KivoNodeCallBack::KivoNodeCallBack() = default;

KivoNodeCallBack::~KivoNodeCallBack() = default;

void KivoNodeCallBack::run(KivoNode* node, KivoNodeVistor* visitor)
{
    (*this)(node, visitor);
    traverse(node, visitor);
}

void KivoNodeCallBack::traverse(KivoNode* node, KivoNodeVistor* visitor)
{
    if (node && visitor)
        visitor->traverse(*node);
}
