/*
 * Looks up the printer type first and uses it for both the properties and the print times, so the
 * two describe the same printer.
 */
#include "KivoSlcConversionInputs.h"

#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceSettingManager.h"

KivoSlcConversionInputs KivoSlcConversionInputs::gather(int resinId)
{
    KivoSlcConversionInputs inputs;
    inputs.printerType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    inputs.property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(inputs.printerType);
    const KivoSliceConfigureModel* table = KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    // Print-time rows are kept per series, so the type is mapped to its series before the lookup.
    inputs.printTimes = table->getPrintTimeSettingMap(KivoSliceConfigureModel::printTimeSeries(inputs.printerType));
    inputs.resin = table->getResinSetting(resinId);
    inputs.thicknesses = table->getThicknessList(resinId);
    return inputs;
}
