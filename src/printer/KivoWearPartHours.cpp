/*
 * Turns a wear part's used minutes into a slider position and a tooltip, and holds the table that
 * ties a part to its life text, printer command and statistics code. show() takes a reported
 * figure: it sets the slider through sliderValue() and builds the tooltip from hoursText() and
 * row(). No state is kept between calls.
 */
#include "KivoWearPartHours.h"
#include "KivoStoreHttpOper.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

KivoWearPartHours::Row KivoWearPartHours::row(Part part)
{
    using H = KivoStore::HttpOper;
    switch (part) {
    case LedPanel:
        return {5000, QT_TRANSLATE_NOOP("SettingDialog", "H of 5000H"), 15, H::eStatisticsReclockLED};
    case LcdScreen:
        return {5000, QT_TRANSLATE_NOOP("SettingDialog", "H of 5000H"), 16, H::eStatisticsReclockLCD};
    case AirPump:
        return {500, QT_TRANSLATE_NOOP("SettingDialog", "H of 500H"), 19, H::eStatisticsReclockAirPump};
    // The water pump's slider runs to 500 while its life text says 300.
    case WaterPump:
        return {500, QT_TRANSLATE_NOOP("SettingDialog", "H of 300H"), 18, H::eStatisticsReclockWaterPump};
    case ResinPumpTube:
        return {200, QT_TRANSLATE_NOOP("SettingDialog", "H of 200H"), 17, H::eStatisticsReclockResinPump};
    }
    return {0, "", 0, 0};
}

QString KivoWearPartHours::hoursText(Part part, int minutes)
{
    // 119 minutes give 119 / 60.0 = 1.983, shown as 2.0 for this part, while the integer division
    // below gives 19 tenths, shown as 1.9 for the others.
    if (part == ResinPumpTube)
        return QString::number(minutes / 60.0, 'f', 1);
    return QString::number((minutes / 6) / 10.0, 'f', 1);
}

QString KivoWearPartHours::toolTip(Part part, int minutes)
{
    return QCoreApplication::translate("SettingDialog", "Uesed Time ") + hoursText(part, minutes)
        + QCoreApplication::translate("SettingDialog", row(part).lifeText);
}

bool KivoWearPartHours::show(Part part, int minutes, QLabel* name, QSlider* slider)
{
    if (minutes < 0)
        return false;
    slider->setValue(sliderValue(minutes));
    const QString tip = toolTip(part, minutes);
    name->setToolTip(tip);
    slider->setToolTip(tip);
    return true;
}

void KivoWearPartHours::setRetimeIcon(Part part, QLabel* icon)
{
    // Indexed by Part, so the order here must follow the enum; a part added there needs an entry
    // here too.
    static const char* const tips[] = {
        QT_TRANSLATE_NOOP("QObject", "Retime LED Panel"), QT_TRANSLATE_NOOP("QObject", "Retime LCD Screen"),
        QT_TRANSLATE_NOOP("QObject", "Retime Air Pump"), QT_TRANSLATE_NOOP("QObject", "Retime Water Pump"),
        QT_TRANSLATE_NOOP("QObject", "Retime Resin Pump Tube")};
    icon->setPixmap(QPixmap(QStringLiteral(":/image/resetprinter.png")));
    icon->setToolTip(QCoreApplication::translate("QObject", tips[part]));
}
