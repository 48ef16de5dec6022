#pragma once
#include "KivoSupportParam.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>
#include <QWeakPointer>

class KivoSupportInstance;

// The logical record of one piece of a support tree. Upward links (presSupports) and
// connections are strong, downward and node links weak, so no reference cycle forms.
class KivoSupportTreeData
{
public:
    // Fixed underlying type: a number no type has is a value the switches pass over, not
    // undefined behaviour.
    enum SupportDataType : int
    {
        SUPPORT_DATA_NONE = 0,
        SUPPORT_DATA_TOUCH_POINT = 1,
        SUPPORT_DATA_HEAD = 2,
        SUPPORT_DATA_JOINT = 3,
        SUPPORT_DATA_BODY = 4,
        SUPPORT_DATA_FOOT = 5,
        SUPPORT_DATA_MODEL_JOINT = 6,
        SUPPORT_DATA_MODEL_HEAD = 7,
        SUPPORT_DATA_MODEL_TOUCH_POINT = 8,
        SUPPORT_DATA_CONNECTION = 9,
        SUPPORT_DATA_LITTLE = 10,
        SUPPORT_DATA_BASE = 11
    };

    // The record below; null when none or gone.
    QSharedPointer<KivoSupportTreeData> nextSupport() const { return nextSupportLink.toStrongRef(); }
    // The node built from the record; null when none or gone.
    QSharedPointer<KivoSupportInstance> supportInstance() const { return supportInstanceLink.toStrongRef(); }

    QVector3D startPoint{0.0f, 0.0f, 0.0f};
    float startRadius = -1.0f;
    QVector3D endPoint{0.0f, 0.0f, 0.0f};
    float endRadius = -1.0f;
    QVector3D direction{0.0f, 0.0f, 0.0f};
    // For a base: its thickness.
    float length = -1.0f;
    bool merged = false;
    SupportDataType type = SUPPORT_DATA_NONE;
    KivoSupportParam::SupportShape shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    KivoSupportParam::BaseStyle baseStyle = KivoSupportParam::BASE_STYLE_POINT;
    QVector<QSharedPointer<KivoSupportTreeData>> presSupports;
    QWeakPointer<KivoSupportTreeData> nextSupportLink;
    QVector<QVector3D> basePoints;
    QWeakPointer<KivoSupportInstance> supportInstanceLink;
    QVector<QSharedPointer<KivoSupportTreeData>> connections;
    QVector<KivoSupportTreeData*> connectedSupports;
};
