/*
 * Creates the four slice setting models together and hands out plain pointers to them. The manager
 * keeps ownership, so a caller must not delete what a getter returns.
 */
#include "KivoSliceSettingManager.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingModel.h"

// Members are built in the order the class declares them, whatever the order of this list, so
// moving a field in the header changes which model starts first.
KivoSliceSettingManager::KivoSliceSettingManager()
    : m_configModel(new KivoSliceConfigureModel())
    , m_preferenceModel(new KivoSlicePreferenceModel())
    , m_settingModel(new KivoSliceSettingModel())
    , m_advanceSettingModel(new KivoAdvanceSettingModel())
{
}

KivoSliceConfigureModel* KivoSliceSettingManager::getSliceConfigModel() const
{
    return m_configModel.data();
}

KivoSlicePreferenceModel* KivoSliceSettingManager::getSlicePreferenceModel() const
{
    return m_preferenceModel.data();
}

KivoSliceSettingModel* KivoSliceSettingManager::getSliceSettingModel() const
{
    return m_settingModel.data();
}

KivoAdvanceSettingModel* KivoSliceSettingManager::getSliceAdvanceSettingModel() const
{
    return m_advanceSettingModel.data();
}
