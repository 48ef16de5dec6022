#pragma once
// The body of the publishing window's multipart post, read straight from disk: a small head
// buffer, the archive file, a small tail buffer. The archive is never held in memory, so a large
// archive costs a read buffer instead of two copies. Random access (the network stack may rewind
// the body when it resends it); the size is known up front. GUI thread only.
#include <QByteArray>
#include <QFile>
#include <QIODevice>

class KivoUploadBodyDevice : public QIODevice
{
    Q_OBJECT
public:
    KivoUploadBodyDevice(const QByteArray& head, const QString& filePath, const QByteArray& tail,
                         QObject* parent = nullptr);

    // Opens the file too; false when it cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;

    // The multipart body's pieces for the archive at path: everything before the archive's
    // bytes and everything after them. The file name's '"' becomes %22 and CR and LF are
    // dropped, so the name cannot end the part header.
    static QByteArray multipartHead(const QByteArray& boundary, const QByteArray& md5Hex, const QString& fileName);
    static QByteArray multipartTail(const QByteArray& boundary, const QByteArray& modelInfo);
    // The MD5 of a file read in chunks, as 32 lower-case hexadecimal digits; empty when it
    // cannot be read.
    static QByteArray fileMd5Hex(const QString& path);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_head;
    QFile m_file;
    QByteArray m_tail;
    qint64 m_fileSize = 0;
};
