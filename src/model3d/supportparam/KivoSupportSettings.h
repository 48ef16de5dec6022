#pragma once
// The parameters automatic support generation reads: spacing, sizes, angle, lift, structure,
// shape, base style and the two switches. One value of it is in use at a time, owned below the
// pages by the work pipeline: the support panels keep their store (KivoSupportParam) and propose
// each edit to the pipeline, which takes it or refuses it with a reason; a generation run gets a
// copy with its request and reads nothing else, so an edit made while it runs is the next run's.
//
// Plain value; any thread may copy it. Lengths in millimetres, the angle in degrees.
#include "KivoSupportParam.h"

#include <QMetaType>
#include <QString>

struct KivoSupportSettings
{
    // The store's starting values.
    KivoSupportParam::SupportStructure structure = KivoSupportParam::SUPPORT_STRUCTURE_TREE;
    KivoSupportParam::SupportShape shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    KivoSupportParam::BaseStyle baseStyle = KivoSupportParam::BASE_STYLE_LINEAR;
    float touchHeadRate = 0.5f; // head radius at the touch point over the touch-point radius
    float pointSpace = 4.8f;    // spacing between support points
    float touchPointRadius = 0.3f;
    float headLength = 1.8f;
    float bodyRadius = 1.0f;
    float tiltAngle = 0.0f;
    float footHeight = 1.0f;     // base thickness and model lift
    bool hasConn = true;         // struts between neighbouring supports
    bool internalSupport = true; // supports may stand on the model

    // The values the support panel starts from when the user has set none (a tree of plus-shaped
    // supports 2 mm thick, 4.8 mm apart, on a full base 1 mm thick): what a one-click print fixes,
    // and what a bench or a test generates with to measure what the user gets.
    static KivoSupportSettings panelDefaults();
    // The generation parameters the store holds now; call it on the store's (the GUI) thread.
    static KivoSupportSettings of(const KivoSupportParam& store);
    // Writes these values into the store without telling its delegates; GUI thread.
    void applyTo(KivoSupportParam& store) const;

    // Empty when a generation can run with these values, else why not in the user's language
    // (the first offending value). The bounds are what the steps need to end and to build parts
    // of a size: a spacing of zero would never end the point grid, a zero radius makes no part.
    QString error() const;

    // How far past the outline of the model they stand under the feet and base that these values
    // build reach at most (mm), for feet standing under the model's outline: a foot's pad spans
    // one and a half of its diameter each way, a base's bands twice the body radius past the
    // feet, and a Triangular or Full base's rim half its thickness more.
    double reachPastOutline() const;

    bool operator==(const KivoSupportSettings& other) const;
    bool operator!=(const KivoSupportSettings& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(KivoSupportSettings)
