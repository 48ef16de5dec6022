#pragma once
// Splits a file into numbered parts ("model.zip" -> "model_1.zip", "model_2.zip", ...) and joins
// them again, in 4096-byte blocks. Not used by the application's upload, which sends one archive.
#include <QString>
#include <QStringList>

class KivoUploadFileProcess
{
public:
    static constexpr int kBlockSize = 4096;

    // partSize must be a positive multiple of 4096. Makes size / partSize + 1 parts (the last one
    // empty when the size is a multiple of partSize). False when the file cannot be read, a part
    // cannot be created or partSize is not such a multiple.
    bool splitFile(const QString& fileName, int partSize);
    // Appends the parts named after destination ("_1", "_2", ... before its last ".") until one
    // cannot be opened. False when the destination cannot be created.
    bool mergeFile(const QString& destination);
    QStringList getSubFiles() const { return m_subFiles; }

    // fileName with "_" and index inserted before its last "." (appended when it has none).
    static QString partName(const QString& fileName, int index);

private:
    QStringList m_subFiles;
};
