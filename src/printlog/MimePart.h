#pragma once
#include "MimeContentFormatter.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace KivoLog {

// One MIME entity: its header fields and its body in one of four transfer encodings. A part is
// rendered once, on the first toString(); setters called afterwards do not change the text.
//
// Header fields holding CR or LF would let the caller's text start new header lines, so such a
// part refuses to render: toString() returns an empty text, and a container or message holding it
// renders nothing either. Bare CR or LF in 7bit and 8bit bodies are written as CR LF.
class MimePart : public QObject
{
    Q_OBJECT

public:
    enum Encoding { SevenBit = 0, EightBit = 1, Base64 = 2, QuotedPrintable = 3 };
    Q_ENUM(Encoding)

    MimePart();
    ~MimePart() override;

    void setContent(const QByteArray& content);
    void setHeader(const QString& header);
    // Appends the line and CR LF to the extra header lines.
    void addHeaderLine(const QString& line);
    void setContentId(const QString& contentId);
    void setContentName(const QString& contentName);
    void setContentType(const QString& contentType);
    void setCharset(const QString& charset);
    void setEncoding(Encoding encoding);

    const QByteArray& getContent() const;
    const QString& getHeader() const;
    const QString& getContentId() const;
    const QString& getContentName() const;
    const QString& getContentType() const;
    const QString& getCharset() const;
    Encoding getEncoding() const;
    MimeContentFormatter& getContentFormatter();

    // The rendered part, ending in CR LF; empty when a header field holds a line break.
    virtual QString toString();
    virtual void prepare();

    // True when the text can stand in a header field: it holds no CR and no LF.
    static bool isHeaderSafe(const QString& value);
    // The text as it stands when it is ASCII, otherwise as one UTF-8 encoded word ("=?utf-8?B?...?=").
    static QString headerWord(const QString& value);

protected:
    QString m_header;
    QByteArray m_content;
    QString m_contentId;
    QString m_contentName;
    QString m_contentType;
    QString m_contentCharset;
    QString m_boundary;
    QString m_mimeString;
    Encoding m_encoding = SevenBit;
    MimeContentFormatter m_formatter;
    bool m_prepared = false;
};

} // namespace KivoLog
