#pragma once
#include "MimeText.h"

namespace KivoLog {

// A text/html part; the HTML is the text of the underlying text part.
class MimeHtml : public MimeText
{
    Q_OBJECT

public:
    explicit MimeHtml(const QString& html = QString());

    void setHtml(const QString& html);
    const QString& getHtml() const;

    void prepare() override;
};

} // namespace KivoLog
