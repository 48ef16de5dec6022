#pragma once
// Stands in for the work pipeline, which owns the slice settings: every proposal of the slider
// is taken and shown back to it, as the page does with what the pipeline takes.
#include "KivoColorSlider.h"
#include "SliderInfo.h"

#include <QObject>

namespace SliceUiTest {

inline void takeEveryProposal(KivoColorSlider* slider)
{
    QObject::connect(slider, &KivoColorSlider::sliderInfoChanged, slider,
                     [slider](const SliderInfo& proposal) { slider->showSettings(proposal); });
}

} // namespace SliceUiTest
