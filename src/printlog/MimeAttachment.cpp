/*
 * Adds the disposition line before the base class renders, because MimePart::prepare copies the
 * extra header lines into the text.
 */
#include "MimeAttachment.h"

namespace KivoLog {

MimeAttachment::MimeAttachment(QFile* file)
    : MimeFile(file)
{
}

void MimeAttachment::prepare()
{
    addHeaderLine(QStringLiteral("Content-disposition: attachment"));
    MimeFile::prepare();
}

} // namespace KivoLog
