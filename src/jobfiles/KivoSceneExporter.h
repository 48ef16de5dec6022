#pragma once
// The project writer on the work area's worker thread. Until the project file format is
// written, a write produces no file: it logs that and reports its end like every write does, so
// the page's controls and a pending New or Open continue as they would.
#include "KivoSceneWriteInfo.h"

#include <QObject>

#include <atomic>

class KivoSceneExporter : public QObject
{
    Q_OBJECT
public:
    explicit KivoSceneExporter(QObject* parent = nullptr);

    // Safe from any thread: aborts a running write, which still reports its end.
    void cancel() { m_cancel.store(true); }
    bool isCanceled() const { return m_cancel.load(); }

public slots:
    void onWriteSceneFile(KivoDB::KivoSceneWriteInfo info);
    void onPrepareSceneFile(KivoDB::KivoSceneWriteInfo info);

signals:
    // Emitted at the end of every write, also after a cancel.
    void writeFileFinished();
    void prepareSceneFileFinished();

private:
    std::atomic<bool> m_cancel{false};
};
