#pragma once
// The progress handler of every job: reports the whole percentage and the text
// prefix + percentage + "%" + suffix, through the event hub, to whatever shows progress.
#include "KivoProgressHandler.h"

class KivoDefaltProgressHandler : public KivoProgressHandler
{
    Q_OBJECT
public:
    // Connects percentUpdate to the event hub's progressReported; an emission from a worker
    // thread reaches the hub's receivers queued.
    explicit KivoDefaltProgressHandler(QObject* parent = nullptr);

    // Percentage = ceil(fraction * 100) in single precision, at most 100; emits on every call.
    // Safe to call from several threads at once.
    void update(float fraction) override;

signals:
    void percentUpdate(QString info, int showPercent);
};
