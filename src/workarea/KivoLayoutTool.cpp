// The work area page's tool strip, operation modes and side panels, the Upload flow, the hot keys
// and the model list's operations.
#include "KivoButtonGroup.h"
#include "KivoColorSlider.h"
#include "KivoLayout.h"
#include "KivoLayoutPrompts.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoModelManager.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoRotation.h"
#include "KivoSizeSetWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceSettingManager.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoWorldView.h"
#include "MoveCommand.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The buttons support editing switches off and its end switches on again.
const QStringList kSupportEditButtons{
    QStringLiteral("ToolOpen"),     QStringLiteral("ToolMove"),     QStringLiteral("ToolRot"),
    QStringLiteral("ToolSize"),     QStringLiteral("ToolSupport"),  QStringLiteral("ToolSlice"),
    QStringLiteral("ToolOnePrint"), QStringLiteral("MenuSave"),     QStringLiteral("MenuSaveAs"),
    QStringLiteral("MenuNew"),      QStringLiteral("ExportSTL"),    QStringLiteral("MenuRedo"),
    QStringLiteral("MenuUndo"),     QStringLiteral("MenuSettings"), QStringLiteral("ToolModelManageList")};

} // namespace

// Builds the strip from a table, top to bottom, then wires it to the page. The id of a grouped
// button is also the operation mode it switches on, since onToolBtnToggled passes it on unchanged.
void KivoLayout::InitToolBar()
{
    m_toolFrame = new QFrame();
    m_toolFrame->setObjectName(QStringLiteral("leftFrame"));
    auto* strip = new QVBoxLayout(m_toolFrame);
    strip->setAlignment(Qt::AlignTop);
    strip->setContentsMargins(0, 0, 0, 0);
    m_toolGroup = new KivoButtonGroup(this);
    struct Tool
    {
        const char* name;
        // 0 marks a plain button that stays out of the group. Mode 6 has no row: it is handled in
        // onChangeOperationMode but no button of the strip leads to it.
        int id;
        QString tip;
        const char* sprite;
    };
    const Tool tools[] = {{"ToolOpen", 0, tr("Open"), ":/image/lefttool_open.png"},
                          {"ToolOnePrint", 1, tr("One Click Print"), ":/image/lefttool_print.png"},
                          {"ToolMove", 2, tr("Position"), ":/image/lefttool_move.png"},
                          {"ToolRot", 3, tr("Rotation"), ":/image/lefttool_rot.png"},
                          {"ToolSize", 4, tr("Size"), ":/image/lefttool_size.png"},
                          {"ToolSupport", 5, tr("Supports"), ":/image/lefttool_support.png"},
                          {"ToolSlice", 7, tr("Slice"), ":/image/lefttool_slice.png"}};
    for (const Tool& tool : tools) {
        QPushButton* button = addButton(QLatin1String(tool.name), tool.tip, QLatin1String(tool.sprite));
        strip->addWidget(button);
        // Open is an action and not a mode, so it stays uncheckable and enabled from the start.
        if (tool.id == 0)
            continue;
        button->setCheckable(true);
        // The mode buttons start disabled, and the hot keys respect that through clickIfEnabled.
        button->setEnabled(false);
        m_toolGroup->addButton(button, tool.id);
    }
    // The stretch takes up the free height and so keeps Upload at the bottom, apart from the mode
    // buttons.
    strip->addStretch(1);
    QPushButton* upload = addButton(QStringLiteral("ToolUpload"), tr("Upload"), ":/image/lefttool_upload.png");
    strip->addWidget(upload);
    // The font tool has no function here: it is grouped and enabled like the others, never shown.
    QPushButton* font = addButton(QStringLiteral("ToolFont"), tr("Font"), ":/image/lefttool_text.png");
    // The button is not in the layout, which would otherwise have given it a parent. The frame has
    // to be set as its owner by hand.
    font->setParent(m_toolFrame);
    // Needed as an explicit hide: a child that was never hidden appears together with its parent,
    // here on top of the first button.
    font->hide();
    font->setCheckable(true);
    font->setEnabled(false);
    m_toolGroup->addButton(font, 8);

    connect(m_buttons.value(QStringLiteral("ToolOpen")), &QAbstractButton::clicked, this,
            &KivoLayout::onOpenButtonClicked);
    connect(upload, &QAbstractButton::clicked, this, &KivoLayout::onUploadButtonClicked);
    connect(m_toolGroup, &KivoButtonGroup::buttonToggled, this, &KivoLayout::onToolBtnToggled);
}

