/*
 * Hands itself to the visitor as its concrete type.
 */
#include "KivoTrackBall.h"

#include "KivoNodeVistor.h"

KivoTrackBall::KivoTrackBall() = default;

void KivoTrackBall::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
