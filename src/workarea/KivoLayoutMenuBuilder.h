#pragma once
// Builds the work area page's menus: the menu row above the view (New, Save, Save as, Export STL,
// Settings, Model List, Undo, Redo), the view selector in the view's corner, the hot-key table and
// the context menu of the selected models. Each piece is wired to the page's slots as it is made;
// the named buttons go into the page's KivoLayoutButtons.
#include <QHash>

#include <functional>

class KivoLayout;
class KivoLayoutButtons;
class KivoModelManager;
class QPoint;
class QWidget;

class KivoLayoutMenuBuilder
{
public:
    // Keyed by int(modifiers) | key. An entry of a bare key acts with any modifiers, unless the
    // pressed combination has an entry of its own.
    using HotKeys = QHash<int, std::function<void()>>;

    // What the page keeps.
    struct Menus
    {
        // Without a parent: the page's layout adopts it. Save, Save as, Export STL, Undo and Redo
        // start disabled.
        QWidget* menuRow = nullptr;
        // A child of the page's view; each button turns the camera through the page.
        QWidget* viewSelector = nullptr;
        // The page acts on them only while it is visible.
        HotKeys hotKeys;
    };

    KivoLayoutMenuBuilder(KivoLayout* page, KivoLayoutButtons& buttons);

    Menus build();

    // Runs the context menu modally at globalPosition; its entries act through the model list.
    static void runContextMenu(KivoLayout* page, KivoModelManager* list, const QPoint& globalPosition);

private:
    QWidget* buildMenuRow();
    QWidget* buildViewSelector();
    HotKeys buildHotKeys() const;

    KivoLayout* m_page = nullptr;
    KivoLayoutButtons& m_buttons;
};
