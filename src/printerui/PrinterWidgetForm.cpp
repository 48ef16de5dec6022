/*
 * Builds the widget tree of a printer's control page and fills in its fixed texts. setupUi works
 * from the outside in: the page holds a control area, whose upper row has printer details beside a
 * column of tool buttons and whose lower part has the cancel button above a grid of task values.
 * Each widget is stored in a member, so other code can fill in live values later. The order of
 * creation matters, because a container must exist before its children take it as parent.
 * retranslateUi comes last, since it writes through the members that setupUi has just set.
 */
#include "PrinterWidgetForm.h"

#include "KivoTaskValueLabel.h"

#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The parent owns the label, so nobody deletes it by hand. The label is not placed in a layout
// here; the caller does that. The name is read as Latin-1, which is enough for the plain
// identifiers passed in.
QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Gives the tool buttons one fixed size and a frameless look, so the column keeps its shape
// whatever is drawn on them. No text or icon is set here, and retranslateUi adds the tooltips. A
// checkable button keeps its pressed state after a click, the others spring back.
QPushButton* PrinterWidgetForm::iconButton(QWidget* parent, const char* name, bool checkable)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(31, 31);
    button->setFlat(true);
    button->setCheckable(checkable);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Creates one caption and value pair and puts it in columns 0 and 1 of the given row. The two
// pointers are passed by reference, so the call fills the form's own members. m_pWidgetAboutTask
// is used as the parent and must therefore exist before the first call.
void PrinterWidgetForm::taskRow(QGridLayout* grid, int row, QLabel*& label, const char* labelName, QLabel*& value,
                                const char* valueName)
{
    label = makeLabel(m_pWidgetAboutTask, labelName);
    value = new KivoTaskValueLabel(m_pWidgetAboutTask);
    value->setObjectName(QLatin1String(valueName));
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
}

