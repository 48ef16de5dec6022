#include "KivoUnattendedPrompts.h"

#include "KivoLogCategories.h"

int KivoUnattendedPrompts::error(Place, const QString& title, const QString& text, const QString&)
{
    qCWarning(kivoWorkArea).noquote() << title << ":" << text;
    return 0;
}

int KivoUnattendedPrompts::warning(Place, const QString& title, const QString& text, const QString&)
{
    qCWarning(kivoWorkArea).noquote() << title << ":" << text;
    return 0;
}

int KivoUnattendedPrompts::choice(const QString& title, const QString& text, const QString&, const QString&,
                                  const QString&)
{
    qCWarning(kivoWorkArea).noquote() << title << ":" << text << "(nobody to ask: left unanswered)";
    return 0;
}
