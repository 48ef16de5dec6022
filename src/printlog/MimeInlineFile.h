#pragma once
#include "MimeFile.h"

namespace KivoLog {

// A file part shown inline ("Content-Disposition: inline").
class MimeInlineFile : public MimeFile
{
    Q_OBJECT

public:
    explicit MimeInlineFile(QFile* file);

    void prepare() override;
};

} // namespace KivoLog