// Creates the side panels and links each to the model registry in both directions: the panel gets
// the registry to work on, and the registry gets the panel as a delegate to notify. The one click
// print panel and the model list are linked differently, by signals and by setModelManagerWid.
void KivoLayout::InitFrame()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    // Done first, so the registry already knows the supports when the panels are attached to it.
    instances->setSupportManager(getSupportManager());

    m_positionWin = new KivoPositionWin(m_worldView);
    m_positionWin->setModel(instances);
    instances->registerUIDelegate(m_positionWin);
    connect(m_positionWin, &KivoPositionWin::autoArrange, this, &KivoLayout::startAutoArrange);

    m_rotationWin = new KivoRotation(m_worldView);
    m_rotationWin->setModel(instances);
    instances->registerUIDelegate(m_rotationWin);
    // The rotation panel both asks for modes and is told of them. Its onOperationModeChanged runs
    // inside onChangeOperationMode, so asking for a mode there every time would recurse without
    // end.
    connect(m_rotationWin, &KivoRotation::changeOperationMode, this, &KivoLayout::onChangeOperationMode);
    connect(this, &KivoLayout::operationModeChanged, m_rotationWin, &KivoRotation::onOperationModeChanged);

    m_sizeWin = new KivoSizeSetWin(m_worldView);
    m_sizeWin->setModel(instances);
    instances->registerUIDelegate(m_sizeWin);

    m_onePrintPanel =
        new KivoOneClickPrintWidget(m_worldView, KivoSliceSettingManager::getInstance()->getSliceConfigModel());
    connect(m_onePrintPanel, &KivoOneClickPrintWidget::OkBtnClicked, this, &KivoLayout::oneClickPrintStart);

    m_supportPanel = new KivoSupportUIContainer(m_worldView);
    m_supportPanel->setModelInstanceObserver(instances);
    m_supportPanel->setSupportInstanceObserver(getSupportManager());
    // The support panel is a delegate of both managers, because it depends on the models as well
    // as on their supports.
    instances->registerUIDelegate(m_supportPanel);
    getSupportManager()->addUIDelegate(m_supportPanel);
    connect(m_supportPanel, &KivoSupportUIContainer::sig_startGenerateSupport, this, &KivoLayout::onContextConstructed);
    connect(m_supportPanel, &KivoSupportUIContainer::changeOperationMode, this, &KivoLayout::onChangeOperationMode);

    m_modelManager = new KivoModelManager(m_worldView);
    connect(m_modelManager, &KivoModelManager::opereteModelInstances, this, &KivoLayout::procOpereteModelInstances);
    connect(m_modelManager, &KivoModelManager::selectOrNotSelectModelItem, this,
            &KivoLayout::procSelectOrNotSelectInstance);
    // Closes the list by way of its button so that the button's checked state stays in step.
    // Hiding the list directly would leave the button checked, and the next onChangeOperationMode
    // would show the list again.
    connect(m_modelManager, &KivoModelManager::closeButtonPushdown, this,
            [this] { m_buttons.value(QStringLiteral("ToolModelManageList"))->click(); });
    connect(this, &KivoLayout::SysCloseButtonPushdown, m_modelManager, &KivoModelManager::procSysCloseButtonPushdown);
    connect(this, &KivoLayout::SysMinButtonPushdown, m_modelManager, &KivoModelManager::procSysMinButtonPushdown);
    connect(this, &KivoLayout::SysMaxButtonPushdown, m_modelManager, &KivoModelManager::procSysMaxButtonPushdown);
    connect(this, &KivoLayout::SysNormal, m_modelManager, &KivoModelManager::procSysNormal);
    m_modelManager->hide();
    instances->setModelManagerWid(m_modelManager);
    InitUploadWindow();
}

// Switching a tool off means mode 0. When the user goes from Position to Size, the group has to
// report the off toggle first: 0 hides the panels, then 4 shows the size panel. The other way
// round the page would end in mode 0 with nothing shown.
void KivoLayout::onToolBtnToggled(int id, bool checked)
{
    onChangeOperationMode(checked ? id : 0);
}

// Puts a panel at the left edge of the view, level with its button, and in front of its siblings.
// A button at y 120 with extraY 20 gives a panel at y 140. The name must belong to a registered
// button, as the result is used without a null check.
void KivoLayout::placePanel(QWidget* panel, const QString& buttonName, int extraY)
{
    // The view starts where the strip's buttons start, so a button's y in the strip is the
    // panel's y in the view.
    panel->move(0, m_buttons.value(buttonName)->y() + extraY);
    panel->raise();
    panel->show();
}

