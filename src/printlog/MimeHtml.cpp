/*
 * Keeps the HTML in the text member inherited from MimeText and leaves rendering to that class.
 */
#include "MimeHtml.h"

namespace KivoLog {

MimeHtml::MimeHtml(const QString& html)
    : MimeText(html)
{
    // Runs after the MimeText constructor, so this type is the one that stays.
    m_contentType = QStringLiteral("text/html");
}

void MimeHtml::setHtml(const QString& html)
{
    m_text = html;
}

const QString& MimeHtml::getHtml() const
{
    return m_text;
}

void MimeHtml::prepare()
{
    MimeText::prepare();
}

} // namespace KivoLog
