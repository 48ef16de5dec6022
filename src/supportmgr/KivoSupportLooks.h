#pragma once
// The looks of supports: the eight shared render state sets, the transparency that follows the
// view angle, and which set each group or node gets for the work area's operation mode and the
// support selection.
#include "KivoSupportListTypes.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"

#include <QSharedPointer>

class KivoModelInstance;
class KivoStateSet;

class KivoSupportLooks : public KivoSupportPart
{
public:
    // Builds the eight sets empty; initStateSet fills them, once.
    explicit KivoSupportLooks(KivoSupportParts& parts);
    void initStateSet();

    // Stores the view angle, derives the transparency and, in support editing, applies it.
    void setAngleValue(float value);
    float angleValue() const { return m_angleValue; }
    float transparency() const { return m_transparency; }
    // The view's operation mode; support editing (6) has looks of its own.
    void setOperationMode(int mode) { m_operationMode = mode; }
    int operationMode() const { return m_operationMode; }

    // The look dispatch for an operation mode, without a redraw.
    void recolourForMode(int mode);
    void onGeneralModelChangeColor();
    void onAutoSupportChangeColor();
    void changeSupportTransparentValue();
    void changeSelectedAttribute(spSupportInstanceList list);
    void changeUnselecteAttribute(spSupportInstanceList list);
    void resetSelectedAttribute(const spSupportInstanceList& list);
    void resetSelectedAttribute(KivoModelInstance* instance);
    void resetSelectedAttribute(const KivoSupportListMap& lists);
    void resetAllSelectedAttribute();
    void resetAllSupportAttribute();

    const QSharedPointer<KivoStateSet>& editSelectedTransparentStateSet() const
    {
        return m_pEditSelectedTransparentStateSet;
    }
    const QSharedPointer<KivoStateSet>& editUnselectedTransparentStateSet() const
    {
        return m_pEditUnselectedTransparentStateSet;
    }
    const QSharedPointer<KivoStateSet>& editSelectedStateSet() const { return m_pEditSelectedStateSet; }
    const QSharedPointer<KivoStateSet>& editUnselectedStateSet() const { return m_pEditUnselectedStateSet; }
    const QSharedPointer<KivoStateSet>& editUnselectedOverrideStateSet() const
    {
        return m_pEditUnselectedOverrideStateSet;
    }
    const QSharedPointer<KivoStateSet>& generalSelectedStateSet() const { return m_pGeneralSelectedStateSet; }
    const QSharedPointer<KivoStateSet>& generalUnselectedStateSet() const { return m_pGeneralUnselectedStateSet; }
    const QSharedPointer<KivoStateSet>& sliceModeStateSet() const { return m_pSliceModeStateSet; }

private:
    // Refreshes the transparency uniform shared by the two transparent looks.
    void updateTransparentUniform();

    // Below this transparency the selected look goes to touch points only.
    float m_transparencyThreshold = 0.5f;
    QSharedPointer<KivoStateSet> m_pEditSelectedTransparentStateSet;
    QSharedPointer<KivoStateSet> m_pEditUnselectedTransparentStateSet;
    QSharedPointer<KivoStateSet> m_pEditSelectedStateSet;
    QSharedPointer<KivoStateSet> m_pEditUnselectedStateSet;
    QSharedPointer<KivoStateSet> m_pEditUnselectedOverrideStateSet;
    QSharedPointer<KivoStateSet> m_pGeneralSelectedStateSet;
    QSharedPointer<KivoStateSet> m_pGeneralUnselectedStateSet;
    QSharedPointer<KivoStateSet> m_pSliceModeStateSet;
    float m_transparency = 1.0f;
    float m_angleValue = 0.0f;
    int m_operationMode = 0;
};
