/*
 * Presents three pieces laid end to end, a head buffer, a file and a tail buffer, as one seekable
 * read-only stream. The static helpers build the two buffers and the file's MD5 beforehand. open()
 * then fixes the file's length, and from there on positions are worked out from the three lengths
 * alone. readData() finds the piece a position falls in, copies from it and moves on to the next
 * piece within the same call.
 */
#include "KivoUploadBodyDevice.h"

#include <QCryptographicHash>

#include <cstring>

KivoUploadBodyDevice::KivoUploadBodyDevice(const QByteArray& head, const QString& filePath, const QByteArray& tail,
                                           QObject* parent)
    : QIODevice(parent)
    , m_head(head)
    , m_file(filePath)
    , m_tail(tail)
{
}

bool KivoUploadBodyDevice::open(OpenMode mode)
{
    if (mode != QIODevice::ReadOnly || !m_file.open(QIODevice::ReadOnly))
        return false;
    // Measured once: size(), seek(), atEnd() and readData() count with this value, so a file that
    // grows later is still read at the length first reported.
    m_fileSize = m_file.size();
    return QIODevice::open(mode);
}

void KivoUploadBodyDevice::close()
{
    m_file.close();
    QIODevice::close();
}

qint64 KivoUploadBodyDevice::size() const
{
    return m_head.size() + m_fileSize + m_tail.size();
}

bool KivoUploadBodyDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > size())
        return false;
    return QIODevice::seek(pos);
}

bool KivoUploadBodyDevice::atEnd() const
{
    return pos() >= size();
}

qint64 KivoUploadBodyDevice::readData(char* data, qint64 maxSize)
{
    // pos() stays put while this runs, so at carries the position through the loop. With a head of
    // 200 bytes, a file of 1000 and a tail of 50, a read of 4096 from 0 copies 200, 1000 and 50
    // and returns 1250.
    qint64 at = pos();
    qint64 done = 0;
    while (done < maxSize && at < size()) {
        qint64 n = 0;
        if (at < m_head.size()) {
            n = qMin<qint64>(maxSize - done, m_head.size() - at);
            std::memcpy(data + done, m_head.constData() + at, static_cast<size_t>(n));
        } else if (at < m_head.size() + m_fileSize) {
            const qint64 inFile = at - m_head.size();
            // Reading front to back leaves the file where it is needed, so it is moved just after
            // a jump. Bytes already copied are returned before a failure; -1 means that this call
            // copied none.
            if (m_file.pos() != inFile && !m_file.seek(inFile))
                return done > 0 ? done : -1;
            n = m_file.read(data + done, qMin<qint64>(maxSize - done, m_fileSize - inFile));
            if (n <= 0)
                return done > 0 ? done : -1;
        } else {
            const qint64 inTail = at - m_head.size() - m_fileSize;
            n = qMin<qint64>(maxSize - done, m_tail.size() - inTail);
            std::memcpy(data + done, m_tail.constData() + inTail, static_cast<size_t>(n));
        }
        done += n;
        at += n;
    }
    return done;
}

QByteArray KivoUploadBodyDevice::multipartHead(const QByteArray& boundary, const QByteArray& md5Hex,
                                               const QString& fileName)
{
    QByteArray name = fileName.toUtf8();
    name.replace('"', "%22");
    name.replace('\r', QByteArray());
    name.replace('\n', QByteArray());
    QByteArray head;
    head += "--" + boundary + "\r\n";
    head += "Content-Disposition: form-data; name=\"file_md5\"\r\n\r\n";
    head += md5Hex + "\r\n";
    head += "--" + boundary + "\r\n";
    head += "Content-Disposition: form-data; name=\"filename\"; filename=\"" + name + "\"\r\n";
    head += "Content-Type: application/octet-stream\r\n\r\n";
    return head;
}

QByteArray KivoUploadBodyDevice::multipartTail(const QByteArray& boundary, const QByteArray& modelInfo)
{
    // This line break closes the archive's part: a multipart delimiter starts with CRLF, which
    // does not count as file content.
    QByteArray tail = "\r\n";
    tail += "--" + boundary + "\r\n";
    tail += "Content-Disposition: form-data; name=\"model_info\"\r\n\r\n";
    tail += modelInfo + "\r\n";
    tail += "--" + boundary + "\r\n";
    tail += "Content-Disposition: form-data; name=\"init\"\r\n\r\n";
    tail += "0\r\n";
    tail += "--" + boundary + "--\r\n";
    return tail;
}

QByteArray KivoUploadBodyDevice::fileMd5Hex(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}
