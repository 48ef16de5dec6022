/*
 * Keeps the text as a QString and converts it to UTF-8 bytes in prepare(), so a setText() made
 * before that call still counts.
 */
#include "MimeText.h"

namespace KivoLog {

MimeText::MimeText(const QString& text)
    : m_text(text)
{
    m_contentType = QStringLiteral("text/plain");
    m_contentCharset = QStringLiteral("utf-8");
    m_encoding = EightBit;
}

void MimeText::setText(const QString& text)
{
    m_text = text;
}

const QString& MimeText::getText() const
{
    return m_text;
}

void MimeText::prepare()
{
    m_content = m_text.toUtf8();
    MimePart::prepare();
}

} // namespace KivoLog
