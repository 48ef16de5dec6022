#pragma once
#include <QObject>
#include <QString>

namespace KivoLog {

// Wraps encoded bodies to a maximum line length (76 by default, as MIME asks).
class MimeContentFormatter : public QObject
{
    Q_OBJECT

public:
    explicit MimeContentFormatter(int maxLength = 76);

    void setMaxLength(int length);
    int getMaxLength() const;

    // Plain mode: CR LF before every character that would exceed the maximum. Quoted-printable
    // mode: lines end at an LF of the text or with a soft break "=" CR LF, so that a line holds
    // at most the maximum including the "=", and no "=XX" escape is split.
    QString format(const QString& content, bool quotedPrintable = false) const;

private:
    int m_maxLength;
};

} // namespace KivoLog
