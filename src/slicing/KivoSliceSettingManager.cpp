#include "KivoSliceSettingManager.h"

#include "KivoAdvanceSettingModel.h"

KivoSliceSettingManager::KivoSliceSettingManager()
    : m_advanceSettingModel(new KivoAdvanceSettingModel())
{
}

KivoAdvanceSettingModel* KivoSliceSettingManager::getSliceAdvanceSettingModel() const
{
    return m_advanceSettingModel.data();
}
