/*
 * Routes leaves to the visitor's drawable overload and supplies a draw() that does nothing.
 */
#include "KivoDrawable.h"

#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"

KivoDrawable::KivoDrawable() = default;

KivoDrawable::KivoDrawable(const KivoDrawable& other) = default;

void KivoDrawable::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoDrawable::draw(KivoRenderInfo&)
{
}
