/*
 * Turns the stored fields and content bytes into one MIME entity: header lines, an empty line,
 * then the encoded body. toString calls the virtual prepare once and keeps the result; subclasses
 * fill the content or header lines there before calling the base version. Fields are checked at
 * rendering, not in the setters, and a refusal is kept as an empty text. Containers and messages
 * rely on that empty text and on the closing CR LF.
 */
#include "MimePart.h"

#include "QuotedPrintable.h"

#include <QStringList>

namespace KivoLog {

namespace {

const QLatin1String kCrLf("\r\n");

// Extra header text is a run of lines that each end in CR LF and are not empty (an empty line
// would end the header early); no CR or LF may stand anywhere else.
bool isWellFormedHeader(const QString& header)
{
    if (header.isEmpty())
        return true;
    if (!header.endsWith(kCrLf))
        return false;
    // The last CR LF is cut off first, as it would otherwise yield an empty last piece. "A: 1" CR
    // LF "B: 2" CR LF gives two good lines, while a second CR LF at the end leaves an empty piece
    // and is rejected.
    const QStringList lines = header.left(header.size() - 2).split(kCrLf);
    for (const QString& line : lines) {
        if (line.isEmpty() || !MimePart::isHeaderSafe(line))
            return false;
    }
    return true;
}

QString withCrLf(QString text)
{
    // Existing CR LF pairs are reduced first, so that they are not doubled: "a" CR LF "b" CR "c"
    // LF "d" ends with three CR LF breaks.
    text.replace(kCrLf, QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

QByteArray upToZero(const QByteArray& bytes)
{
    // Text bodies end at the first zero byte; Base64 and quoted-printable bodies do not pass
    // through here and keep all their bytes.
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

MimePart::MimePart() = default;

MimePart::~MimePart() = default;

void MimePart::setContent(const QByteArray& content)
{
    m_content = content;
}

void MimePart::setHeader(const QString& header)
{
    // Replaces all extra lines, including those from addHeaderLine. Text that is not empty must
    // end in CR LF, or the part will not render.
    m_header = header;
}

void MimePart::addHeaderLine(const QString& line)
{
    m_header += line + kCrLf;
}

void MimePart::setContentId(const QString& contentId)
{
    m_contentId = contentId;
}

void MimePart::setContentName(const QString& contentName)
{
    m_contentName = contentName;
}

void MimePart::setContentType(const QString& contentType)
{
    m_contentType = contentType;
}

void MimePart::setCharset(const QString& charset)
{
    m_contentCharset = charset;
}

void MimePart::setEncoding(Encoding encoding)
{
    m_encoding = encoding;
}

const QByteArray& MimePart::getContent() const
{
    return m_content;
}

const QString& MimePart::getHeader() const
{
    return m_header;
}

const QString& MimePart::getContentId() const
{
    return m_contentId;
}

const QString& MimePart::getContentName() const
{
    return m_contentName;
}

const QString& MimePart::getContentType() const
{
    return m_contentType;
}

const QString& MimePart::getCharset() const
{
    return m_contentCharset;
}

MimePart::Encoding MimePart::getEncoding() const
{
    return m_encoding;
}

MimeContentFormatter& MimePart::getContentFormatter()
{
    // A changed line length counts only when it is set before the part is rendered.
    return m_formatter;
}

QString MimePart::toString()
{
    if (!m_prepared)
        prepare();
    return m_mimeString;
}

bool MimePart::isHeaderSafe(const QString& value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}

QString MimePart::headerWord(const QString& value)
{
    for (const QChar c : value) {
        // One character beyond ASCII puts the whole value into the encoded word: "é" is the bytes
        // C3 A9 and gives "=?utf-8?B?w6k=?=".
        if (c.unicode() > 127)
            return QLatin1String("=?utf-8?B?") + QString::fromLatin1(value.toUtf8().toBase64())
                   + QLatin1String("?=");
    }
    return value;
}

void MimePart::prepare()
{
    // Set before the checks, so that each early return below leaves a finished, empty result.
    m_prepared = true;
    m_mimeString.clear();
    for (const QString* field : {&m_contentType, &m_contentName, &m_contentId, &m_contentCharset, &m_boundary}) {
        if (!isHeaderSafe(*field))
            return;
    }
    if (!isWellFormedHeader(m_header))
        return;

    QString text = QLatin1String("Content-Type: ") + m_contentType;
    if (!m_contentName.isEmpty())
        text += QLatin1String("; name=\"") + headerWord(m_contentName) + QLatin1Char('"');
    if (!m_contentCharset.isEmpty())
        text += QLatin1String("; charset=") + m_contentCharset;
    // Empty unless a subclass sets it, as the multipart container does before calling this method.
    if (!m_boundary.isEmpty())
        text += QLatin1String("; boundary=") + m_boundary;
    text += kCrLf;

    text += QLatin1String("Content-Transfer-Encoding: ");
    switch (m_encoding) {
    case SevenBit:
        text += QLatin1String("7bit");
        break;
    case EightBit:
        text += QLatin1String("8bit");
        break;
    case Base64:
        text += QLatin1String("base64");
        break;
    case QuotedPrintable:
        text += QLatin1String("quoted-printable");
        break;
    }
    text += kCrLf;

    if (!m_contentId.isEmpty())
        text += QLatin1String("Content-ID: <") + m_contentId + QLatin1Char('>') + kCrLf;
    // Each extra line already ends in CR LF, so this one forms the empty line between header and
    // body, even without extra lines.
    text += m_header + kCrLf;

    switch (m_encoding) {
    case SevenBit:
        // Latin-1 maps each byte to one character, so bytes above 127 are not lost at this step.
        text += withCrLf(QString::fromLatin1(upToZero(m_content)));
        break;
    case EightBit:
        text += withCrLf(QString::fromUtf8(upToZero(m_content)));
        break;
    case Base64:
        // Base64 has no line breaks of its own; at the default length each full line of 76
        // characters carries 57 bytes.
        text += m_formatter.format(QString::fromLatin1(m_content.toBase64()));
        break;
    case QuotedPrintable:
        // The second argument selects soft breaks, as a bare CR LF would be read as part of the
        // content.
        text += m_formatter.format(KivoLog::QuotedPrintable::encode(m_content), true);
        break;
    }
    // Ends the last body line, so a container can put its delimiter directly after this text.
    text += kCrLf;
    m_mimeString = text;
}

} // namespace KivoLog
