#pragma once
// The wear-part rows of the printer settings popup: the used hours of the LED panel, LCD screen,
// air pump, water pump and resin pump tube against their rated life, and the re-time that tells
// the printer a part was replaced. Figures arrive as used minutes. Asking whether a part was
// replaced is the popup's. GUI thread only.
#include <QString>

class QLabel;
class QSlider;

class KivoWearPartHours
{
public:
    enum Part
    {
        LedPanel,
        LcdScreen,
        AirPump,
        WaterPump,
        ResinPumpTube,
    };

    struct Row
    {
        int sliderMaximum;
        const char* lifeText;
        int command;    // the page's sendUserCommand code
        int statistics; // the usage-statistics code
    };
    static Row row(Part part);

    // Whole hours (minutes / 60 rounded down) for the slider.
    static int sliderValue(int minutes) { return minutes / 60; }
    // The hours with one decimal: cut to the tenth below, except for the resin pump tube, which
    // rounds minutes / 60.
    static QString hoursText(Part part, int minutes);
    // "Uesed Time " + hours + the life text.
    static QString toolTip(Part part, int minutes);
    // Shows a figure on a row; a negative figure changes nothing. False when ignored.
    static bool show(Part part, int minutes, QLabel* name, QSlider* slider);
    // Sets the re-time icon and its tooltip on a row's icon label.
    static void setRetimeIcon(Part part, QLabel* icon);
};
