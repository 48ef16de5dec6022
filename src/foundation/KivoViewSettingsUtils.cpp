/*
 * Resolves a printer model name to one of five fixed rows of camera and tray values. The three
 * public getters go through the same lookup, so the values they return for one name come from one
 * row. Names are compared exactly, case included, and a name that matches no test ends on the
 * MORVO row, so a lookup has no failure result.
 */
#include "KivoViewSettingsUtils.h"

#include "KivoViewSetting.h"

namespace {

struct GroupValues
{
    int camOrigin;
    int bannerMaxDist;
    float marginX;
    float marginY;
};

// The reference is to a static row, so it stays valid after the return and callers need no copy.
const GroupValues& groupOf(const QString& type)
{
    using namespace KivoViewSetting;
    static const GroupValues morvo{VIEW_INIT_MORVO_SERIES, BANNER_THRESHOLD_MORVO_SERIES,
                                   PAN_MARGINX_MORVO_SERIES, PAN_MARGINY_MORVO_SERIES};
    static const GroupValues morvoDj{VIEW_INIT_MORVODJ_SERIES, BANNER_THRESHOLD_MORVO_DJ_SERIES,
                                     PAN_MARGINX_MORVO_DJ_SERIES, PAN_MARGINY_MORVO_DJ_SERIES};
    static const GroupValues kruva13{VIEW_INIT_KRUVA_13_FF, BANNER_THRESHOLD_KRUVA_13_FF,
                                     PAN_MARGINX_KRUVA_13_FF, PAN_MARGINY_KRUVA_13_FF};
    static const GroupValues kruva15{VIEW_INIT_KRUVA_15, BANNER_THRESHOLD_KRUVA_15,
                                     PAN_MARGINX_KRUVA_15, PAN_MARGINY_KRUVA_15};
    static const GroupValues kruva23{VIEW_INIT_KRUVA_23, BANNER_THRESHOLD_KRUVA_23,
                                     PAN_MARGINX_KRUVA_23, PAN_MARGINY_KRUVA_23};

    // Listed in full because the names share no common prefix to test for.
    static const char* const morvoDjNames[] = {"T1", "MORVO DJ", "MORVO DO2", "MORVO J", "MORVO J RVM"};
    // MORVO series members need no test of their own: they share the fallback row.
    for (const char* name : morvoDjNames) {
        if (type == QLatin1String(name))
            return morvoDj;
    }
    // The lowercase k counts: "KRUVA 13 FF" would fall through to the MORVO row and get camera
    // distance 1000 instead of 1200.
    if (type == QLatin1String("kRUVA 13 FF"))
        return kruva13;
    if (type == QLatin1String("kRUVA 15") || type == QLatin1String("OKAP"))
        return kruva15;
    if (type == QLatin1String("kRUVA 23"))
        return kruva23;
    return morvo;
}

} // namespace

float KivoViewSettingsUtils::getCamOringin(const QString& type)
{
    return static_cast<float>(groupOf(type).camOrigin);
}

float KivoViewSettingsUtils::getBannerMaxDist(const QString& type)
{
    return static_cast<float>(groupOf(type).bannerMaxDist);
}

// Writes all three outputs for any name; "T1" gives 10, 4.02 and 10.48.
void KivoViewSettingsUtils::getPanIntevalAndMargin(const QString& type, float& interval, float& marginX, float& marginY)
{
    const GroupValues& group = groupOf(type);
    interval = KivoViewSetting::PAN_INTERVAL;
    marginX = group.marginX;
    marginY = group.marginY;
}
