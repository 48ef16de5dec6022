#pragma once
#include "KivoBoundingBoxf.h"
#include "KivoNodeVistor.h"

// The box around every placed model below the visited node, each taken in its parent's
// coordinates; models with an empty bound add nothing. Does not go below the models.
class KivoComputeInstanceBoundVistor : public KivoNodeVistor
{
public:
    KivoComputeInstanceBoundVistor();

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& instance) override;
    // Makes the box empty again.
    void reset() override;

    KivoBoundingBoxf getBoundingBox() const { return m_boundingBox; }

private:
    KivoBoundingBoxf m_boundingBox;
};
