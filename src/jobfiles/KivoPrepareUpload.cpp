/*
 * Collects the devices and print facts of a model upload under archive entry names, without
 * opening or reading the devices. preparePrintInfo empties the picture map, prepareImageView fills
 * it, and prepareFile copies it beside the job and project files into the entry map, so a picture
 * added after prepareFile is missing from the entry map until it runs again. The map holds plain
 * pointers to the two QFile members and to the caller's buffers, so this object and the buffers
 * must outlive its use.
 */
#include "KivoPrepareUpload.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

KivoPrepareUpload::KivoPrepareUpload(const QString& tag)
    : m_tag(tag.isNull() ? QString(QLatin1String("")) : tag)
{
}

bool KivoPrepareUpload::prepareFile(const KivoSliceResult& job)
{
    m_errorInfo.clear();
    // The job itself, not a file of its name in the history of the type chosen now: that may be
    // an older job of another printer, whose facts are not the ones the upload sends.
    const QFileInfo jobFile(job.filePath);
    if (job.format != KivoSliceResult::Format::LayerFile || !jobFile.isFile()) {
        m_errorInfo = tr("Slice not found, please slice a model first");
        return false;
    }
    const QString folder = jobFile.absolutePath();
    // completeBaseName cuts only the last suffix: "part.v2.kstl" gives "part.v2", and with the tag
    // "_a" the archive becomes "part.v2_a.zip" in the same folder.
    const QString name = jobFile.completeBaseName();
    const QString projectPath = folder + QLatin1Char('/') + name + QStringLiteral(".kivo");
    if (!QFileInfo(projectPath).isFile()) {
        m_errorInfo = tr("Kivo not found, please add a model first");
        return false;
    }
    m_zipFile = folder + QLatin1Char('/') + name + m_tag + QStringLiteral(".zip");

    m_zipFiles.clear();
    // A QFile must be closed when its name is set, so the devices of an earlier upload have to be
    // released before this runs.
    m_sliceFile.setFileName(jobFile.absoluteFilePath());
    // The archive entry keeps the ".kStl" spelling the store expects.
    m_zipFiles.insert(folder + QLatin1Char('/') + name + QStringLiteral(".kStl"), &m_sliceFile);
    m_projectFile.setFileName(projectPath);
    m_zipFiles.insert(projectPath, &m_projectFile);
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        m_zipFiles.insert(it.key(), it.value());
    return true;
}

bool KivoPrepareUpload::preparePrintInfo(QString name, QString author, QString description, QString category,
                                         QString price, int licence, const KivoSliceResult& job,
                                         const QString& printerSn)
{
    // Pictures left from an earlier upload would otherwise be packed again, through pointers to
    // buffers that may be gone by then.
    m_images.clear();
    QJsonObject info;
    info.insert(QStringLiteral("model_name"), name);
    info.insert(QStringLiteral("author_name"), author);
    info.insert(QStringLiteral("model_description"), description);
    info.insert(QStringLiteral("model_category"), category);
    info.insert(QStringLiteral("model_price"), price);
    info.insert(QStringLiteral("lic"), licence);
    info.insert(QStringLiteral("model_length"), static_cast<double>(job.modelLength));
    info.insert(QStringLiteral("model_width"), static_cast<double>(job.modelWidth));
    info.insert(QStringLiteral("model_height"), static_cast<double>(job.modelHeight));
    info.insert(QStringLiteral("printer_sn"), printerSn);
    info.insert(QStringLiteral("printer_type"), job.printerType);
    info.insert(QStringLiteral("resin_type"), job.resinType);
    info.insert(QStringLiteral("resin_consumption"), static_cast<double>(job.volume));
    info.insert(QStringLiteral("print_time"), job.printSeconds);
    // No job counts the time its slicing took.
    info.insert(QStringLiteral("slice_time"), 0);
    m_printInfo = QJsonDocument(info).toJson(QJsonDocument::Compact);
    return true;
}

void KivoPrepareUpload::prepareImageView(QString name, QBuffer& buffer)
{
    m_images.insert(name, &buffer);
}
