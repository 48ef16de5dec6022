/*
 * Lists user-defined resins in a frameless dialog and passes each add, edit and removal on to the
 * slice configuration model. A row holds a name and the id by which the handlers reach that
 * resin's setting in the model. The list is filled once and not reread, so each handler changes
 * both the row and the model. Without a model the handlers return at once.
 */
#include "KivoSelfDefineResin.h"

#include "Dialog.h"
#include "KivoFixedDialogFrame.h"
#include "KivoSliceConfigureModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

KivoSelfDefineResin::KivoSelfDefineResin(QDialog* parent)
    : QDialog(parent)
{
    // Must come first: the connections below need the list view and the close button it creates.
    setupUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_model = new QStandardItemModel(this);
    m_listView->setModel(m_model);
    connect(m_listView, &QListView::doubleClicked, this, &KivoSelfDefineResin::onTreeviewdoubleclicked);
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &QDialog::reject);
    // Connects on_add_clicked and on_remove_clicked to the child buttons named "add" and "remove",
    // so it has to follow setupUi(). The double-click slot does not fit that naming pattern and is
    // connected by hand above.
    QMetaObject::connectSlotsByName(this);
}

void KivoSelfDefineResin::setupUi()
{
    setObjectName(QStringLiteral("KivoSelfDefineResin"));
    resize(400, 300);
    setStyleSheet(QStringLiteral("QDialog{ background-color:rgb(255,255,255)}")
                  + KivoFixedDialogFrame::blueButtonStyle({QStringLiteral("add"), QStringLiteral("remove")}));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 12);
    auto* title = new QHBoxLayout;
    m_pLabelTitle = new QLabel(tr("3rd Party Resin Settings"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(33);
    setWindowTitle(m_pLabelTitle->text());
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setText(QString());
    title->addWidget(m_pLabelTitle);
    title->addStretch();
    title->addWidget(m_pBtnAboutusClose);
    layout->addLayout(title);
    layout->addSpacing(12);

    auto* body = new QHBoxLayout;
    m_listView = new QListView(this);
    m_listView->setObjectName(QStringLiteral("listView"));
    m_listView->setAlternatingRowColors(true);
    m_listView->setStyleSheet(QStringLiteral("QListView{font: bold 13px \"Calibri\"; color: #555555;}"));
    body->addWidget(m_listView);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    auto* add = new QPushButton(tr("Add"), this);
    // This name and "remove" below serve twice: the automatic slot connection and the button style
    // sheet above both find the buttons by them. Rename them in all places together.
    add->setObjectName(QStringLiteral("add"));
    add->setMinimumSize(70, 25);
    auto* remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName(QStringLiteral("remove"));
    remove->setMinimumSize(70, 25);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    body->addLayout(buttons);
    layout->addLayout(body);
}

void KivoSelfDefineResin::appendRow(const QString& name, int id)
{
    auto* item = new QStandardItem(name);
    item->setData(id, Qt::UserRole);
    // Keeps a double click from opening the view's inline editor, which would change the row's
    // text without the model.
    item->setEditable(false);
    m_model->appendRow(item);
}

void KivoSelfDefineResin::setSliceConfigModel(KivoSliceConfigureModel* model)
{
    m_sliceConfigModel = model;
    if (!model)
        return;
    // Rows are appended without clearing the list, so a second call would list the resins again.
    for (const auto& pair : model->getUserDefineResinNamePairList())
        appendRow(pair.first, pair.second);
}

// Takes the names from getResinNamePairList(), not from the user-defined list that fills the rows;
// empty without a model.
QVector<QString> KivoSelfDefineResin::resinNames() const
{
    QVector<QString> names;
    if (m_sliceConfigModel) {
        for (const auto& pair : m_sliceConfigModel->getResinNamePairList())
            names.append(pair.first);
    }
    return names;
}

void KivoSelfDefineResin::on_add_clicked()
{
    if (!m_sliceConfigModel)
        return;
    Dialog editor;
    editor.setExistedResinNameList(resinNames());
    if (editor.exec() != QDialog::Accepted)
        return;
    const ResinSetting setting = editor.getResinSetting();
    // The model comes first because it returns the id the new row must carry.
    const int id = m_sliceConfigModel->addResinSetting(setting);
    appendRow(setting.name, id);
}

void KivoSelfDefineResin::onTreeviewdoubleclicked(const QModelIndex& index)
{
    if (!m_sliceConfigModel || !index.isValid())
        return;
    QStandardItem* item = m_model->itemFromIndex(index);
    const QString currentName = item->text();
    const int id = item->data(Qt::UserRole).toInt();
    QVector<QString> names = resinNames();
    // The resin's own name is taken out, so keeping it does not count as a duplicate: with A, B
    // and C, editing B hands the editor A and C.
    names.removeAll(currentName);
    Dialog editor;
    editor.setExistedResinNameList(names);
    editor.setResinSetting(m_sliceConfigModel->getResinSetting(id));
    if (editor.exec() != QDialog::Accepted)
        return;
    const ResinSetting setting = editor.getResinSetting();
    item->setText(setting.name);
    m_sliceConfigModel->modifyResinSetting(id, setting);
}

void KivoSelfDefineResin::on_remove_clicked()
{
    if (!m_sliceConfigModel)
        return;
    // Persistent indexes: removing one row moves the rows after it.
    QList<QPersistentModelIndex> selected;
    for (const QModelIndex& index : m_listView->selectionModel()->selectedIndexes())
        selected.append(index);
    // If rows 1 and 3 are held, removing row 1 makes the other index report row 2.
    for (const QPersistentModelIndex& index : selected) {
        if (!index.isValid())
            continue;
        // Read before the row goes, since removing it invalidates the index.
        const int id = index.data(Qt::UserRole).toInt();
        m_model->removeRow(index.row());
        m_sliceConfigModel->deleteResinSetting(id);
    }
}

// Blocks until the dialog closes, so the model must live that long. The result is ignored because
// changes have already reached the model.
void KivoSelfDefineResin::execFor(KivoSliceConfigureModel* model)
{
    KivoSelfDefineResin dialog;
    dialog.setSliceConfigModel(model);
    dialog.exec();
}

void KivoSelfDefineResin::drawShadow(QPainter& painter)
{
    KivoFixedDialogFrame::drawShadow(painter, size());
}

// Without a system title bar, the window is moved through these three mouse handlers, which share
// m_drag.
void KivoSelfDefineResin::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void KivoSelfDefineResin::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void KivoSelfDefineResin::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

void KivoSelfDefineResin::paintEvent(QPaintEvent*)
{
    KivoFixedDialogFrame::paint(this);
}
