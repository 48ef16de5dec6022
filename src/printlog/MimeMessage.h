#pragma once
#include "MimePart.h"

#include <QList>
#include <QObject>
#include <QString>

namespace KivoLog {

class EmailAddress;

// A whole e-mail message: sender, recipients, subject and one content part. The message does not
// own its sender, recipients or parts; only a content container it created itself is its own.
class MimeMessage : public QObject
{
    Q_OBJECT

public:
    enum RecipientType { To = 0, Cc = 1, Bcc = 2 };
    Q_ENUM(RecipientType)

    // With automatic content, the content is a new multipart/related container.
    explicit MimeMessage(bool createAutoMimeContent = true);
    ~MimeMessage() override;

    void setSender(EmailAddress* sender);
    // Appends to the To, Cc or Bcc list; any other type is ignored.
    void addRecipient(EmailAddress* recipient, RecipientType type = To);
    void addTo(EmailAddress* recipient);
    void addCc(EmailAddress* recipient);
    void addBcc(EmailAddress* recipient);
    void setSubject(const QString& subject);
    // How header values are written: Base64 and QuotedPrintable as encoded words; any other value
    // as the text itself, or as a Base64 encoded word when the text is not ASCII.
    void setHeaderEncoding(MimePart::Encoding encoding);
    void setContent(MimePart* content);
    // Adds to the content when it is a container; otherwise nothing happens.
    void addPart(MimePart* part);

    EmailAddress* getSender() const;
    // The Cc list for Cc, the Bcc list for Bcc, the To list otherwise.
    const QList<EmailAddress*>& getRecipients(RecipientType type = To) const;
    const QString& getSubject() const;
    MimePart& getContent();
    // The container's children, or a list holding the content alone.
    QList<MimePart*> getParts() const;

    // The wire text. Empty when it cannot be rendered: no sender or content, a subject, name or
    // address holding CR or LF, or a part that refuses to render. Bcc recipients are not written.
    virtual QString toString();

private:
    QString headerValue(const QString& value, bool leadingBlank) const;
    QString mailboxList(const QList<EmailAddress*>& list) const;

    EmailAddress* m_sender = nullptr;
    QList<EmailAddress*> m_recipientsTo;
    QList<EmailAddress*> m_recipientsCc;
    QList<EmailAddress*> m_recipientsBcc;
    QString m_subject;
    MimePart* m_content = nullptr;
    MimePart::Encoding m_hEncoding = MimePart::EightBit;
};

} // namespace KivoLog
