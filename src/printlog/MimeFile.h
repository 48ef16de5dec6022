#pragma once
#include "MimePart.h"

class QFile;

namespace KivoLog {

// A file sent as application/octet-stream in Base64, named after the file without its folder.
// The part owns the file and reads it when it is rendered; a file that cannot be opened gives an
// empty body.
class MimeFile : public MimePart
{
    Q_OBJECT

public:
    explicit MimeFile(QFile* file);
    ~MimeFile() override;

    void prepare() override;

protected:
    QFile* m_file;
};

} // namespace KivoLog
