#pragma once
// Replies the service (or whatever stands between it and the user) can send that a client must
// survive: listings far longer than the page asked for, an HTML page where a file was expected,
// and an archive whose frame is whole but whose data is not. Plain functions over bytes, so any
// route of the stand-in, and the file server, can serve them.
#include <QByteArray>

namespace KivoStandinReplies {

// A 24-byte HTML page, what a portal or a proxy sends with a 200 in place of the file.
QByteArray htmlPage();

// A copy of a ZIP archive with the stored data of every entry set to zero: the local headers,
// the central directory and the end record still read whole, every entry fails its checksum.
QByteArray zeroedEntryData(const QByteArray& zip);

// An accepted listing envelope ({"code":1,"msg":"","total":rows,"data":[...]}) holding rows
// copies of item, each with "%1" in it replaced by its 1-based row number.
QByteArray listing(const QByteArray& item, int rows);

// As listing, with as many rows as fit into about bytes (never more).
QByteArray listingOfSize(const QByteArray& item, qint64 bytes);

} // namespace KivoStandinReplies
