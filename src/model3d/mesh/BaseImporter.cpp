/*
 * Frames each read: readFile resets what the last read left behind, runs the format's
 * internalReadFile, then logs. Cancelling and failing both leave by a thrown ImportStatus, so
 * neither reaches that log line.
 */
#include "BaseImporter.h"

#include "KivoLogCategories.h"
#include "KivoModelData.h"
#include "KivoProgressHandler.h"
#include "KivoReadControl.h"
#include "KivoSharedConstants.h"

#include <QDebug>

BaseImporter::BaseImporter() = default;

BaseImporter::~BaseImporter() = default;

void BaseImporter::readFile(const QString& path, KivoModelData* model)
{
    // Set before the read, so that a format carrying its own unit can still replace it.
    model->setValueUnit(KivoSharedConstants::UNIT_MILLIMETER);
    // Cleared first: a read that throws, or a reader that never sets these, must not show the
    // previous file's results.
    m_lastReadFinite = false;
    m_lastLostFaces = KivoLostFaces();
    m_lastDroppedDegenerate = 0;
    internalReadFile(path, model);
    qCInfo(kivoMesh).noquote() << "Loading model:" << path;
}

qint64 BaseImporter::announcedTriangles(const QString&) const
{
    return -1;
}

bool BaseImporter::isCancelled() const
{
    // Only carries the request to stop; no data is published with it.
    return m_cancelFlag && m_cancelFlag->load(std::memory_order_relaxed);
}

void BaseImporter::checkCancel() const
{
    if (isCancelled()) {
        qCDebug(kivoMesh) << "task is canceled";
        throw Cancelled;
    }
}

void BaseImporter::reportProgress(float fraction) const
{
    if (m_progressHandler)
        m_progressHandler->updateStep(fraction);
}

void BaseImporter::fail(const QString& path, const QString& reason)
{
    qCritical().noquote() << "Loading Error:" << path << reason;
    // QT_TRANSLATE_NOOP only marks the text for translation; the untranslated literal is what gets
    // passed on.
    KivoReadControl::noteFailure(QT_TRANSLATE_NOOP("KivoReadControl", " cannot be read."));
    throw Unreadable;
}

void BaseImporter::setMeshArrays(KivoModelData* model, QVector<QVector3D>&& vertices, QVector<unsigned int>&& indices)
{
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(std::move(vertices)));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(std::move(indices)));
}
