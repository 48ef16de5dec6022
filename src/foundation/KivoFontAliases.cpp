#include "KivoFontAliases.h"

#include <QFont>

void KivoFontAliases::install()
{
    const struct
    {
        const char* family;
        const char* twin;
    } aliases[] = {
        {"Calibri", "Carlito"},
        {"Arial", "Liberation Sans"},
    };
    // Qt keeps one entry per substitute, so calling this again adds nothing.
    for (const auto& alias : aliases)
        QFont::insertSubstitution(QString::fromLatin1(alias.family), QString::fromLatin1(alias.twin));
}
