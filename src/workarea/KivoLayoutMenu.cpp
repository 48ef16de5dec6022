// The work area page's menu row, view selector, page layout with its resize rules, the undo
// buttons and the context menu of the selected models.
#include "KivoColorSlider.h"
#include "KivoLayout.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelManager.h"
#include "KivoProgressBar.h"
#include "KivoSupportUIContainer.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorldView.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QUndoStack>
#include <QVBoxLayout>

// Besides making the button, this files it in m_buttons under its name; resizeEvent and the undo
// slots later find their buttons by that same string, so a renamed button must be renamed there
// too. Adding a second button under a used name would replace the earlier entry.
QPushButton* KivoLayout::addButton(const QString& name, const QString& toolTip, const QString& sprite)
{
    // Created without a parent: the layouts adopt them; the style sheet draws them by name.
    auto* button = new QPushButton();
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setProperty("sprite", sprite);
    m_buttons.insert(name, button);
    return button;
}

// The undo stack and the world view must exist by now, since the undo buttons connect to the one
// and the view selector becomes a child of the other. InitLayout has to come later because it
// places the row made here.
void KivoLayout::InitMenu()
{
    m_menuRow = new QWidget();
    m_menuRow->setObjectName(QStringLiteral("newmenuWidget"));
    auto* row = new QHBoxLayout(m_menuRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addSpacing(55);
    QPushButton* newButton = addButton(QStringLiteral("MenuNew"), tr("New Project"), ":/image/toptool_new.png");
    QPushButton* save = addButton(QStringLiteral("MenuSave"), tr("Save Project"), ":/image/toptool_save.png");
    QPushButton* saveAs = addButton(QStringLiteral("MenuSaveAs"), tr("Save Project as"), ":/image/toptool_saveas.png");
    QPushButton* exportStl = addButton(QStringLiteral("ExportSTL"), tr("Export STL"), ":/image/toptool_exportstl.png");
    QPushButton* settings =
        addButton(QStringLiteral("MenuSettings"), tr("Settings"), ":/image/toptool_advanceSetting.png");
    QPushButton* list =
        addButton(QStringLiteral("ToolModelManageList"), tr("Model List"), ":/image/tool_modelManagerList.png");
    list->setCheckable(true);
    QPushButton* undo = addButton(QStringLiteral("MenuUndo"), tr("Undo"), ":/image/toptool_undo.png");
    QPushButton* redo = addButton(QStringLiteral("MenuRedo"), tr("Redo"), ":/image/toptool_redo.png");
    // The order of this list is the order on screen. Adding a button to the row also gives it its
    // parent, m_menuRow, which from then on deletes it.
    for (QPushButton* button : {newButton, save, saveAs, exportStl, settings, list, undo, redo})
        row->addWidget(button);
    row->addStretch(1);
    // Undo and Redo are switched off by hand because the stack signals only changes: an empty
    // stack that stays empty would send nothing.
    for (QPushButton* button : {save, saveAs, exportStl, undo, redo})
        button->setEnabled(false);

    // The lambda fixes the argument to false; with a direct connection the checked state that
    // clicked carries would be passed instead.
    connect(newButton, &QAbstractButton::clicked, this, [this] { sceneCreate(false); });
    connect(save, &QAbstractButton::clicked, this, &KivoLayout::sceneSave);
    connect(saveAs, &QAbstractButton::clicked, this, &KivoLayout::sceneSaveAs);
    connect(exportStl, &QAbstractButton::clicked, this, &KivoLayout::exportSTL);
    connect(settings, &QAbstractButton::clicked, this, &KivoLayout::showAdvancedSetting);
    connect(list, &QAbstractButton::clicked, this, &KivoLayout::onModelManagerButtonClicked);
    connect(undo, &QAbstractButton::clicked, this, &KivoLayout::on_undobtn_clicked);
    connect(redo, &QAbstractButton::clicked, this, &KivoLayout::on_redobtn_clicked);
    connect(m_undoStack, &QUndoStack::canUndoChanged, this, &KivoLayout::changeUndoStatus);
    connect(m_undoStack, &QUndoStack::canRedoChanged, this, &KivoLayout::changeRedoStatus);

    // As a child of the view it floats over the scene, and resizeEvent moves it in the view's own
    // coordinates.
    m_viewSelector = new QWidget(m_worldView);
    m_viewSelector->setObjectName(QStringLiteral("ViewerSelector"));
    m_viewSelector->setFixedSize(64, 64);
    struct ViewButton
    {
        const char* name;
        QPoint place;
        void (KivoLayout::*slot)();
    };
    // The buttons form a cross on a 22 pixel grid, 20 for a button and 2 for the gap, so the last
    // ends at 44 + 20 = 64, the selector's fixed size. The member pointer in each row lets one
    // loop connect them all.
    const ViewButton views[] = {{"LeftViewBtn", {0, 22}, &KivoLayout::onClickedLeftView},
                                {"RightViewBtn", {44, 22}, &KivoLayout::onClickedRightView},
                                {"TopViewBtn", {22, 0}, &KivoLayout::onClickedTopView},
                                {"HomeViewBtn", {22, 22}, &KivoLayout::onClickedHome},
                                {"FrontViewBtn", {22, 44}, &KivoLayout::onClickedFrontView}};
    for (const ViewButton& view : views) {
        auto* button = new QPushButton(m_viewSelector);
        button->setObjectName(QLatin1String(view.name));
        button->setFixedSize(20, 20);
        button->move(view.place);
        m_buttons.insert(button->objectName(), button);
        connect(button, &QAbstractButton::clicked, this, view.slot);
    }
    // The progress bar may still be null at this point; by InitLayout it has to exist.
    if (probar_wid)
        probar_wid->setinfo(tr("Ready"), 100);
}

// Nests the view above the progress bar, the tool strip to the left of both and the menu row on
// top. Installing the layout on the page also makes the pieces its children; resizeEvent then sets
// sizes and places with numbers of its own.
void KivoLayout::InitLayout()
{
    probar_wid->setFixedHeight(40);
    m_menuRow->setFixedHeight(40);
    m_toolFrame->setFixedWidth(60);
    m_colorSlider->hide();

    auto* viewColumn = new QVBoxLayout();
    viewColumn->setContentsMargins(0, 0, 0, 0);
    viewColumn->setSpacing(0);
    viewColumn->addWidget(m_worldView);
    viewColumn->addWidget(probar_wid);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_toolFrame);
    body->addLayout(viewColumn);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_menuRow);
    page->addLayout(body);
    // The resize rules give the view ten pixels more than the page has (W - 50 right of a strip of
    // 60); without this the fixed sizes would make the page, and its window, grow on every resize.
    page->setSizeConstraint(QLayout::SetNoConstraint);
    // An explicit minimum takes precedence over the size hint of the contents, so a surrounding
    // layout can make the page smaller than they would ask for.
    setMinimumSize(1, 1);
}

