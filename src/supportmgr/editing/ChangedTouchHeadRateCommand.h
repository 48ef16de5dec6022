#pragma once
#include "SupportSizeSnapshot.h"

#include <QMap>
#include <QUndoCommand>

class KivoSupportInstance;
class KivoSupportManager;

// A panel edit of one support property, per support part.
class ChangedTouchHeadRateCommand : public QUndoCommand
{
public:
    // `before` and `after` hold the reshaped records as they were before and after the edit; undo
    // and redo restore them exactly. Without them undo and redo apply the old and the new values.
    ChangedTouchHeadRateCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues,
                                const QMap<KivoSupportInstance*, float>& newValues,
                                const SupportSizeSnapshot& before = SupportSizeSnapshot(),
                                const SupportSizeSnapshot& after = SupportSizeSnapshot());
    ~ChangedTouchHeadRateCommand() override;

    void undo() override;
    void redo() override;

private:
    KivoSupportManager* manager;
    QMap<KivoSupportInstance*, float> oldValues;
    QMap<KivoSupportInstance*, float> newValues;
    SupportSizeSnapshot before;
    SupportSizeSnapshot after;
};
