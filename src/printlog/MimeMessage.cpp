/*
 * Assembles an e-mail from borrowed sender, recipient and part objects, which must stay alive
 * until toString has run. toString checks the addresses and subject first, then renders the
 * content part, and builds the header lines once nothing can refuse any more. The content's own
 * header lines directly follow the message's, so both form one header block. Part text is rendered
 * once and reused, while the message's own lines are built again on each call.
 */
#include "MimeMessage.h"

#include "EmailAddress.h"
#include "MimeMultiPart.h"
#include "QuotedPrintable.h"

namespace KivoLog {

namespace {

const QLatin1String kCrLf("\r\n");

} // namespace

MimeMessage::MimeMessage(bool createAutoMimeContent)
{
    // A child of the message, so it goes with the message even after setContent replaced it.
    if (createAutoMimeContent)
        m_content = new MimeMultiPart(MimeMultiPart::Related);
    if (m_content)
        m_content->setParent(this);
}

MimeMessage::~MimeMessage() = default;

void MimeMessage::setSender(EmailAddress* sender)
{
    m_sender = sender;
}

void MimeMessage::addRecipient(EmailAddress* recipient, RecipientType type)
{
    switch (type) {
    case To:
        m_recipientsTo << recipient;
        break;
    case Cc:
        m_recipientsCc << recipient;
        break;
    case Bcc:
        m_recipientsBcc << recipient;
        break;
    }
}

void MimeMessage::addTo(EmailAddress* recipient)
{
    m_recipientsTo << recipient;
}

void MimeMessage::addCc(EmailAddress* recipient)
{
    m_recipientsCc << recipient;
}

void MimeMessage::addBcc(EmailAddress* recipient)
{
    m_recipientsBcc << recipient;
}

void MimeMessage::setSubject(const QString& subject)
{
    m_subject = subject;
}

void MimeMessage::setHeaderEncoding(MimePart::Encoding encoding)
{
    m_hEncoding = encoding;
}

void MimeMessage::setContent(MimePart* content)
{
    // The new content is not made a child of the message, so the caller keeps it alive. Parts
    // added earlier stay in the previous container.
    m_content = content;
}

void MimeMessage::addPart(MimePart* part)
{
    // The cast gives null for missing content as well as for a plain part. A container therefore
    // has to be set before parts are added.
    if (auto* container = qobject_cast<MimeMultiPart*>(m_content))
        container->addPart(part);
}

EmailAddress* MimeMessage::getSender() const
{
    return m_sender;
}

const QList<EmailAddress*>& MimeMessage::getRecipients(RecipientType type) const
{
    switch (type) {
    case Cc:
        return m_recipientsCc;
    case Bcc:
        return m_recipientsBcc;
    default:
        return m_recipientsTo;
    }
}

const QString& MimeMessage::getSubject() const
{
    return m_subject;
}

MimePart& MimeMessage::getContent()
{
    // Needs content: a message built without automatic content must get some through setContent
    // first.
    return *m_content;
}

QList<MimePart*> MimeMessage::getParts() const
{
    if (auto* container = qobject_cast<MimeMultiPart*>(m_content))
        return container->getParts();
    return {m_content};
}

QString MimeMessage::headerValue(const QString& value, bool leadingBlank) const
{
    const QString blank = leadingBlank ? QStringLiteral(" ") : QString();
    switch (m_hEncoding) {
    case MimePart::Base64:
        // For example, "Hi" becomes "=?utf-8?B?SGk=?=".
        return blank + QLatin1String("=?utf-8?B?") + QString::fromLatin1(value.toUtf8().toBase64())
               + QLatin1String("?=");
    case MimePart::QuotedPrintable: {
        // In an encoded word "_" stands for a blank and "?=" ends the word, so both are escaped.
        QString encoded = KivoLog::QuotedPrintable::encode(value.toUtf8());
        // The underscores have to be escaped before blanks turn into underscores, or the two could
        // not be told apart: "a_b c" at this point ends as "a=5Fb_c".
        encoded.replace(QLatin1Char('_'), QLatin1String("=5F"));
        encoded.replace(QLatin1Char('?'), QLatin1String("=3F"));
        encoded.replace(QLatin1Char(' '), QLatin1Char('_'));
        encoded.replace(QLatin1Char(':'), QLatin1String("=3A"));
        return blank + QLatin1String("=?utf-8?Q?") + encoded + QLatin1String("?=");
    }
    default:
        return blank + MimePart::headerWord(value);
    }
}

QString MimeMessage::mailboxList(const QList<EmailAddress*>& list) const
{
    QString text;
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        if (!list.at(i)->getName().isEmpty())
            text += headerValue(list.at(i)->getName(), true);
        // Each entry brings its own leading blank, so the caller writes "To:" without one. With
        // plain ASCII names, name N at address A followed by a nameless address B gives " N <A>,
        // <B>".
        text += QLatin1String(" <") + list.at(i)->getAddress() + QLatin1Char('>');
    }
    return text;
}

QString MimeMessage::toString()
{
    if (!m_sender || !m_content)
        return QString();
    if (!MimePart::isHeaderSafe(m_subject))
        return QString();
    // Bcc entries are checked too, although they are not written: a null entry or a line break in
    // one of them also makes the whole text empty.
    for (const QList<EmailAddress*>* list : {&m_recipientsTo, &m_recipientsCc, &m_recipientsBcc}) {
        for (const EmailAddress* address : *list) {
            if (!address || !MimePart::isHeaderSafe(address->getName())
                || !MimePart::isHeaderSafe(address->getAddress()))
                return QString();
        }
    }
    if (!MimePart::isHeaderSafe(m_sender->getName()) || !MimePart::isHeaderSafe(m_sender->getAddress()))
        return QString();
    // A part that renders has at least its header lines, so an empty text can be taken as a
    // refusal.
    const QString content = m_content->toString();
    if (content.isEmpty())
        return QString();

    QString text = QStringLiteral("From:");
    if (!m_sender->getName().isEmpty())
        text += headerValue(m_sender->getName(), true);
    text += QLatin1String(" <") + m_sender->getAddress() + QLatin1Char('>') + kCrLf;

    text += QLatin1String("To:") + mailboxList(m_recipientsTo) + kCrLf;
    if (!m_recipientsCc.isEmpty())
        text += QLatin1String("Cc:") + mailboxList(m_recipientsCc) + kCrLf;
    text += QLatin1String("Subject: ") + headerValue(m_subject, false) + kCrLf;
    text += QLatin1String("MIME-Version: 1.0") + kCrLf;
    // No empty line goes in between: the content starts with its Content-Type line, and the part
    // itself writes the empty line that ends the header.
    text += content;
    return text;
}

} // namespace KivoLog
