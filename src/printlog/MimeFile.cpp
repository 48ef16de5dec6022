/*
 * Loads the file's bytes into the part's content at rendering time and leaves headers and Base64
 * to MimePart::prepare.
 */
#include "MimeFile.h"

#include <QFile>
#include <QFileInfo>

namespace KivoLog {

MimeFile::MimeFile(QFile* file)
    : m_file(file)
{
    m_contentType = QStringLiteral("application/octet-stream");
    // The file is dereferenced here, so it must not be null.
    m_contentName = QFileInfo(file->fileName()).fileName();
    m_encoding = Base64;
}

MimeFile::~MimeFile()
{
    delete m_file;
}

void MimeFile::prepare()
{
    m_content.clear();
    // Opening fails for a file that is already open, so the caller hands it over closed.
    if (m_file->open(QIODevice::ReadOnly)) {
        m_content = m_file->readAll();
        m_file->close();
    }
    MimePart::prepare();
}

} // namespace KivoLog
