/*
 * Keeps the list rows in step with m_items, which maps an instance to its list item; the list then
 * leads from the item to its row widget. Calls from outside go from instance to row and mute or
 * bypass the reporting slots, while user input goes from row back to instance and ends in a
 * signal. A right press takes two steps: the row raises m_rightPressPending, then the list's
 * itemPressed opens the menu, whose commands read the selection again when chosen. The window
 * itself is frameless, so its title row doubles as the drag handle.
 */
#include "KivoModelManager.h"

#include "KivoAppCursor.h"
#include "KivoModelItemWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

void Ui_KivoModelManagerList::setupUi(QWidget* form)
{
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("KivoModelManagerList"));
    form->setWindowModality(Qt::WindowModal);
    form->resize(200, 300);
    form->setMinimumSize(180, 200);
    form->setMaximumSize(200, 400);
    // The sheet cascades to the children, which is why the list below sets its own white
    // background and black text.
    form->setStyleSheet(QStringLiteral("background-color: rgb(0, 163, 224);\ncolor:rgb(255,255,255);"));
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    listWidget = new QListWidget(form);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    listWidget->setStyleSheet(QStringLiteral("border-top:0px solid rgb(189,189,189);\n"
                                             "border-left:2px solid rgb(189,189,189);\n"
                                             "border-bottom:2px solid rgb(189,189,189);\n"
                                             "border-right:2px solid rgb(189,189,189);\n"
                                             "background-color: rgb(255, 255, 255);\n"
                                             "color: rgb(0, 0, 0);"));
    gridLayout->addWidget(listWidget, 1, 0, 1, 2);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // Only the left and right margins are fixed; top and bottom keep what the style gives.
    const QMargins defaults = horizontalLayout->contentsMargins();
    horizontalLayout->setContentsMargins(0, defaults.top(), 16, defaults.bottom());
    m_pLabelTitle = new QLabel(form);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(26);
    QFont titleFont;
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    titleFont.setWeight(75);
    m_pLabelTitle->setFont(titleFont);
    m_pLabelTitle->setStyleSheet(QString());
    m_pLabelTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(m_pLabelTitle);

    pushButton = new QPushButton(form);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setMaximumSize(16, 16);
    QFont closeFont;
    closeFont.setFamily(QString::fromUtf8("\u65b9\u6b63\u7b49\u7ebf"));
    closeFont.setPointSize(14);
    closeFont.setBold(true);
    pushButton->setFont(closeFont);
    pushButton->setAutoFillBackground(false);
    pushButton->setFlat(true);
    pushButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/image/msb_close.png);}\n"
                                             "QPushButton:hover{border-image: url(:/image/msb_close_hover.png);}\n"
                                             "QPushButton:pressed{border-image: url(:/image/msb_close.png);}"));
    horizontalLayout->addWidget(pushButton);
    gridLayout->addLayout(horizontalLayout, 0, 0, 1, 2);
    // Comes last because it writes to the title label and the close button, which must exist by
    // then.
    retranslateUi(form);
}

void Ui_KivoModelManagerList::retranslateUi(QWidget* form)
{
    // The leading space only pads the label; the window title is trimmed to "Model List".
    m_pLabelTitle->setText(QCoreApplication::translate("KivoModelManagerList", " Model List"));
    // The task bar and the window list name the pop-up by its own title, not by the form's
    // placeholder.
    form->setWindowTitle(m_pLabelTitle->text().trimmed());
    pushButton->setText(QString());
}

