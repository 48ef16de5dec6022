#pragma once
#include "MimePart.h"

namespace KivoLog {

// A text/plain part in UTF-8, sent as 8bit.
class MimeText : public MimePart
{
    Q_OBJECT

public:
    explicit MimeText(const QString& text = QString());

    void setText(const QString& text);
    const QString& getText() const;

    void prepare() override;

protected:
    QString m_text;
};

} // namespace KivoLog
