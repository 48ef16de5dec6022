#pragma once
#include "Singleton.h"

#include <QSharedPointer>

class KivoAdvanceSettingModel;
class KivoSliceConfigureModel;
class KivoSlicePreferenceModel;
class KivoSliceSettingModel;

// The one owner of the four slice setting models; reached through
// Singleton<KivoSliceSettingManager>::getInstance() and never destroyed. Created on the GUI
// thread during start-up, before any worker asks for it. The getters never return null and may
// be called from any thread; what each model allows across threads is stated with the model.
class KivoSliceSettingManager : public Singleton<KivoSliceSettingManager>
{
public:
    // Creates, in this order: the resin and print-time table (reads the built-in table and the
    // user resin file), the presets (reads the settings store), the lookup model and the
    // advanced settings (writes missing defaults, then reads them).
    KivoSliceSettingManager();

    KivoSliceConfigureModel* getSliceConfigModel() const;
    KivoSlicePreferenceModel* getSlicePreferenceModel() const;
    KivoSliceSettingModel* getSliceSettingModel() const;
    KivoAdvanceSettingModel* getSliceAdvanceSettingModel() const;

private:
    QSharedPointer<KivoSliceConfigureModel> m_configModel;
    QSharedPointer<KivoSlicePreferenceModel> m_preferenceModel;
    QSharedPointer<KivoSliceSettingModel> m_settingModel;
    QSharedPointer<KivoAdvanceSettingModel> m_advanceSettingModel;
};
