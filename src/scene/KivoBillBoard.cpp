/*
 * Passes itself as its concrete type, so dispatch() can choose by it.
 */
#include "KivoBillBoard.h"

#include "KivoNodeVistor.h"

KivoBillBoard::KivoBillBoard() = default;

void KivoBillBoard::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