// Expects to run once on a page that has no layout yet, because a widget can hold just one.
// Afterwards the members point at children of the page and stay valid as long as the page lives.
void PrinterWidgetForm::setupUi(QWidget* page)
{
    // A name already given by the caller is kept, so style rules or lookups that use it go on
    // working.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("PrinterWidget"));
    // The starting size lies inside the limits set next: 280 is between 260 and 320, and 510 is
    // the minimum height. With the 14 pixel margins on both sides, 280 leaves 252 pixels of width
    // for the contents.
    page->resize(280, 510);
    page->setMinimumSize(260, 510);
    page->setMaximumSize(320, 550);
    auto* pageLayout = new QVBoxLayout(page);
    // Inside the painted frame.
    pageLayout->setContentsMargins(14, 14, 14, 14);
    m_pWidgetControlUI = new QWidget(page);
    m_pWidgetControlUI->setObjectName(QStringLiteral("m_pWidgetControlUI"));
    pageLayout->addWidget(m_pWidgetControlUI);
    auto* controlLayout = new QVBoxLayout(m_pWidgetControlUI);
    controlLayout->setContentsMargins(0, 0, 0, 0);

    auto* upRow = new QHBoxLayout();
    controlLayout->addLayout(upRow);
    m_pUpLeftWidget = new QWidget(m_pWidgetControlUI);
    m_pUpLeftWidget->setObjectName(QStringLiteral("m_pUpLeftWidget"));
    // The stretch of 1 gives spare width to the printer details, while the button column added
    // later has no stretch and a capped width.
    upRow->addWidget(m_pUpLeftWidget, 1);
    auto* upLeftLayout = new QVBoxLayout(m_pUpLeftWidget);
    upLeftLayout->setContentsMargins(0, 0, 0, 0);

    m_pWidgetAboutPrinter = new QWidget(m_pUpLeftWidget);
    m_pWidgetAboutPrinter->setObjectName(QStringLiteral("m_pWidgetAboutPrinter"));
    upLeftLayout->addWidget(m_pWidgetAboutPrinter);
    // Each caption on its own line above its value: beside one another they do not both fit the
    // page's width in every language and font (a wrapped caption grew taller than its row and
    // its value was drawn over it), and above, the value gets the whole width.
    auto* printerColumn = new QVBoxLayout(m_pWidgetAboutPrinter);
    printerColumn->setContentsMargins(0, 0, 0, 0);
    printerColumn->setSpacing(2);
    printerAlias_lbl = makeLabel(m_pWidgetAboutPrinter, "printerAlias_lbl");
    printerAlias_edit = new QLineEdit(m_pWidgetAboutPrinter);
    printerAlias_edit->setObjectName(QStringLiteral("printerAlias_edit"));
    // The field starts as plain display text: read-only and without a frame. Code that lets the
    // user edit the alias has to lift the read-only state first.
    printerAlias_edit->setReadOnly(true);
    printerAlias_edit->setFrame(false);
    QFont aliasFont(QStringLiteral("Calibri"));
    aliasFont.setWeight(50);
    printerAlias_edit->setFont(aliasFont);
    printerAlias_edit->setMaximumHeight(30);
    printerSN_lbl = makeLabel(m_pWidgetAboutPrinter, "printerSN_lbl");
    printerSN_value = makeLabel(m_pWidgetAboutPrinter, "printerSN_value");
    printerSN_value->setCursor(Qt::IBeamCursor);
    // A serial number has no space to break at: it keeps one whole line even on a crowded page.
    printerSN_value->ensurePolished();
    printerSN_value->setMinimumHeight(printerSN_value->fontMetrics().height() + 2);
    m_pVersionTitle = makeLabel(m_pWidgetAboutPrinter, "m_pVersionTitle");
    printerVersion_lbl = makeLabel(m_pWidgetAboutPrinter, "printerVersion_lbl");
    m_pLabelUpdateFlag = makeLabel(m_pWidgetAboutPrinter, "m_pLabelUpdateFlag");
    // The fixed size reserves the flag's place even while it is empty, so the version row does not
    // change height when a picture appears or goes.
    m_pLabelUpdateFlag->setFixedSize(24, 24);
    auto* versionRow = new QHBoxLayout();
    versionRow->addWidget(printerVersion_lbl);
    versionRow->addWidget(m_pLabelUpdateFlag);
    // The stretch takes the rest of the row and keeps the flag right beside the version text
    // instead of at the far edge.
    versionRow->addStretch(1);
    printerColumn->addWidget(printerAlias_lbl);
    printerColumn->addWidget(printerAlias_edit);
    printerColumn->addWidget(printerSN_lbl);
    printerColumn->addWidget(printerSN_value);
    printerColumn->addWidget(m_pVersionTitle);
    printerColumn->addLayout(versionRow);

    // Gets neither a layout nor children here. The centre alignment stops the column from
    // stretching it to the full width.
    m_pWidgetCircle = new QWidget(m_pUpLeftWidget);
    m_pWidgetCircle->setObjectName(QStringLiteral("m_pWidgetCircle"));
    upLeftLayout->addWidget(m_pWidgetCircle, 0, Qt::AlignHCenter);

    m_pUpRightWidget = new QWidget(m_pWidgetControlUI);
    m_pUpRightWidget->setObjectName(QStringLiteral("m_pUpRightWidget"));
    m_pUpRightWidget->setMaximumWidth(30);
    upRow->addWidget(m_pUpRightWidget);
    auto* rightColumn = new QVBoxLayout(m_pUpRightWidget);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(2);
    fillbtn = iconButton(m_pUpRightWidget, "fillbtn", true);
    redrawbtn = iconButton(m_pUpRightWidget, "redrawbtn", true);
    cleanbtn = iconButton(m_pUpRightWidget, "cleanbtn", false);
    mixBtn = iconButton(m_pUpRightWidget, "mixBtn", false);
    detectbtn = iconButton(m_pUpRightWidget, "detectbtn", false);
    resetZbtn = iconButton(m_pUpRightWidget, "resetZbtn", false);
    fineAdjustZbtn = iconButton(m_pUpRightWidget, "fineAdjustZbtn", false);
    ResinLevelbtn = iconButton(m_pUpRightWidget, "ResinLevelbtn", false);
    autoPumpBtn = iconButton(m_pUpRightWidget, "autoPumpBtn", true);
    m_pBtnPrinterSetting = iconButton(m_pUpRightWidget, "m_pBtnPrinterSetting", true);
    MenuFactory = iconButton(m_pUpRightWidget, "MenuFactory", false);
    printLog = iconButton(m_pUpRightWidget, "printLog", false);
    // The list sets the order from top to bottom. It repeats the order of creation, which Qt also
    // uses for the default tab order, so a new button should go to the same place in both.
    for (QPushButton* button : {fillbtn, redrawbtn, cleanbtn, mixBtn, detectbtn, resetZbtn, fineAdjustZbtn,
                                ResinLevelbtn, autoPumpBtn, m_pBtnPrinterSetting, MenuFactory, printLog})
        rightColumn->addWidget(button);
    rightColumn->addStretch(1);

    m_pWidgetDownPrinterWidget = new QWidget(m_pWidgetControlUI);
    m_pWidgetDownPrinterWidget->setObjectName(QStringLiteral("m_pWidgetDownPrinterWidget"));
    controlLayout->addWidget(m_pWidgetDownPrinterWidget);
    auto* downLayout = new QVBoxLayout(m_pWidgetDownPrinterWidget);
    downLayout->setContentsMargins(0, 0, 0, 0);
    auto* cancelRow = new QHBoxLayout();
    // Equal stretches on both sides keep the button centred at any page width.
    cancelRow->addStretch(1);
    cancel_job = new QPushButton(m_pWidgetDownPrinterWidget);
    cancel_job->setObjectName(QStringLiteral("cancel_job"));
    cancel_job->setFlat(true);
    cancelRow->addWidget(cancel_job);
    cancelRow->addStretch(1);
    downLayout->addLayout(cancelRow);

    m_pWidgetAboutTask = new QWidget(m_pWidgetDownPrinterWidget);
    m_pWidgetAboutTask->setObjectName(QStringLiteral("m_pWidgetAboutTask"));
    downLayout->addWidget(m_pWidgetAboutTask);
    auto* taskGrid = new QGridLayout(m_pWidgetAboutTask);
    taskGrid->setContentsMargins(0, 0, 0, 0);
    taskRow(taskGrid, 0, modelname_lbl, "modelname_lbl", modelname_value, "modelname_value");
    taskRow(taskGrid, 1, currentLayer_lbl, "currentLayer_lbl", currentLayer_value, "currentLayer_value");
    taskRow(taskGrid, 2, remaining_lbl, "remaining_lbl", remaining_value, "remaining_value");
    taskRow(taskGrid, 3, estimated_lbl, "estimated_lbl", estimated_value, "estimated_value");
    taskRow(taskGrid, 4, volume_lbl, "volume_lbl", volume_value, "volume_value");
    // The resin row is built by hand because its value cell holds two labels side by side, which
    // taskRow cannot make. It takes row 5, between the volume and temperature rows.
    resin_lbl = makeLabel(m_pWidgetAboutTask, "resin_lbl");
    taskGrid->addWidget(resin_lbl, 5, 0);
    m_pWidgetResinLevel = new QWidget(m_pWidgetAboutTask);
    m_pWidgetResinLevel->setObjectName(QStringLiteral("m_pWidgetResinLevel"));
    auto* resinLayout = new QHBoxLayout(m_pWidgetResinLevel);
    resinLayout->setContentsMargins(0, 0, 0, 0);
    resin_bottle_value = makeLabel(m_pWidgetResinLevel, "resin_bottle_value");
    resin_pool_value = makeLabel(m_pWidgetResinLevel, "resin_pool_value");
    resinLayout->addWidget(resin_bottle_value);
    resinLayout->addWidget(resin_pool_value);
    taskGrid->addWidget(m_pWidgetResinLevel, 5, 1);
    taskRow(taskGrid, 6, temperature_lbl, "temperature_lbl", temperature_value, "temperature_value");
    // Rows 7 and 9 are left without widgets; the numbers only need to rise for the rows to keep
    // their order.
    taskRow(taskGrid, 8, m_pUSBLabel, "m_pUSBLabel", m_pUSBValue, "m_pUSBValue");
    taskRow(taskGrid, 10, lid_lbl, "lid_lbl", lid_value, "lid_value");
    // Takes up the height left over when the page grows from 510 towards 550, so the rows above
    // are not pulled apart.
    controlLayout->addStretch(1);

    retranslateUi(page);
}

