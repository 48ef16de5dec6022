/*
 * Creates the page's menu widgets and connects them to the page, which does the actual work in its
 * slots. build makes the menu row, the view selector and the hot-key table in one go and hands
 * them back for the page to keep. Buttons are registered by name, and the tool hot keys find
 * theirs through the page by such names when a key is pressed. The undo buttons follow the page's
 * undo stack. The context menu stands apart: it is static, built for one showing and gone when it
 * closes.
 */
#include "KivoLayoutMenuBuilder.h"

#include "KivoLayout.h"
#include "KivoLayoutButtons.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelManager.h"
#include "KivoWorldView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>

// The button table is held by reference and must outlive the builder. The connections and hot keys
// capture the page and its objects, not the builder, so the builder itself need not be kept once
// build has returned.
KivoLayoutMenuBuilder::KivoLayoutMenuBuilder(KivoLayout* page, KivoLayoutButtons& buttons)
    : m_page(page)
    , m_buttons(buttons)
{
}

// The page's undo stack, view and model registry must exist before this call, because their
// pointers are fetched here and kept in the connections and hot keys. A second call would make a
// second set of widgets.
KivoLayoutMenuBuilder::Menus KivoLayoutMenuBuilder::build()
{
    Menus menus;
    menus.menuRow = buildMenuRow();
    menus.viewSelector = buildViewSelector();
    menus.hotKeys = buildHotKeys();
    return menus;
}

