/*
 * Draws a check box and a name, and turns a change of the box into a signal that carries the row's
 * list item. The box's stateChanged reaches procStateChanged, which adds m_item, so setItemContent
 * has to run before a change can be matched to an item. setItemChecked takes this reported path,
 * while ChangeState cuts it for the length of the call. Selection only recolours the row and is
 * kept as 1 or 0.
 */
#include "KivoModelItemWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Each setStyleSheet call replaces the whole sheet, so both selection colours append these borders
// to keep the line under the row.
const QString kRowBorders = QStringLiteral(
    "border-top:0px solid rgb(189,189,189);border-right:0px solid rgb(189,189,189);border-bottom:1px solid "
    "rgb(189,189,189);border-left:0px solid rgb(189,189,189);");

} // namespace

KivoModelItemWidget::KivoModelItemWidget(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KivoCheckBoxItem"));
    resize(253, 30);
    setStyleSheet(QStringLiteral("border-top:0px solid rgb(189,189,189);\n"
                                 "border-right:0px solid rgb(189,189,189);\n"
                                 "border-bottom:1px solid rgb(189,189,189);\n"
                                 "border-left:0px solid rgb(189,189,189);"));
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QGridLayout(this);
    m_layout->setObjectName(QStringLiteral("gridLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(3, 0, 0, 0);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("message_text"));
    m_name->setMinimumHeight(26);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    m_checkBox->setFixedSize(18, 26);
    m_checkBox->setStyleSheet(QStringLiteral("QCheckBox::indicator:unchecked{image:url(:/image/modelListHide.png);}"
                                             "QCheckBox::indicator:checked{image:url(:/image/modelListShow.png);}"));
    m_layout->addWidget(m_checkBox, 0, 0);
    m_layout->addWidget(m_name, 0, 1);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &KivoModelItemWidget::procStateChanged);
}

KivoModelItemWidget::~KivoModelItemWidget() = default;

void KivoModelItemWidget::setItemContent(const QString& text, QListWidgetItem* item)
{
    m_name->setText(text);
    m_item = item;
}

void KivoModelItemWidget::setItemChecked(bool checked)
{
    m_checkBox->setChecked(checked);
}

void KivoModelItemWidget::setItemSelected()
{
    setStyleSheet(QStringLiteral("background-color:rgba(0, 163, 224,100);") + kRowBorders);
    m_selected = 1;
}

void KivoModelItemWidget::setItemNotSelected()
{
    setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255);") + kRowBorders);
    m_selected = 0;
}

void KivoModelItemWidget::ChangeState(int state)
{
    // Unhooked because the box is cleared before it is set: a checked box given state 2 would
    // otherwise report 0 and then 2.
    disconnect(m_checkBox, &QCheckBox::stateChanged, this, &KivoModelItemWidget::procStateChanged);
    m_checkBox->setChecked(false);
    if (state != 0)
        m_checkBox->setChecked(true);
    connect(m_checkBox, &QCheckBox::stateChanged, this, &KivoModelItemWidget::procStateChanged);
}

bool KivoModelItemWidget::getIsChecked() const
{
    return m_checkBox->isChecked();
}

void KivoModelItemWidget::procStateChanged(int state)
{
    emit StateChanged(m_item, state);
}

void KivoModelItemWidget::mousePressEvent(QMouseEvent* event)
{
    // Emitted before the base handler, which ignores the press and so lets it travel on to the
    // list. The manager has therefore noted the right press by the time the list reports
    // itemPressed.
    if (event->button() == Qt::RightButton)
        emit rightButtonPress();
    QWidget::mousePressEvent(event);
}