// Needs the members set by setupUi, as it does not test them for null. Besides captions and
// tooltips it writes two value labels, the connection type and the lid warning. Whoever calls it
// again on a page in use must then write the current connection state once more, or "Disconnected"
// stays. The class is no QObject and has no tr of its own, so the context is spelled out in each
// call.
void PrinterWidgetForm::retranslateUi(QWidget* page)
{
    Q_UNUSED(page);
    printerAlias_lbl->setText(QCoreApplication::translate("PrinterWidget", "Printer Alias:"));
    printerAlias_edit->setToolTip(QCoreApplication::translate("PrinterWidget", "Double-click to edit"));
    printerSN_lbl->setText(QCoreApplication::translate("PrinterWidget", "Printer S/N:"));
    m_pVersionTitle->setText(QCoreApplication::translate("PrinterWidget", "Firmware Version:"));
    fillbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Fill"));
    redrawbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Redraw"));
    cleanbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Full Screen Clean"));
    mixBtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Mix"));
    detectbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Show Logo"));
    resetZbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Reset Z-axis Zero Position"));
    fineAdjustZbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Z-axis Compensation"));
    ResinLevelbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Calibration of Resin Level Sensor"));
    autoPumpBtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Enable Auto Pump"));
    m_pBtnPrinterSetting->setToolTip(QCoreApplication::translate("PrinterWidget", "Printer Settings"));
    MenuFactory->setToolTip(QCoreApplication::translate("PrinterWidget", "Pre-delivery Inspection"));
    printLog->setToolTip(QCoreApplication::translate("PrinterWidget", "Print Log"));
    cancel_job->setText(QCoreApplication::translate("PrinterWidget", "Cancel Job"));
    modelname_lbl->setText(QCoreApplication::translate("PrinterWidget", "TASK NAME:"));
    currentLayer_lbl->setText(QCoreApplication::translate("PrinterWidget", "PRINTING LAYER:"));
    remaining_lbl->setText(QCoreApplication::translate("PrinterWidget", "TIME TO COMPLETE:"));
    estimated_lbl->setText(QCoreApplication::translate("PrinterWidget", "ESTIMATED TIME:"));
    volume_lbl->setText(QCoreApplication::translate("PrinterWidget", "VOLUME:"));
    resin_lbl->setText(QCoreApplication::translate("PrinterWidget", "RESIN LEVEL:"));
    temperature_lbl->setText(QCoreApplication::translate("PrinterWidget", "LED TEMPERATURE:"));
    m_pUSBLabel->setText(QCoreApplication::translate("PrinterWidget", "CONNECTION TYPE:"));
    m_pUSBValue->setText(QCoreApplication::translate("PrinterWidget", "Disconnected"));
    lid_lbl->setText(QCoreApplication::translate("PrinterWidget", "WARNING:"));
    lid_value->setText(QCoreApplication::translate("PrinterWidget", "LID OPEN!"));
}
