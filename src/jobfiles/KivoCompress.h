#pragma once
// A compression thread kept for its interface; nothing in the application starts it and its
// run() does nothing.
#include <QString>
#include <QThread>

class KivoCompress : public QThread
{
    Q_OBJECT

public:
    explicit KivoCompress(QObject* parent = nullptr);
    void setFilePath(const QString& path) { m_filePath = path; }

signals:
    void compressFinished(QString zipFile);

protected:
    void run() override;

private:
    QString m_filePath;
};
