#include "KivoStandinReplies.h"

#include <QtEndian>

namespace KivoStandinReplies {

QByteArray htmlPage()
{
    return QByteArrayLiteral("<html>Not found</html>\r\n");
}

QByteArray zeroedEntryData(const QByteArray& zip)
{
    // Local file header: signature, 26 bytes of fields, then the name and the extra field.
    constexpr int kLocalHeader = 30;
    QByteArray copy = zip;
    int at = copy.indexOf("PK\x03\x04");
    while (at >= 0 && at + kLocalHeader <= copy.size()) {
        const auto* head = reinterpret_cast<const uchar*>(copy.constData() + at);
        const quint32 stored = qFromLittleEndian<quint32>(head + 18);
        const quint16 nameLength = qFromLittleEndian<quint16>(head + 26);
        const quint16 extraLength = qFromLittleEndian<quint16>(head + 28);
        const qint64 data = qint64(at) + kLocalHeader + nameLength + extraLength;
        const qint64 end = qMin<qint64>(data + stored, copy.size());
        for (qint64 i = data; i < end; ++i)
            copy[int(i)] = '\0';
        at = copy.indexOf("PK\x03\x04", int(end));
    }
    return copy;
}

QByteArray listing(const QByteArray& item, int rows)
{
    QByteArray body = R"({"code":1,"msg":"","total":)" + QByteArray::number(rows) + R"(,"data":[)";
    body.reserve(body.size() + rows * (item.size() + 8) + 2);
    for (int i = 1; i <= rows; ++i) {
        if (i > 1)
            body += ',';
        QByteArray row = item;
        body += row.replace("%1", QByteArray::number(i));
    }
    return body + "]}";
}

QByteArray listingOfSize(const QByteArray& item, qint64 bytes)
{
    // Row numbers grow with the count: size the list on the widest row, then fill what is left.
    const qint64 head = 48;
    const qint64 widest = item.size() + 8;
    const int rows = int(qMax<qint64>(0, (bytes - head) / widest));
    return listing(item, rows);
}

} // namespace KivoStandinReplies