QWidget* KivoLayoutMenuBuilder::buildMenuRow()
{
    auto* menuRow = new QWidget();
    menuRow->setObjectName(QStringLiteral("newmenuWidget"));
    auto* row = new QHBoxLayout(menuRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addSpacing(55);
    QPushButton* newButton =
        m_buttons.add(QStringLiteral("MenuNew"), KivoLayout::tr("New Project"), ":/image/toptool_new.png");
    QPushButton* save =
        m_buttons.add(QStringLiteral("MenuSave"), KivoLayout::tr("Save Project"), ":/image/toptool_save.png");
    QPushButton* saveAs =
        m_buttons.add(QStringLiteral("MenuSaveAs"), KivoLayout::tr("Save Project as"), ":/image/toptool_saveas.png");
    QPushButton* exportStl =
        m_buttons.add(QStringLiteral("ExportSTL"), KivoLayout::tr("Export STL"), ":/image/toptool_exportstl.png");
    QPushButton* settings =
        m_buttons.add(QStringLiteral("MenuSettings"), KivoLayout::tr("Settings"), ":/image/toptool_advanceSetting.png");
    QPushButton* list = m_buttons.add(QStringLiteral("ToolModelManageList"), KivoLayout::tr("Model List"),
                                      ":/image/tool_modelManagerList.png");
    list->setCheckable(true);
    QPushButton* undo = m_buttons.add(QStringLiteral("MenuUndo"), KivoLayout::tr("Undo"), ":/image/toptool_undo.png");
    QPushButton* redo = m_buttons.add(QStringLiteral("MenuRedo"), KivoLayout::tr("Redo"), ":/image/toptool_redo.png");
    // The row takes the buttons in this order, from left to right, and menuRow becomes their
    // parent.
    for (QPushButton* button : {newButton, save, saveAs, exportStl, settings, list, undo, redo})
        row->addWidget(button);
    row->addStretch(1);
    // The stack announces only changes, so the state that fits an empty stack has to be set here.
    for (QPushButton* button : {save, saveAs, exportStl, undo, redo})
        button->setEnabled(false);

    // A local copy of the pointer lets the lambdas capture the page itself; capturing the member
    // would capture the builder.
    KivoLayout* page = m_page;
    QUndoStack* stack = page->undoStack();
    QObject::connect(newButton, &QAbstractButton::clicked, page, [page] { page->sceneCreate(false); });
    QObject::connect(save, &QAbstractButton::clicked, page, &KivoLayout::sceneSave);
    QObject::connect(saveAs, &QAbstractButton::clicked, page, &KivoLayout::sceneSaveAs);
    QObject::connect(exportStl, &QAbstractButton::clicked, page, &KivoLayout::exportSTL);
    QObject::connect(settings, &QAbstractButton::clicked, page, &KivoLayout::showAdvancedSetting);
    QObject::connect(list, &QAbstractButton::clicked, page, &KivoLayout::onModelManagerButtonClicked);
    QObject::connect(undo, &QAbstractButton::clicked, page, &KivoLayout::on_undobtn_clicked);
    QObject::connect(redo, &QAbstractButton::clicked, page, &KivoLayout::on_redobtn_clicked);
    QObject::connect(stack, &QUndoStack::canUndoChanged, page, &KivoLayout::changeUndoStatus);
    QObject::connect(stack, &QUndoStack::canRedoChanged, page, &KivoLayout::changeRedoStatus);
    // A step pushed out by the limit, or a clear, moves the index; the buttons follow it too.
    QObject::connect(stack, &QUndoStack::indexChanged, page, [page, stack] {
        // indexChanged carries only the index, so both directions are asked from the stack. When a
        // canUndoChanged or canRedoChanged arrives for the same step, it sets the same value
        // again.
        page->changeUndoStatus(stack->canUndo());
        page->changeRedoStatus(stack->canRedo());
    });
    return menuRow;
}

// Its parent is the view, so it lies over the scene and is deleted with it. Its place within the
// view is not set here.
QWidget* KivoLayoutMenuBuilder::buildViewSelector()
{
    KivoLayout* page = m_page;
    auto* selector = new QWidget(page->worldView());
    selector->setObjectName(QStringLiteral("ViewerSelector"));
    selector->setFixedSize(64, 64);
    struct ViewButton
    {
        const char* name;
        QPoint place;
        void (KivoLayout::*turn)();
    };
    // Places are on a 22 pixel grid, a 20 pixel button and a gap of 2: the third column ends at 44
    // + 20 = 64, the selector's width. A new button needs a free cell of the 3 x 3 grid; the four
    // corners are empty.
    const ViewButton views[] = {{"LeftViewBtn", {0, 22}, &KivoLayout::onClickedLeftView},
                                {"RightViewBtn", {44, 22}, &KivoLayout::onClickedRightView},
                                {"TopViewBtn", {22, 0}, &KivoLayout::onClickedTopView},
                                {"HomeViewBtn", {22, 22}, &KivoLayout::onClickedHome},
                                {"FrontViewBtn", {22, 44}, &KivoLayout::onClickedFrontView}};
    for (const ViewButton& entry : views) {
        auto* button = new QPushButton(selector);
        button->setObjectName(QLatin1String(entry.name));
        button->setFixedSize(20, 20);
        button->move(entry.place);
        m_buttons.insert(button);
        QObject::connect(button, &QAbstractButton::clicked, page, entry.turn);
    }
    return selector;
}

// Fills the table of actions. Each action looks at the state of the page, its buttons or the
// registry when the key is pressed, so the table stays valid while tools are switched on and off.
KivoLayoutMenuBuilder::HotKeys KivoLayoutMenuBuilder::buildHotKeys() const
{
    KivoLayout* page = m_page;
    KivoModelInstanceManager* registry = page->getModelInstanceManager();
    // Makes an action that presses a tool button as the mouse would, so that the button's own
    // connections run. The button is looked up at each press: one that is missing or disabled
    // makes the key do nothing. The name is kept as a bare pointer and must outlive the table, as
    // the string literals below do.
    const auto clickIfEnabled = [page](const char* name) {
        return [page, name] {
            QAbstractButton* button = page->button(QLatin1String(name));
            if (button && button->isEnabled())
                button->click();
        };
    };
    // Modifier and key share one int because Qt keeps modifiers in the high bits: Ctrl is
    // 0x04000000 and A is 0x41, so Ctrl+A is stored as 0x04000041. Adding Shift, 0x02000000, gives
    // 0x06000041, a separate entry.
    const int ctrl = int(Qt::ControlModifier);
    HotKeys keys;
    keys.insert(ctrl | Qt::Key_A, [registry] { registry->selectAllInstances(); });
    // Taken, so that Ctrl+D does not fall through to a bare D.
    keys.insert(ctrl | Qt::Key_D, [] {});
    keys.insert(ctrl | Qt::Key_N, [page] { page->sceneCreate(false); });
    keys.insert(ctrl | Qt::Key_S, [page] { page->sceneSave(); });
    keys.insert(ctrl | Qt::Key_O, [page] { page->onOpenButtonClicked(); });
    keys.insert(ctrl | Qt::Key_Q, [page] { page->cancelAllStuff(); });
    // Redo and undo go to the page's slots without passing through the menu buttons; at the end of
    // the stack they do nothing.
    keys.insert(ctrl | Qt::Key_Y, [page] { page->on_redobtn_clicked(); });
    keys.insert(ctrl | Qt::Key_Z, [page] { page->on_undobtn_clicked(); });
    keys.insert(ctrl | int(Qt::ShiftModifier) | Qt::Key_A, [registry] { registry->deselectAllInstances(); });
    // These are bare keys. Ctrl+G has no entry of its own and so also presses ToolSupport, while
    // Ctrl+S finds the save entry above and never reaches ToolSize.
    keys.insert(Qt::Key_G, clickIfEnabled("ToolSupport"));
    keys.insert(Qt::Key_L, clickIfEnabled("ToolSlice"));
    keys.insert(Qt::Key_M, clickIfEnabled("ToolMove"));
    keys.insert(Qt::Key_R, clickIfEnabled("ToolRot"));
    keys.insert(Qt::Key_S, clickIfEnabled("ToolSize"));
    keys.insert(Qt::Key_P, [page] { emit page->printerSearchAsked(); });
    keys.insert(Qt::Key_U, [page] {
        // The same rule that enables the Upload button decides whether the key acts.
        if (page->button(QStringLiteral("ToolUpload"))->isEnabled())
            page->onUploadButtonClicked();
    });
    keys.insert(Qt::Key_Delete, [page, registry] {
        // Support editing keeps Delete for the supports; slicing and the font mode delete nothing.
        const int mode = page->operationMode();
        // Modes 6 to 9 are left out, both ends included: 5 and 10 still delete the selection.
        if (mode < 6 || mode > 9)
            registry->removeSelectedInstanceEntryList();
    });
    return keys;
}

// The page serves only as parent of the actions; the work is done by the list. The selection is
// not checked here, so a caller that wants no menu without one has to check before calling.
void KivoLayoutMenuBuilder::runContextMenu(KivoLayout* page, KivoModelManager* list, const QPoint& globalPosition)
{
    QMenu menu;
    menu.setGeometry(globalPosition.x(), globalPosition.y(), 50, 20);
    // The actions belong to the page; the menu is built anew on every click.
    auto* duplicate = new QAction(KivoLayout::tr("Duplicate"), page);
    auto* remove = new QAction(KivoLayout::tr("Delete"), page);
    auto* mirrorX = new QAction(KivoLayout::tr("Mirror X"), page);
    auto* mirrorY = new QAction(KivoLayout::tr("Mirror Y"), page);
    auto* mirrorZ = new QAction(KivoLayout::tr("Mirror Z"), page);
    auto* platform = new QAction(KivoLayout::tr("To Platform"), page);
    auto* centered = new QAction(KivoLayout::tr("Centered"), page);
    const QList<QAction*> all{duplicate, remove, mirrorX, mirrorY, mirrorZ, platform, centered};
    for (QAction* action : all)
        action->setIconVisibleInMenu(false);
    // Only actions named here are shown, in this order; the list above holds every action made,
    // for the clean-up at the end.
    for (QAction* action : {platform, centered, duplicate, mirrorX, remove})
        menu.addAction(action);
    QObject::connect(duplicate, &QAction::triggered, list, &KivoModelManager::procInstancesCopy);
    QObject::connect(remove, &QAction::triggered, list, &KivoModelManager::procInstancesDelete);
    QObject::connect(mirrorX, &QAction::triggered, list, &KivoModelManager::procInstancesMirror_x);
    QObject::connect(mirrorY, &QAction::triggered, list, &KivoModelManager::procInstancesMirror_y);
    QObject::connect(mirrorZ, &QAction::triggered, list, &KivoModelManager::procInstancesMirror_z);
    QObject::connect(platform, &QAction::triggered, list, &KivoModelManager::procInstancesToPlatform);
    QObject::connect(centered, &QAction::triggered, list, &KivoModelManager::procInstancesCentered);
    // Returns once the menu has closed, after the chosen action's slot has run. Deleting the
    // actions any earlier would leave the menu without entries, and not deleting them would let
    // the page collect seven more at each call.
    menu.exec(globalPosition);
    qDeleteAll(all);
}