// Stores the mode, brings up its panel and announces it. Only mode 0 hides the tool panels; the
// other cases just add their own, so a change between tools relies on passing through 0.
void KivoLayout::onChangeOperationMode(int mode)
{
    m_operationMode = mode;
    QAbstractButton* listButton = m_buttons.value(QStringLiteral("ToolModelManageList"));
    // Undoes what mode 7 did to the list button. In mode 7 itself the case below disables it again
    // and hides the list, even if it was shown just here.
    listButton->setEnabled(true);
    if (listButton->isChecked()) {
        m_modelManager->raise();
        m_modelManager->show();
    }
    switch (mode) {
    case 0:
        updateUIForDefaultMode();
        break;
    case 1:
        placePanel(m_onePrintPanel, QStringLiteral("ToolOnePrint"), 20);
        break;
    case 2:
        placePanel(m_positionWin, QStringLiteral("ToolMove"));
        break;
    case 3:
    // Mode 10 shares the rotation panel with mode 3. The two differ only in the number that is
    // stored and emitted.
    case 10:
        placePanel(m_rotationWin, QStringLiteral("ToolRot"));
        break;
    case 4:
        placePanel(m_sizeWin, QStringLiteral("ToolSize"));
        break;
    case 5:
        placePanel(m_supportPanel, QStringLiteral("ToolSupport"));
        // Ends support editing: this is the one case that switches the buttons back on after mode
        // 6, so mode 6 has to be left by way of 5.
        setButtonsEnabled(kSupportEditButtons, true);
        break;
    case 6:
        placePanel(m_supportPanel, QStringLiteral("ToolSupport"));
        // The strip's own mode buttons are in this list too, so during support editing neither a
        // click nor a hot key can start another tool.
        setButtonsEnabled(kSupportEditButtons, false);
        break;
    case 7:
        // The list cannot be opened while slicing. Its button keeps its checked state, so the list
        // returns by itself on the next change to another mode.
        listButton->setEnabled(false);
        m_modelManager->hide();
        placePanel(m_slicePanel, QStringLiteral("ToolSlice"));
        m_colorSlider->show();
        break;
    // A mode without a case, such as the font tool's 8, places no panel but is still stored and
    // emitted.
    default:
        break;
    }
    // Comes last, so the slots find m_operationMode set and the panels already in place.
    emit operationModeChanged(mode);
}

// Leaves out the model list on purpose of its button, whose checked state alone decides whether
// the list stays open. The list type is spelled out because pointers to different classes give no
// common type to deduce.
void KivoLayout::updateUIForDefaultMode()
{
    for (QWidget* panel : std::initializer_list<QWidget*>{m_positionWin, m_rotationWin, m_sizeWin, m_onePrintPanel,
                                                          m_supportPanel, m_slicePanel, m_colorSlider})
        panel->hide();
}

// Checks in order: an up-to-date slice, then an account, then the window. Without a slice the user
// is not asked to log in at all.
void KivoLayout::onUploadButtonClicked()
{
    if (m_slicePanel->isSliceDirty()) {
        m_prompts->warning(window(), mapToGlobal(pos()), tr("Warning"),
                           tr("Slice not found, please slice a model first."), tr("OK"));
        return;
    }
    // The login dialog runs only when nobody is logged in, and a login that does not succeed ends
    // the upload here.
    if (!m_prompts->isLoggedIn() && !m_prompts->runLogin(window()))
        return;
    m_prompts->showUploadWindow(m_upLoadWin, this);
}

void KivoLayout::showAdvancedSetting()
{
    m_prompts->advancedSettings(this);
}

// Visibility goes before the checked state: a visible list is hidden by any click. A hidden list
// opens only when the button has just been checked, and unchecking it then does nothing.
void KivoLayout::onModelManagerButtonClicked(bool checked)
{
    if (m_modelManager->isVisible()) {
        m_modelManager->hide();
    } else if (checked) {
        m_modelManager->raise();
        m_modelManager->show();
    }
}

// Hides the list for a while without touching its button, so the button remembers whether the user
// had it open. A call with false brings it back only in that case.
void KivoLayout::modelManagerListNeedSynch(bool need)
{
    if (need) {
        m_modelManager->hide();
    } else if (m_buttons.value(QStringLiteral("ToolModelManageList"))->isChecked()) {
        m_modelManager->raise();
        m_modelManager->show();
    }
}