// Places the pieces by hand. For a page of 1000 x 700 the view becomes 950 x 630 at (60, 40) and
// the progress bar sits at y 660, over the view's last ten rows. The selector goes to x 867 in the
// view, and the slider gets int(630 * 0.65) = 409 pixels of height at (895, 110), centred
// vertically.
void KivoLayout::resizeEvent(QResizeEvent* event)
{
    const int width = event->size().width();
    const int height = event->size().height();
    m_menuRow->setFixedHeight(40);
    m_toolFrame->setFixedWidth(60);
    const int w = width - 50;
    const int h = height - 70;
    m_worldView->setFixedSize(w, h);
    m_worldView->move(60, 40);
    probar_wid->setFixedHeight(40);
    probar_wid->move(60, height - 40);
    m_viewSelector->move(w - 83, 13);
    const int sliderHeight = int(h * 0.65);
    m_colorSlider->setFixedHeight(sliderHeight);
    m_colorSlider->move(w - 55, (h - sliderHeight) / 2);
    m_modelManager->setFixedHeight(sliderHeight);
    QAbstractButton* listButton = m_buttons.value(QStringLiteral("ToolModelManageList"));
    // The list is placed in screen coordinates, 180 right of and 40 below its menu button, so that
    // button must be registered before the first resize.
    m_modelManager->move(listButton->mapToGlobal(QPoint(0, 0)) + QPoint(180, 40));
    QWidget::resizeEvent(event);
}

void KivoLayout::moveEvent(QMoveEvent* event)
{
    // The floating model list stays where it is until the next resize.
    QWidget::moveEvent(event);
}

void KivoLayout::onClickedLeftView()
{
    m_worldView->LeftView();
}

void KivoLayout::onClickedRightView()
{
    m_worldView->RightView();
}

void KivoLayout::onClickedFrontView()
{
    m_worldView->FrontView();
}

void KivoLayout::onClickedTopView()
{
    m_worldView->TopView();
}

// The selector's middle button leads here, and the camera call it makes is BottomView.
void KivoLayout::onClickedHome()
{
    m_worldView->BottomView();
}

// On a stack with nothing left to undo this does nothing, so it can be called without asking the
// button first.
void KivoLayout::on_undobtn_clicked()
{
    m_undoStack->undo();
}

