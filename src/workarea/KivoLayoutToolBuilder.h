#pragma once
// Builds the work area page's tool strip and the widgets that open over its 3D view: the slice
// widgets (layer-range slider, slice panel, the two slice-parameter panels and the preferences
// dialog they share), the side panels (position, rotation, size, one-click print, supports), the
// floating model list and the publishing window. Each is wired to the page, the view, the model
// registry and its neighbours, and handed to the page's Widgets, as it is made. The page runs the
// steps in its order, since a later child of the view stacks above an earlier one.
#include <QPointer>

class KivoColorSlider;
class KivoLayout;
class KivoLayoutButtons;
class KivoModelManager;
class KivoOneClickPrintWidget;
class KivoPositionWin;
class KivoRotation;
class KivoSizeSetWin;
class KivoSliceModelWidget;
class KivoSlicePreferenceDialog;
class KivoSupportUIContainer;
class KivoThicknessConfigWidget;
class QFrame;
class QWidget;

class KivoLayoutToolBuilder
{
public:
    // The panels are children of the view, the strip and the dialog belong to the page. The
    // publishing window has no parent and is null when no window factory is installed
    // (KivoUploadWindowFactory).
    struct Widgets
    {
        QFrame* toolFrame = nullptr;
        KivoColorSlider* colorSlider = nullptr;
        KivoSliceModelWidget* slicePanel = nullptr;
        KivoSlicePreferenceDialog* preferenceDialog = nullptr;
        KivoThicknessConfigWidget* upperThicknessWidget = nullptr;
        KivoThicknessConfigWidget* lowerThicknessWidget = nullptr;
        KivoPositionWin* positionWin = nullptr;
        KivoRotation* rotationWin = nullptr;
        KivoSizeSetWin* sizeWin = nullptr;
        KivoOneClickPrintWidget* onePrintPanel = nullptr;
        KivoSupportUIContainer* supportPanel = nullptr;
        KivoModelManager* modelManager = nullptr;
        QPointer<QWidget> uploadWindow;
    };

    // Fills widgets, which the page keeps; the named buttons go into buttons.
    KivoLayoutToolBuilder(KivoLayout* page, KivoLayoutButtons& buttons, Widgets& widgets);

    // The slider, the slice panel, the preferences dialog and the two parameter panels.
    void buildSliceWidgets();
    // The side panels, the model list and the publishing window; after buildSliceWidgets.
    void buildSidePanels();
    // The strip of tool buttons, grouped so that at most one mode is checked.
    void buildToolStrip();

private:
    void buildUploadWindow();

    KivoLayout* m_page = nullptr;
    KivoLayoutButtons& m_buttons;
    Widgets& m_widgets;
};
