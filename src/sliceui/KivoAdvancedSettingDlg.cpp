/*
 * Builds a frameless, fixed-size form whose controls act as a working copy of the shared
 * advanced-setting model. The constructors settle the locale name and fetch the model, then init()
 * creates the controls, arranges them in rows through labelledRow(), connects the buttons and lets
 * readregistry() fill in the stored values. Edits stay in the controls until submit_clicked()
 * copies them to the model, while the folder and print-log slots write to it directly. The mouse
 * handlers share the pressed flag and the press point to replace the missing title bar.
 */
#include "KivoAdvancedSettingDlg.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPrompts.h"
#include "KivoSharedConstants.h"
#include "KivoSliceSettingManager.h"
#include "KivoTextButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Only the band above this line moves the dialog.
constexpr int kDragBandHeight = 30;

// Spanish texts are longer: wider labels and a wider dialog.
bool isSpanish(const QString& localeName)
{
    // Matches names with a territory, such as "es_ES" or "es_MX"; a bare "es" does not match. The
    // comparison is case-sensitive.
    return localeName.startsWith(QLatin1String("es_"));
}

} // namespace

KivoAdvancedSettingDlg::KivoAdvancedSettingDlg(QWidget* parent)
    : KivoAdvancedSettingDlg(parent, QLocale::system().name())
{
}

KivoAdvancedSettingDlg::KivoAdvancedSettingDlg(QWidget* parent, const QString& localeName)
    : KivoInfoDialog(parent, kMeasuredDepth)
    , m_localeName(localeName)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // Must come before init(), which ends up reading through this pointer in readregistry(). The
    // model is borrowed: nothing here deletes it.
    m_pModel = Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel();
    init();
}

// Lays out caption, stretch and control, so captions share a left edge and controls are pushed to
// the right. A height of 0 leaves the label's height to the layout. The caller appends the
// right-hand spacing or extra buttons and must add the returned row to a layout, which then owns
// it.
QHBoxLayout* KivoAdvancedSettingDlg::labelledRow(QLabel* label, QWidget* control, int height)
{
    auto* row = new QHBoxLayout;
    row->addSpacing(15);
    if (height > 0)
        label->setFixedSize(m_labelWidth, height);
    else
        label->setFixedWidth(m_labelWidth);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(control);
    return row;
}