// Tries the Ctrl shortcuts first, then Ctrl+Shift+A, then the single keys. It is also called
// directly by procOpereteModelInstances, and it only reads the event.
void KivoLayout::onHotKeyPressed(QKeyEvent* event)
{
    if (!isVisible())
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int key = event->key();
    KivoModelInstanceManager* registry = getModelInstanceManager();
    // Clicking the button instead of setting the mode keeps its checked state and the mode
    // together. An unknown name or a disabled button makes the key do nothing.
    const auto clickIfEnabled = [this](const char* name) {
        QAbstractButton* button = m_buttons.value(QLatin1String(name));
        if (button && button->isEnabled())
            button->click();
    };
    // The comparison is exact, so Ctrl+Shift+S does not save. Each handled key must return: if
    // Ctrl+S went on, it would also reach Key_S below and click the size tool.
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
            registry->selectAllInstances();
            return;
        case Qt::Key_D:
            return;
        case Qt::Key_N:
            sceneCreate(false);
            return;
        case Qt::Key_S:
            sceneSave();
            return;
        case Qt::Key_O:
            onOpenButtonClicked();
            return;
        case Qt::Key_Q:
            cancelAllStuff();
            return;
        case Qt::Key_Y:
            on_redobtn_clicked();
            return;
        case Qt::Key_Z:
            on_undobtn_clicked();
            return;
        default:
            break;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_A) {
        registry->deselectAllInstances();
        return;
    }
    switch (key) {
    case Qt::Key_G:
        clickIfEnabled("ToolSupport");
        break;
    case Qt::Key_L:
        clickIfEnabled("ToolSlice");
        break;
    case Qt::Key_M:
        clickIfEnabled("ToolMove");
        break;
    case Qt::Key_R:
        clickIfEnabled("ToolRot");
        break;
    case Qt::Key_S:
        clickIfEnabled("ToolSize");
        break;
    case Qt::Key_U:
        // The same rule that enables the Upload button decides whether the key acts.
        if (m_buttons.value(QStringLiteral("ToolUpload"))->isEnabled())
            onUploadButtonClicked();
        break;
    // In numbers, Delete acts in modes 0 to 5 and from 10 up, and is dropped in 6 to 9. Mode 10 is
    // a rotation mode, so models can be deleted there.
    case Qt::Key_Delete:
        // Support editing keeps Delete for the supports; slicing and the font mode delete nothing.
        if (m_operationMode < 6 || m_operationMode > 9)
            registry->removeSelectedInstanceEntryList();
        break;
    default:
        break;
    }
}

// Carries out a command of the model list. Hiding, showing and mirroring act on the instances
// passed in, while duplicate, delete, floor and the move to the centre take no list and leave the
// choice of models to the registry.
void KivoLayout::procOpereteModelInstances(QVector<KivoModelInstance*> instances, int operation)
{
    KivoModelInstanceManager* registry = getModelInstanceManager();
    switch (operation) {
    case 1:
        registry->hideInstances(instances);
        break;
    case 2:
        registry->duplicate();
        break;
    case 3: {
        // Deletes on the same conditions as the key would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), false, 1);
        // A direct call, so the event may live on the stack. The handler's own checks apply: on a
        // hidden page or in mode 6 nothing is deleted.
        onHotKeyPressed(&press);
        break;
    }
    case 4:
        // The codes 4, 5 and 6 become the arguments 1, 2 and 4, not 1, 2 and 3.
        registry->mirrorInstances(instances, 1);
        break;
    case 5:
        registry->mirrorInstances(instances, 2);
        break;
    case 6:
        registry->mirrorInstances(instances, 4);
        break;
    case 7:
        registry->floor();
        break;
    case 8: {
        // Unlike the move panel's Centered, the list puts the selection down to height 0.
        MoveCommand command;
        command.position = QVector3D(0, 0, 0);
        registry->updateMove(command);
        break;
    }
    // Any code without a case shows the instances, so a new command needs its own case above.
    default:
        registry->showInstances(instances);
        break;
    }
}

// 9 and 10 are command codes of the model list, not operation modes. Other codes are ignored.
void KivoLayout::procSelectOrNotSelectInstance(QVector<KivoModelInstance*> instances, int operation)
{
    if (operation == 9)
        getModelInstanceManager()->selectInstances(instances);
    else if (operation == 10)
        getModelInstanceManager()->deselectInstances(instances);
}
