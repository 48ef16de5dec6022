/*
 * Copies the settings, job name and advanced values into a request, then lets takePrinterType set
 * the printer type, its properties and its print-time rows together, so that the three describe
 * the same printer. The model extents and jobKeyFile keep their defaults here.
 */
#include "KivoSliceRequest.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoSliceSettingManager.h"

KivoSliceRequest KivoSliceRequest::gather(const KivoSliceSettings& settings, const QString& jobName)
{
    KivoSliceRequest request;
    request.settings = settings;
    request.jobName = jobName;
    const KivoAdvanceSettingModel* advanced = KivoSliceSettingManager::getInstance()->getSliceAdvanceSettingModel();
    request.fillStyle = advanced->getFillStyle();
    request.wallThickness = advanced->getWallThickness();
    request.offsetScaleX = advanced->getOffsetXScale();
    request.offsetScaleY = advanced->getOffsetYScale();
    request.takePrinterType(settings.printerType);
    // Without segments the name stays empty. An id that no resin has gives the name of the
    // lowest-index resin, through getResinSetting's fallback.
    if (!settings.segments.isEmpty())
        request.resinName = KivoSliceSettingManager::getInstance()
                                ->getSliceConfigModel()
                                ->getResinSetting(settings.segments.first().resinType)
                                .name;
    return request;
}

void KivoSliceRequest::takePrinterType(const QString& printerType)
{
    settings.printerType = printerType;
    property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(printerType);
    // The rows are held by value, so printTime later needs no access to the model.
    printTimes = KivoSliceSettingManager::getInstance()->getSliceConfigModel()->getPrintTimeSettingMap(
        KivoSliceConfigureModel::printTimeSeries(printerType));
}