void KivoAdvancedSettingDlg::init()
{
    m_bPressed = false;
    const bool spanish = isSpanish(m_localeName);
    // Has to be set before the first labelledRow() call, which gives every caption this width.
    m_labelWidth = spanish ? 240 : 190;

    auto* title = new QLabel(tr("Advanced Settings"));
    title->setObjectName("m_pLabelTitle");
    title->setFixedHeight(23);
    title->setAlignment(Qt::AlignCenter);
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName("m_pBtnAboutusClose");

    m_pWallThicknessLabel = new QLabel(tr("Wall Thickness of Hollowing"));
    m_pWallThickness = new QSpinBox;
    m_pWallThickness->setObjectName("wallThickness");
    m_pWallThickness->setRange(1, 99);
    m_pWallThickness->setSingleStep(1);
    m_pWallThickness->setSuffix("  mm");
    m_pWallThickness->setFixedSize(102, 20);

    m_pFillStyle = new QComboBox;
    m_pFillStyle->setObjectName("fillStyle");
    // The item data is the number stored in the model. readregistry() selects by index but
    // submit_clicked() stores the data, so position and data must stay equal: a style inserted in
    // between without renumbering would load as one style and save as another.
    m_pFillStyle->addItem(tr("Triangular"), 0);
    m_pFillStyle->addItem(tr("Grid"), 1);
    m_pFillStyle->addItem(tr("Hexagon"), 2);
    m_pFillStyle->setFixedSize(102, 20);

    // The rows carry the visible captions; the check boxes keep theirs as accessible names.
    m_pReports = new QCheckBox;
    m_pReports->setObjectName("generateReports");
    m_pReports->setAccessibleName(tr("Generate Reports"));
    m_pReports->setFixedHeight(20);
    m_pManipulators = new QCheckBox;
    m_pManipulators->setObjectName("showManipulators");
    m_pManipulators->setAccessibleName(tr("Show Manipulators"));
    m_pManipulators->setFixedHeight(20);

    m_pReportsFolder = new KivoTextButton;
    m_pReportsFolder->setText("...");
    m_pReportsFolder->setObjectName("set_btn");
    m_pReportsFolder->setToolTip(tr("Change the Reports Folder"));
    m_pReportsFolder->setFixedSize(30, 20);

    // Goes through the members' addresses because the loop creates the boxes as well as
    // configuring them. Five decimals are needed for the 0.0001 step to register, since the
    // default two would round it away; 1.000004 is held as 1.
    for (QDoubleSpinBox** box : {&m_pOffsetX, &m_pOffsetY}) {
        *box = new KivoDoubleSpinBox;
        (*box)->setDecimals(5);
        (*box)->setRange(0.9, 1.1);
        (*box)->setSingleStep(0.0001);
        (*box)->setFixedSize(77, 20);
    }
    m_pOffsetX->setObjectName("offsetX");
    m_pOffsetY->setObjectName("offsetY");

    m_Offset_info = new QPushButton;
    m_Offset_info->setObjectName("m_Offset_info");
    m_Offset_info->setFixedSize(20, 20);
    m_Offset_info->setStyleSheet("QPushButton , QPushButton:pressed{border-image: url(:/image/infoLink.png); }");
    m_Offset_info->setToolTip(tr("Refer to the help of offset settings"));

    m_pCancel = new KivoTextButton;
    m_pCancel->setText(tr("Cancel"));
    m_pCancel->setObjectName("cancel_btn");
    m_pCancel->setFixedSize(70, 25);
    m_pOk = new KivoTextButton;
    m_pOk->setText(tr("OK"));
    m_pOk->setObjectName("ok_btn");
    m_pOk->setDefault(true);
    m_pOk->setFixedSize(70, 25);

    // Given the dialog as parent because no layout adopts it: the parent owns it, and hide() keeps
    // it from appearing when the dialog is shown.
    m_pPrintLog = new QCheckBox(this);
    m_pPrintLog->setObjectName("printLog");
    m_pPrintLog->setFixedHeight(20);
    m_pPrintLog->hide();

    m_pMainLayout = new QVBoxLayout;
    m_pMainLayout->setContentsMargins(10, 10, 10, 0);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1, Qt::AlignCenter);
    titleRow->addWidget(m_pBtnAboutusClose, 0, Qt::AlignRight);
    m_pMainLayout->addLayout(titleRow);
    m_pMainLayout->addSpacing(15);

    QHBoxLayout* row = labelledRow(m_pWallThicknessLabel, m_pWallThickness, 0);
    row->addSpacing(15);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(1);

    row = labelledRow(new QLabel(tr("Fill Style")), m_pFillStyle, 0);
    row->addSpacing(15);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(1);

    row = labelledRow(new QLabel(tr("Offset X")), m_pOffsetX, 20);
    // Stands in for the 5-pixel gap and 20-pixel help button of the Offset Y row, so the two
    // number boxes line up to within a pixel.
    row->addSpacing(26);
    row->addSpacing(15);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(1);

    row = labelledRow(new QLabel(tr("Offset Y")), m_pOffsetY, 20);
    row->setSpacing(5);
    row->addWidget(m_Offset_info);
    row->addSpacing(15);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(1);

    row = labelledRow(new QLabel(tr("Generate Reports")), m_pReports, 20);
    row->addSpacing(43);
    row->addWidget(m_pReportsFolder);
    row->addSpacing(15);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(1);

    row = labelledRow(new QLabel(tr("Show Manipulators")), m_pManipulators, 20);
    row->addSpacing(95);
    m_pMainLayout->addLayout(row);
    m_pMainLayout->addSpacing(30);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pCancel);
    buttons->addSpacing(5);
    buttons->addWidget(m_pOk);
    buttons->addSpacing(10);
    m_pMainLayout->addLayout(buttons);
    m_pMainLayout->addSpacing(20);

    // The connections are explicit. This slot's name also fits the pattern of
    // QMetaObject::connectSlotsByName(), so calling that too would run it twice per click.
    connect(m_Offset_info, &QPushButton::clicked, this, &KivoAdvancedSettingDlg::on_m_Offset_info_clicked);
    connect(m_pReportsFolder, &QPushButton::clicked, this, &KivoAdvancedSettingDlg::change_reportsDirectory);
    connect(m_pOk, &QPushButton::clicked, this, &KivoAdvancedSettingDlg::submit_clicked);
    connect(m_pCancel, &QPushButton::clicked, this, &KivoAdvancedSettingDlg::cancle_clicked);
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &KivoAdvancedSettingDlg::cancle_clicked);
    // Uses clicked rather than toggled: setChecked() in readregistry() does not emit clicked, so
    // loading the value does not write it back.
    connect(m_pPrintLog, &QCheckBox::clicked, this, &KivoAdvancedSettingDlg::printLog_clicked);

    // Spin boxes go back to their value by themselves; the guard says why a key was refused.
    new KivoNumberFieldGuard(m_pWallThickness,
                             tr("%1 to %2 mm").arg(m_pWallThickness->minimum()).arg(m_pWallThickness->maximum()));
    for (QDoubleSpinBox* box : {m_pOffsetX, m_pOffsetY})
        KivoNumberFieldGuard::forRange(box);

    // Runs after the ranges and combo items are set, because setValue() clamps to the current
    // range and setCurrentIndex() needs existing items. A stored wall thickness of 120 shows as
    // 99.
    readregistry();
    // Also makes the dialog the parent of the widgets created without one, so they are destroyed
    // with it.
    setLayout(m_pMainLayout);
    // 250 pixels high unless the rows need more: squeezed, the first row slid under the title.
    setFixedSize(spanish ? 360 : 330, qMax(250, m_pMainLayout->totalMinimumSize().height()));
    m_pOk->setFocus();
}

