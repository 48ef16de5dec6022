#pragma once
#include "MimeFile.h"

namespace KivoLog {

// A file part sent as an attachment ("Content-disposition: attachment", written in this case).
class MimeAttachment : public MimeFile
{
    Q_OBJECT

public:
    explicit MimeAttachment(QFile* file);

    void prepare() override;
};

} // namespace KivoLog
