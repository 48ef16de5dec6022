/*
 * Logs each prompt as a single line and returns 0 at once, so the calling run never waits;
 * warnings take the same path as errors.
 */
#include "KivoUnattendedPrompts.h"

#include "KivoLogCategories.h"

int KivoUnattendedPrompts::error(Place, const QString& title, const QString& text, const QString&)
{
    // Both texts go in by one arg call, so a "%2" inside the title is not replaced by the text.
    qCWarning(kivoWorkArea).noquote() << QStringLiteral("%1: %2").arg(title, text);
    return 0;
}

int KivoUnattendedPrompts::warning(Place place, const QString& title, const QString& text, const QString& button)
{
    return error(place, title, text, button);
}

int KivoUnattendedPrompts::choice(const QString& title, const QString& text, const QString&, const QString&,
                                  const QString&)
{
    qCWarning(kivoWorkArea).noquote() << QStringLiteral("%1: %2 (nobody to ask: left unanswered)").arg(title, text);
    return 0;
}
