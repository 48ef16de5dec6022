#include "KivoSceneExporter.h"

#include <QDebug>

KivoSceneExporter::KivoSceneExporter(QObject* parent)
    : QObject(parent)
{
}

void KivoSceneExporter::onWriteSceneFile(KivoDB::KivoSceneWriteInfo info)
{
    m_cancel.store(false);
    qWarning().noquote() << "project writing is not available yet; nothing written to" << info.fileName;
    emit writeFileFinished();
}

void KivoSceneExporter::onPrepareSceneFile(KivoDB::KivoSceneWriteInfo info)
{
    m_cancel.store(false);
    qWarning().noquote() << "project writing is not available yet; nothing written to" << info.fileName;
    emit prepareSceneFileFinished();
}