void KivoLayout::on_redobtn_clicked()
{
    m_undoStack->redo();
}

void KivoLayout::changeUndoStatus(bool enabled)
{
    m_buttons.value(QStringLiteral("MenuUndo"))->setEnabled(enabled);
}

void KivoLayout::changeRedoStatus(bool enabled)
{
    m_buttons.value(QStringLiteral("MenuRedo"))->setEnabled(enabled);
}

// Switches only the buttons and leaves the stack untouched; enableUndoRedoBtn is the counterpart.
void KivoLayout::disableUndoRedoBtn()
{
    changeUndoStatus(false);
    changeRedoStatus(false);
}

// Reads the stack again instead of switching both on, so a button whose direction has no step
// stays off and changes made in the meantime are taken into account.
void KivoLayout::enableUndoRedoBtn()
{
    changeRedoStatus(m_undoStack->canRedo());
    changeUndoStatus(m_undoStack->canUndo());
}

void KivoLayout::on_Rightbtn_clicked(QPoint globalPosition)
{
    if (getModelInstanceManager()->getSelectedInstance().isEmpty())
        return;
    QMenu menu;
    menu.setGeometry(globalPosition.x(), globalPosition.y(), 50, 20);
    // The actions belong to the page; the menu is built anew on every click.
    auto* duplicate = new QAction(tr("Duplicate"), this);
    auto* remove = new QAction(tr("Delete"), this);
    auto* mirrorX = new QAction(tr("Mirror X"), this);
    auto* mirrorY = new QAction(tr("Mirror Y"), this);
    auto* mirrorZ = new QAction(tr("Mirror Z"), this);
    auto* platform = new QAction(tr("To Platform"), this);
    auto* centered = new QAction(tr("Centered"), this);
    const QList<QAction*> all{duplicate, remove, mirrorX, mirrorY, mirrorZ, platform, centered};
    for (QAction* action : all)
        action->setIconVisibleInMenu(false);
    // This list sets what the menu shows and in which order; an action missing from it does not
    // appear.
    for (QAction* action : {platform, centered, duplicate, mirrorX, remove})
        menu.addAction(action);
    connect(duplicate, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesCopy);
    connect(remove, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesDelete);
    connect(mirrorX, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesMirror_x);
    connect(mirrorY, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesMirror_y);
    connect(mirrorZ, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesMirror_z);
    connect(platform, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesToPlatform);
    connect(centered, &QAction::triggered, m_modelManager, &KivoModelManager::procInstancesCentered);
    // Blocks until the menu closes. The chosen action's slot runs inside this call, so the actions
    // can be deleted right after it; as children of the page they would otherwise pile up with
    // every click.
    menu.exec(globalPosition);
    qDeleteAll(all);
}

// Stacks the two thickness panels beside the slider so that their common edge follows the handle.
// The height is the handle's y within the slider; it is kept so that the placement can be repeated
// when only the panels change size.
void KivoLayout::onHandlePositionChanged(int height)
{
    m_handleHeight = height;
    const int y = m_colorSlider->mapTo(m_worldView, QPoint(0, height)).y();
    const int hu = m_upperThicknessWidget->height();
    const int hl = m_lowerThicknessWidget->height();
    const int wu = m_upperThicknessWidget->width();
    const int viewWidth = m_worldView->width();
    const int viewHeight = m_worldView->height();
    int top = 0;
    // Near the bottom the pair stops 10 pixels above the view's edge. With a view of 630 and
    // panels of 100 each, a handle at 550 gives 630 < 660 and top = 420, so the lower panel ends
    // at 620. At 520 both branches give 420, so the pair does not jump.
    if (viewHeight < y + 10 + hl) {
        top = viewHeight - 10 - hu - hl;
    } else {
        // The upper panel ends and the lower one begins at the handle: y 300 gives top 200. At y
        // 60 the result would be -40, and the pair is held at -5 instead.
        top = y - hu;
        if (top < 0)
            top = -5;
    }
    // 57 from the right edge leaves 2 pixels to the slider, which resizeEvent puts at 55. Both
    // panels use the upper one's width, so their left edges line up.
    m_upperThicknessWidget->move(viewWidth - 57 - wu, top);
    m_lowerThicknessWidget->move(viewWidth - 57 - wu, top + hu);
}

// The handle has not moved, but the placement depends on the panels' current sizes, so it is
// worked out again from the last height.
void KivoLayout::onExtBtnClicked()
{
    onHandlePositionChanged(m_handleHeight);
}

void KivoLayout::onThicknessWidgetSizeChanged()
{
    onHandlePositionChanged(m_handleHeight);
}
