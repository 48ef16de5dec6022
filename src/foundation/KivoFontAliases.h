#pragma once

// The style sheets name Calibri and Arial, which Linux machines lack. Their metric twins
// (Carlito, Liberation Sans) keep every text the width the layouts were drawn for.
class KivoFontAliases
{
public:
    // Makes the family names resolve to their twins in every font match of the process, whatever
    // the system's font configuration says. Call once after the application object exists and
    // before the style sheet is applied.
    static void install();
};