void KivoAdvancedSettingDlg::readregistry()
{
    m_pWallThickness->setValue(m_pModel->getWallThickness());
    m_pFillStyle->setCurrentIndex(m_pModel->getFillStyle());
    m_pOffsetX->setValue(m_pModel->getOffsetXScale());
    m_pOffsetY->setValue(m_pModel->getOffsetYScale());
    m_pReports->setChecked(m_pModel->getOutReports());
    m_pPrintLog->setChecked(m_pModel->getPrintLogStatus());
    m_pManipulators->setChecked(m_pModel->getTrackBallVisible());
}

void KivoAdvancedSettingDlg::on_m_Offset_info_clicked()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_OFFSET.toUrl());
}

void KivoAdvancedSettingDlg::change_reportsDirectory()
{
    const QString folder = KivoPrompts::instance()->chooseFolder(tr("Open Directory"), m_startFolder);
    // An empty answer leaves the stored folder as it was.
    if (!folder.isEmpty())
        m_pModel->setOutReportsDir(folder);
}

void KivoAdvancedSettingDlg::submit_clicked()
{
    m_pModel->setWallThickness(m_pWallThickness->value());
    // No current item (a stored style the box does not know) gives an invalid item data: 0.
    m_pModel->setFillStyle(m_pFillStyle->currentData().toInt());
    m_pModel->setOffsetXScale(m_pOffsetX->value());
    m_pModel->setOffsetYScale(m_pOffsetY->value());
    m_pModel->setOutReports(m_pReports->isChecked());
    m_pModel->setTrackBallVisible(m_pManipulators->isChecked());
    // Cancel ends in the same close() call, so a caller cannot tell the two apart by how the
    // dialog closes.
    close();
}

void KivoAdvancedSettingDlg::cancle_clicked()
{
    close();
}

void KivoAdvancedSettingDlg::printLog_clicked()
{
    m_pModel->setPrintLogOn(m_pPrintLog->isChecked());
}

void KivoAdvancedSettingDlg::mousePressEvent(QMouseEvent* event)
{
    // Other buttons return before touching the drag state, so a right press during a drag neither
    // stops it nor moves its anchor.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->pos();
    m_bPressed = position.y() <= kDragBandHeight;
    if (m_bPressed)
        m_pressPos = position;
}

void KivoAdvancedSettingDlg::mouseReleaseEvent(QMouseEvent*)
{
    // The button is not checked: releasing any of them ends the drag.
    m_bPressed = false;
}

void KivoAdvancedSettingDlg::mouseMoveEvent(QMouseEvent* event)
{
    // Positions are relative to the dialog, so the difference is how far the cursor has left the
    // grabbed point. With the dialog at (100, 100), a press at (50, 10) and the cursor now at (60,
    // 15), it moves to (110, 105), which puts the grabbed point back under the cursor. The press
    // point therefore stays unchanged throughout the drag.
    if ((event->buttons() & Qt::LeftButton) && m_bPressed)
        move(pos() + event->pos() - m_pressPos);
}