KivoModelManager::KivoModelManager(QWidget* parent)
    : QWidget(parent)
{
    m_ui.setupUi(this);
    // itemPressed fires on the press, not on the release, so the slot runs right after the row has
    // flagged a right press.
    connect(m_ui.listWidget, &QListWidget::itemPressed, this, &KivoModelManager::procItemClicked);
    connect(m_ui.listWidget, &QListWidget::itemSelectionChanged, this, &KivoModelManager::procSelectionChanged);
    m_ui.listWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Slots run in the order they were connected, so close() has been called before
    // closeButtonPushdown goes out.
    connect(m_ui.pushButton, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_ui.pushButton, &QAbstractButton::clicked, this, &KivoModelManager::closeButtonPushdown);
    // The title label's own rectangle, widened so the whole title row moves the window.
    m_dragArea = QRect(0, 0, 400, 30);
    m_ui.listWidget->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:8px;background:rgb(189,189,189);padding-top:5px;margin:0px,0px,0px,"
                       "0px;padding-bottom:5px;border-radius:4px;}QScrollBar::handle:vertical{width:8px;border-"
                       "radius:4px;min-height:20px;background-color:rgb(0, 163, 224);}"));
    // Replaces the 200 x 300 of setupUi with the smallest size its minimum allows.
    resize(180, 200);
    m_ui.listWidget->installEventFilter(this);
    m_ui.m_pLabelTitle->installEventFilter(this);
    m_ui.pushButton->installEventFilter(this);
    m_ui.listWidget->setMouseTracking(true);
    setMouseTracking(true);
    // Undoes the window modality set in setupUi, so the other windows stay usable while the list
    // is open.
    setWindowModality(Qt::NonModal);
    // Qt::Tool makes the widget a window of its own even with a parent, and without a frame it has
    // to supply its own close button and dragging.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    m_dragging = false;
    m_hiddenByMinimize = false;
}

KivoModelManager::~KivoModelManager() = default;

// Null both for an instance without a row and for an item without a row widget. value() is used
// because it does not insert an entry for an unknown key.
KivoModelItemWidget* KivoModelManager::rowWidget(KivoModelInstance* instance) const
{
    QListWidgetItem* item = m_items.value(instance);
    return item ? qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(item)) : nullptr;
}

// Reverse lookup by scanning the whole map, since it is keyed by instance; null when no entry
// holds the item.
KivoModelInstance* KivoModelManager::instanceOf(QListWidgetItem* item) const
{
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        if (it.value() == item)
            return it.key();
    return nullptr;
}

void KivoModelManager::addModelItem(QString text, KivoModelInstance* instance)
{
    auto* item = new QListWidgetItem();
    item->setSizeHint(QSize(120, 30));
    // The item must be in the list before setItemWidget can attach a row to it. The list owns both
    // from then on.
    m_ui.listWidget->addItem(item);
    auto* row = new KivoModelItemWidget();
    row->setItemContent(text, item);
    // Done before StateChanged is connected below, so the first tick is not sent out as a show
    // operation.
    row->setItemChecked(true);
    m_ui.listWidget->setItemWidget(item, row);
    connect(row, &KivoModelItemWidget::rightButtonPress, this, &KivoModelManager::procCheckBoxRightButtonPress);
    connect(row, &KivoModelItemWidget::StateChanged, this, &KivoModelManager::procStateChanged);
    m_items.insert(instance, item);
}

void KivoModelManager::deleteModelItem(QString, KivoModelInstance* instance)
{
    QListWidgetItem* item = m_items.value(instance);
    if (!item)
        return;
    // The registry removes the model; a selection report from here would select what is gone.
    const QSignalBlocker blocker(m_ui.listWidget);
    if (item->isSelected())
        item->setSelected(false);
    m_ui.listWidget->removeItemWidget(item);
    // takeItem hands ownership back to the caller, hence the delete. The map entry goes next, so
    // that no lookup returns the deleted item.
    delete m_ui.listWidget->takeItem(m_ui.listWidget->row(item));
    m_items.remove(instance);
}

void KivoModelManager::setSelectStateModelItem(KivoModelInstance* instance, bool selected)
{
    QListWidgetItem* item = m_items.value(instance);
    if (!item)
        return;
    // Cuts only this object's slot, which would send the selection back as code 9. That slot also
    // colours the rows, so the colour is set by hand below. Other rows keep their selection and
    // colour.
    disconnect(m_ui.listWidget, &QListWidget::itemSelectionChanged, this, &KivoModelManager::procSelectionChanged);
    item->setSelected(selected);
    if (auto* row = qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(item))) {
        if (selected)
            row->setItemSelected();
        else
            row->setItemNotSelected();
    }
    connect(m_ui.listWidget, &QListWidget::itemSelectionChanged, this, &KivoModelManager::procSelectionChanged);
}

void KivoModelManager::changeItemsWidgetState(QVector<KivoModelInstance*> instances, int state)
{
    for (KivoModelInstance* instance : instances)
        changeItemWidgetState(instance, state);
}

void KivoModelManager::changeItemWidgetState(KivoModelInstance* instance, int state)
{
    // An instance without a row is skipped, so a batch may contain some.
    if (KivoModelItemWidget* row = rowWidget(instance))
        row->ChangeState(state);
}

