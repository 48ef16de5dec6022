#pragma once
#include "Singleton.h"

#include <QSharedPointer>

class KivoAdvanceSettingModel;

// The one owner of the slice setting models; reached through
// Singleton<KivoSliceSettingManager>::getInstance() and never destroyed.
class KivoSliceSettingManager : public Singleton<KivoSliceSettingManager>
{
public:
    KivoSliceSettingManager();

    // Never null; owned by the manager.
    KivoAdvanceSettingModel* getSliceAdvanceSettingModel() const;

private:
    QSharedPointer<KivoAdvanceSettingModel> m_advanceSettingModel;
};
