/*
 * Adds the inline disposition line first, since the base class renders the header lines it finds.
 */
#include "MimeInlineFile.h"

namespace KivoLog {

MimeInlineFile::MimeInlineFile(QFile* file)
    : MimeFile(file)
{
}

void MimeInlineFile::prepare()
{
    addHeaderLine(QStringLiteral("Content-Disposition: inline"));
    MimeFile::prepare();
}

} // namespace KivoLog
