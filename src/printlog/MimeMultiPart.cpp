/*
 * Renders the children first, settles on a boundary that none of them contains, and joins them
 * into an 8bit body that MimePart::prepare then completes with the header. The order matters,
 * since the boundary can be tested only against finished child text and has to be final before the
 * header names it. Children are borrowed and must live until the container has been rendered.
 */
#include "MimeMultiPart.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace KivoLog {

namespace {

const QString& contentTypeOf(MimeMultiPart::MultiPartType type)
{
    // The order must follow the values of MultiPartType, which serve as indexes.
    static const QString types[] = {
        QStringLiteral("multipart/mixed"),     QStringLiteral("multipart/digest"),
        QStringLiteral("multipart/alternative"), QStringLiteral("multipart/related"),
        QStringLiteral("multipart/report"),    QStringLiteral("multipart/signed"),
        QStringLiteral("multipart/encrypted"),
    };
    // Values outside the enum take the nearest end: -1 gives multipart/mixed and 9 gives
    // multipart/encrypted.
    const int index = std::clamp(static_cast<int>(type), 0, 6);
    return types[index];
}

} // namespace

MimeMultiPart::MimeMultiPart(MultiPartType type)
    : m_type(type)
{
    m_contentType = contentTypeOf(type);
    m_encoding = EightBit;
    m_boundary = drawBoundary();
}

QString MimeMultiPart::drawBoundary()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // The 16 bytes become 32 hexadecimal digits, which can stand in the boundary parameter without
    // quotes.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

void MimeMultiPart::addPart(MimePart* part)
{
    m_parts.append(part);
}

const QList<MimePart*>& MimeMultiPart::getParts() const
{
    return m_parts;
}

void MimeMultiPart::setMimeType(MultiPartType type)
{
    m_type = type;
    m_contentType = contentTypeOf(type);
}

MimeMultiPart::MultiPartType MimeMultiPart::getMimeType() const
{
    return m_type;
}

void MimeMultiPart::setBoundary(const QString& boundary)
{
    m_boundary = boundary;
}

const QString& MimeMultiPart::getBoundary() const
{
    return m_boundary;
}

void MimeMultiPart::prepare()
{
    m_content.clear();
    QStringList children;
    for (MimePart* part : qAsConst(m_parts)) {
        const QString text = part->toString();
        if (text.isEmpty()) {
            // Marked as prepared with an empty text, so the refusal is kept and later toString
            // calls do not try again.
            m_prepared = true;
            m_mimeString.clear();
            return;
        }
        children << text;
    }
    const auto containsBoundary = [&] {
        return std::any_of(children.cbegin(), children.cend(),
                           [&](const QString& child) { return child.contains(m_boundary); });
    };
    // A nested container's text holds its own boundary, so an outer boundary equal to it, or to a
    // piece of it, is replaced here too.
    while (m_boundary.isEmpty() || containsBoundary())
        m_boundary = drawBoundary();

    const QString delimiter = QLatin1String("--") + m_boundary;
    for (const QString& child : qAsConst(children)) {
        // The delimiter must start a line, which works because each child's text ends in CR LF.
        // With boundary B and two children the body is "--B", child 1, "--B", child 2, "--B--".
        m_content += (delimiter + QLatin1String("\r\n")).toUtf8();
        m_content += child.toUtf8();
    }
    m_content += (delimiter + QLatin1String("--\r\n")).toUtf8();
    // Set again in case setEncoding chose another value: Base64 or quoted-printable would encode
    // the delimiters along with the children.
    m_encoding = EightBit;
    MimePart::prepare();
}

} // namespace KivoLog
