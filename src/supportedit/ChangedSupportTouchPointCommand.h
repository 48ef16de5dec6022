/*
 * Keeps the values of a touch-point edit from before and after it, so that an undo stack can
 * switch between them through the manager.
 */
#pragma once
#include <QMap>

#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A panel edit of one support property, per support part.
class ChangedSupportTouchPointCommand : public QUndoCommand
{
public:
    ChangedSupportTouchPointCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues, const QMap<KivoSupportInstance*, float>& newValues);
    ~ChangedSupportTouchPointCommand() override;

    void undo() override;
    void redo() override;

private:
    // Not owned; the manager must outlive the command.
    KivoSupportManager* manager;
    // The keys are plain pointers, so the command does not keep the support parts alive.
    QMap<KivoSupportInstance*, float> oldValues;
    QMap<KivoSupportInstance*, float> newValues;
};
