#pragma once
// Tool tips of texts that come from a printer or the network (names, serial numbers, network
// names, addresses). Qt reads a tool tip that looks like markup as markup: such a text is
// wrapped so that it shows as the characters it is, on one line; any other text is left as it
// is, so it still compares equal to itself.
#include <QString>
#include <QTextDocument>

inline QString kivoPlainTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}