void KivoModelManager::addModelItems(QStringList texts, QVector<KivoModelInstance*> instances)
{
    if (texts.isEmpty() || texts.size() != instances.size())
        return;
    for (int i = 0; i < texts.size(); ++i)
        addModelItem(texts[i], instances[i]);
}

void KivoModelManager::deleteModelItems(QStringList texts, QVector<KivoModelInstance*> instances)
{
    // The names count only for the length check; rows are found by instance.
    if (texts.isEmpty() || texts.size() != instances.size())
        return;
    for (int i = 0; i < texts.size(); ++i)
        deleteModelItem(texts[i], instances[i]);
}

void KivoModelManager::setSelectStateModelItems(QVector<KivoModelInstance*> instances, bool selected)
{
    for (KivoModelInstance* instance : instances)
        setSelectStateModelItem(instance, selected);
}

int KivoModelManager::clearAllItems()
{
    // clear() deletes the items, so the map is emptied along with it, and the blocker keeps the
    // list's signals from reaching the slots meanwhile.
    const QSignalBlocker blocker(m_ui.listWidget);
    m_items.clear();
    m_ui.listWidget->clear();
    return m_ui.listWidget->count();
}

// Starts from empty on each call and leaves out items that no map entry points to.
void KivoModelManager::getSelectItems()
{
    m_selectedInstances.clear();
    for (QListWidgetItem* item : m_ui.listWidget->selectedItems())
        if (KivoModelInstance* instance = instanceOf(item))
            m_selectedInstances.append(instance);
}

void KivoModelManager::procSelectionChanged()
{
    // Whitens all rows first, as the signal does not say which ones lost the selection; the
    // selected ones are then coloured again. With A and B selected and then only B, both turn
    // white, B turns blue and {B} is sent.
    for (int i = 0; i < m_ui.listWidget->count(); ++i)
        if (auto* row = qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(m_ui.listWidget->item(i))))
            row->setItemNotSelected();
    QVector<KivoModelInstance*> selected;
    for (QListWidgetItem* item : m_ui.listWidget->selectedItems()) {
        if (auto* row = qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(item)))
            row->setItemSelected();
        if (KivoModelInstance* instance = instanceOf(item))
            selected.append(instance);
    }
    // Also sent with an empty list, which is how a cleared selection is reported.
    emit selectOrNotSelectModelItem(selected, 9);
}

void KivoModelManager::procStateChanged(QListWidgetItem* item, int state)
{
    // The codes run opposite to the box: unchecked (0) gives 1, hide, and any other state gives 0,
    // show.
    const int operation = state == 0 ? 1 : 0;
    const QList<QListWidgetItem*> selectedItems = m_ui.listWidget->selectedItems();
    // A box outside the selection acts on its own model alone and leaves the selected rows as they
    // are.
    if (!selectedItems.contains(item)) {
        if (KivoModelInstance* instance = instanceOf(item))
            emit opereteModelInstances({instance}, operation);
        return;
    }
    // A box of a selected row acts on every selected row.
    QVector<KivoModelInstance*> instances;
    for (QListWidgetItem* selected : selectedItems) {
        if (auto* row = qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(selected)))
            row->ChangeState(state);
        if (KivoModelInstance* instance = instanceOf(selected))
            instances.append(instance);
    }
    emit opereteModelInstances(instances, operation);
}

void KivoModelManager::procCheckBoxRightButtonPress()
{
    // Runs before the list has handled the press, so this is the selection as it was;
    // emitOperation reads it again once a command is chosen.
    getSelectItems();
    m_rightPressPending = true;
}

void KivoModelManager::procItemClicked(QListWidgetItem* item)
{
    // Left presses arrive here too and must not open the menu. The flag is cleared at once, so one
    // right press opens at most one menu.
    if (!m_rightPressPending)
        return;
    m_rightPressPending = false;
    auto* row = qobject_cast<KivoModelItemWidget*>(m_ui.listWidget->itemWidget(item));
    if (!row)
        return;
    QMenu menu;
    const QPoint global = row->mapTo(this, QPoint(0, 0));
    const QPoint origin = mapToGlobal(global);
    // Placed relative to the row's top left corner on screen: for a row 30 high the menu starts 50
    // to the right and 56 below.
    menu.setGeometry(origin.x() + 50, origin.y() + row->height() + 26, 50, 20);
    // The box decides whether the commands are enabled, so a hidden model's menu opens with all of
    // them greyed out.
    modelOperateMenu(&menu, row->getIsChecked());
}

