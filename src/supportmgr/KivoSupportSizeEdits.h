#pragma once
// The support panels' size edits of the selected supports (touch-point radius, head length, body
// radius, touch-to-head ratio): an edit is open while its map of old values holds entries, and
// ends in one undo command that keeps the reshaped records before and after it. Also the bodies of
// those commands, which tell the panels the sizes of the first changed support.
#include "SupportSizeSnapshot.h"

#include "KivoSupportPart.h"

#include <QMap>

class KivoSupportInstance;
class NotifySelectedSupportArgs;

class KivoSupportSizeEdits : public KivoSupportPart
{
public:
    explicit KivoSupportSizeEdits(KivoSupportParts& parts);

    void beginEditTouchPointSize();
    void editTouchPointSizeChanging(float radius);
    void endEditTouchPointSize();
    void beginEditSupportHeadLength();
    void editSupportHeadLengthChanging(float length);
    void endEditSupportHeadLength();
    void beginEditSupportBodyRadius();
    void editSupportBodyRadiusChanging(float radius);
    void endEditSupportBodyRadius();
    void editSupportTouchAndHeadRate(float oldRate, float newRate);
    // A size typed into a panel: its edits are gathered into one undo step until the end call.
    void beginSizeEntry();
    void endSizeEntry();

    // Command bodies: `exact` restored when it holds records, `values` applied otherwise.
    void onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values, const SupportSizeSnapshot& exact);
    void onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values, const SupportSizeSnapshot& exact);
    void onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values, const SupportSizeSnapshot& exact);
    void onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                               const SupportSizeSnapshot& exact);

private:
    // Restores `exact`, or applies every value with `update`.
    template <typename Update>
    static void applyOrRestore(const QMap<KivoSupportInstance*, float>& values, const SupportSizeSnapshot& exact,
                               Update update);
    // The values of the support the first changed node belongs to, told to the UI delegates.
    void reportSizes(const NotifySelectedSupportArgs& args);

    QMap<KivoSupportInstance*, float> m_oldTouchPointSizes;
    QMap<KivoSupportInstance*, float> m_oldHeadLengths;
    QMap<KivoSupportInstance*, float> m_oldBodyRadii;
    QMap<KivoSupportInstance*, float> m_oldTouchHeadRates;
    // The records each open edit reshapes, as they were when it began.
    SupportSizeSnapshot m_touchSizesBefore;
    SupportSizeSnapshot m_headLengthsBefore;
    SupportSizeSnapshot m_bodyRadiiBefore;
    // A size entry's edits are being gathered into one undo step.
    bool m_sizeEntryOpen = false;
};