void KivoModelManager::modelOperateMenu(QMenu* menu, bool enabled)
{
    // The menu is the parent of its actions, so they are destroyed with it.
    QAction* platform = new QAction(tr("To Platform"), menu);
    QAction* centered = new QAction(tr("Centered"), menu);
    QAction* duplicate = new QAction(tr("Duplicate"), menu);
    QAction* mirrorX = new QAction(tr("Mirror X"), menu);
    // Mirror Y and Z are wired but left out of the menu.
    QAction* mirrorY = new QAction(tr("Mirror Y"), menu);
    QAction* mirrorZ = new QAction(tr("Mirror Z"), menu);
    QAction* remove = new QAction(tr("Delete"), menu);
    for (QAction* action : {platform, centered, duplicate, mirrorX, remove}) {
        menu->addAction(action);
        action->setEnabled(enabled);
    }
    connect(platform, &QAction::triggered, this, &KivoModelManager::procInstancesToPlatform);
    connect(centered, &QAction::triggered, this, &KivoModelManager::procInstancesCentered);
    connect(duplicate, &QAction::triggered, this, &KivoModelManager::procInstancesCopy);
    connect(mirrorX, &QAction::triggered, this, &KivoModelManager::procInstancesMirror_x);
    connect(mirrorY, &QAction::triggered, this, &KivoModelManager::procInstancesMirror_y);
    connect(mirrorZ, &QAction::triggered, this, &KivoModelManager::procInstancesMirror_z);
    connect(remove, &QAction::triggered, this, &KivoModelManager::procInstancesDelete);
    // Blocks until the menu closes; the chosen command's slot runs within this call, while the
    // caller's local menu still exists.
    menu->exec(menu->pos());
}

void KivoModelManager::emitOperation(int operation)
{
    // Read afresh because the press that opened the menu may have changed the selection. An empty
    // selection is still emitted, with an empty list.
    getSelectItems();
    emit opereteModelInstances(m_selectedInstances, operation);
}

void KivoModelManager::procInstancesCopy()
{
    emitOperation(2);
}

void KivoModelManager::procInstancesDelete()
{
    emitOperation(3);
}

void KivoModelManager::procInstancesMirror_x()
{
    emitOperation(4);
}

void KivoModelManager::procInstancesMirror_y()
{
    emitOperation(5);
}

void KivoModelManager::procInstancesMirror_z()
{
    emitOperation(6);
}

void KivoModelManager::procInstancesToPlatform()
{
    emitOperation(7);
}

void KivoModelManager::procInstancesCentered()
{
    emitOperation(8);
}

void KivoModelManager::procSysCloseButtonPushdown()
{
    // Closes without emitting closeButtonPushdown, which only the list's own close button
    // triggers.
    close();
}

void KivoModelManager::procSysMinButtonPushdown()
{
    // The flag is raised only if the list was showing. A list already closed leaves it false, so
    // procSysNormal will not bring it back.
    if (isVisible()) {
        m_hiddenByMinimize = true;
        hide();
    }
}

void KivoModelManager::procSysMaxButtonPushdown()
{
    procSysNormal();
}

void KivoModelManager::procSysNormal()
{
    // Shows the list only if minimising hid it, and clears the flag so that a second call does
    // nothing.
    if (m_hiddenByMinimize) {
        show();
        m_hiddenByMinimize = false;
    }
}

void KivoModelManager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Kept in the window's own coordinates, which mouseMoveEvent relies on. The drag area is 400
    // wide against a maximum window width of 200, so it spans the top 30 pixels at any width.
    m_pressPoint = event->localPos().toPoint();
    if (m_dragArea.contains(m_pressPoint))
        m_dragging = true;
}

void KivoModelManager::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking delivers moves with no button down, hence the check. The press point needs no
    // update, because the window follows the pointer: at (100, 100), pressed at (20, 10) and moved
    // to (25, 12), it goes to (105, 102) and the pointer is over (20, 10) again.
    if (m_dragging)
        move(pos() + (event->pos() - m_pressPoint));
}

void KivoModelManager::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

bool KivoModelManager::eventFilter(QObject* watched, QEvent* event)
{
    // Runs for each event of the list, the title and the close button. The base filter returns
    // false, so the event still reaches its widget.
    KivoAppCursor::setArrow();
    return QWidget::eventFilter(watched, event);
}
