/*
 * Calibrates the tank level sensor in two steps: first the empty level, then a low and a high
 * threshold. Each Read button notes its target in m_readTarget and emits factory command 7; the
 * answer arrives through setLevel, which puts the value, less the calibration value, into the
 * noted field. Calibrate sends the raw reading with command 8 in step 0, and both displayed
 * thresholds with command 32 in step 1. Fill and Redraw are toggles that exclude each other and
 * emit user commands. changeStatus switches the widget groups and texts between the steps.
 */
#include "KivoCalPoolDialog.h"

#include "KivoCalibrationForm.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoPrompts.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

KivoCalPoolDialog::KivoCalPoolDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    m_pEditTankCal->setText(QStringLiteral("0"));
    changeStatus(0);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
}

KivoCalPoolDialog::~KivoCalPoolDialog() = default;

void KivoCalPoolDialog::setupUi()
{
    setObjectName(QStringLiteral("KivoCalPoolDialog"));
    resize(469, 330);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->setSpacing(4);

    const KivoCalibrationForm::Heading heading = KivoCalibrationForm::addHeading(this, layout);
    m_pLabelTitle = heading.title;
    m_pBtnAboutusClose = heading.close;
    m_pMessageTitle = heading.message;
    m_pLabelContent = heading.content;
    // Room for the longest instructions (step 1, three wrapped lines) at the dialog's width.
    m_pLabelContent->setMinimumHeight(100);

    const KivoCalibrationForm::Levels levels = KivoCalibrationForm::addLevels(
        this, layout, {"label_tank_read", "lineEdit_tank_read", "label_tank_cal", "lineEdit_tank_cal"});
    m_pLabelTankRead = levels.emptyRead.label;
    m_pEditTankRead = levels.emptyRead.field;
    m_pBtnReadEmpty = levels.emptyRead.button;
    m_pLabelTankCal = levels.emptyCalibration.label;
    m_pEditTankCal = levels.emptyCalibration.field;
    m_pBtnCalEmpty = levels.emptyCalibration.button;
    m_pLabelLow = levels.low.label;
    m_pEditLow = levels.low.field;
    m_pBtnReadLow = levels.low.button;
    m_pLabelHigh = levels.high.label;
    m_pEditHigh = levels.high.field;
    m_pBtnReadHigh = levels.high.button;
    m_pBtnCal = levels.calibrate;

    auto* pumpRow = new QHBoxLayout();
    pumpRow->addStretch(1);
    m_pBtnFill = KivoCalibrationForm::blueButton(this, "fill", 70);
    m_pBtnRedraw = KivoCalibrationForm::blueButton(this, "redraw", 70);
    m_pBtnFill->setCheckable(true);
    m_pBtnRedraw->setCheckable(true);
    pumpRow->addWidget(m_pBtnFill);
    pumpRow->addWidget(m_pBtnRedraw);
    pumpRow->addStretch(1);
    layout->addLayout(pumpRow);
    layout->addStretch(1);

    const KivoCalibrationForm::Steps steps = KivoCalibrationForm::addSteps(this, layout);
    m_pBtnPrevious = steps.previous;
    m_pBtnCancel = steps.cancel;
    m_pBtnNext = steps.next;
    m_pBtnOk = steps.ok;

    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

void KivoCalPoolDialog::retranslateUi()
{
    m_pLabelTitle->setText(tr("Calibration of Tank Resin Level Sensor"));
    setWindowTitle(m_pLabelTitle->text());
    m_pLabelTankRead->setText(tr("Tank Reading"));
    m_pBtnReadEmpty->setText(tr("Read"));
    m_pLabelTankCal->setText(tr("Calibration Tank Level"));
    m_pBtnCalEmpty->setText(tr("Calibrate"));
    m_pLabelLow->setText(tr("Tank Level(Low Threshold)"));
    m_pBtnReadLow->setText(tr("Read"));
    m_pLabelHigh->setText(tr("Tank Level(High Threshold)"));
    m_pBtnReadHigh->setText(tr("Read"));
    m_pBtnCal->setText(tr("Calibrate"));
    m_pBtnFill->setText(tr("Fill"));
    m_pBtnRedraw->setText(tr("Redraw"));
    m_pBtnPrevious->setText(tr("Previous"));
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnNext->setText(tr("Next"));
    m_pBtnOk->setText(tr("OK"));
}

void KivoCalPoolDialog::changeStatus(int step)
{
    QWidget* const emptyWidgets[] = {m_pLabelTankRead, m_pEditTankRead, m_pBtnReadEmpty,
                                     m_pLabelTankCal,  m_pEditTankCal,  m_pBtnCalEmpty};
    // Fill and Redraw are in this group too, so they can be used in step 1 only.
    QWidget* const levelWidgets[] = {m_pLabelLow,    m_pEditLow, m_pBtnReadLow, m_pLabelHigh, m_pEditHigh,
                                     m_pBtnReadHigh, m_pBtnCal,  m_pBtnFill,    m_pBtnRedraw};
    if (step == 0) {
        for (QWidget* widget : emptyWidgets)
            widget->show();
        m_pEditTankRead->setText(QString());
        // Going back to step 0 also drops the calibration value, so thresholds read later are
        // shown raw unless the empty level is calibrated again.
        m_pEditTankCal->setText(QStringLiteral("0"));
        for (QWidget* widget : levelWidgets)
            widget->hide();
        m_pBtnPrevious->hide();
        m_pBtnNext->show();
        m_pBtnCancel->show();
        m_pBtnOk->hide();
        m_pMessageTitle->setText(tr("Resin Tank empty liquid level calibration"));
        m_pLabelContent->setText(
            tr(" 1. Install resin tank on a printer\n 2. Install the liquid level sensor\n 3. Click 'Read' button to "
               "obtain the liquid level\n 4. Click 'Calibrate' button to set the current level value as 'empty' "
               "level"));
    } else if (step == 1) {
        for (QWidget* widget : emptyWidgets)
            widget->hide();
        for (QWidget* widget : levelWidgets)
            widget->show();
        // Blank fields are what on_cal_clicked takes as not read yet. m_pEditTankCal is left
        // alone, since setLevel still subtracts its value in this step.
        m_pEditLow->setText(QString());
        m_pEditHigh->setText(QString());
        m_pBtnPrevious->show();
        m_pBtnNext->hide();
        m_pBtnCancel->hide();
        m_pBtnOk->show();
        m_pMessageTitle->setText(tr("Resin tank low / high level calibration"));
        m_pLabelContent->setText(
            tr(" 1. Add 3mm height resin into the resin tank. Install the liquid level sensor. Click the 'Read' "
               "button \n 2. Add 9 mm height resin into the resin tank. Install the liquid level sensor. Click the "
               "'Read' button \n 3. Click the 'Calibrate' button to set the minimum and maximum liquid level of the "
               "resin tank"));
    }
}

void KivoCalPoolDialog::setLevel(int level)
{
    m_lastReading = level;
    m_hasReading = true;
    bool ok = false;
    int calibrated = m_pEditTankCal->text().toInt(&ok, 10);
    if (!ok)
        calibrated = 0;
    // With 500 calibrated, a raw reading of 530 becomes 30 and a raw 480 becomes -20. A
    // calibration text that is not a number counts as 0.
    const QString text = QString::number(level - calibrated);
    // Only the last pressed Read button is remembered, so a reading goes to that button's field
    // even if it answers an earlier request.
    switch (m_readTarget) {
    case TankReading:
        m_pEditTankRead->setText(text);
        break;
    case HighThreshold:
        m_pEditHigh->setText(text);
        break;
    case LowThreshold:
        m_pEditLow->setText(text);
        break;
    default:
        break;
    }
}

void KivoCalPoolDialog::warn(const QString& text)
{
    KivoPrompts::instance()->warning(nullptr, QPoint(), tr("Error"), text, tr("OK"));
}

void KivoCalPoolDialog::on_read_empty_clicked()
{
    // Set before the signal, because a directly connected receiver could deliver the reading to
    // setLevel before emit returns.
    m_readTarget = TankReading;
    emit sendFactoryCommand(7);
}

void KivoCalPoolDialog::on_read_Low_clicked()
{
    m_readTarget = LowThreshold;
    emit sendFactoryCommand(7);
}

void KivoCalPoolDialog::on_read_High_clicked()
{
    m_readTarget = HighThreshold;
    emit sendFactoryCommand(7);
}

void KivoCalPoolDialog::on_cal_empty_clicked()
{
    // Nothing may be stored as the empty level before the sensor has been read.
    if (!m_hasReading) {
        warn(tr("Value is empty,please click Read Button to acquire reading."));
        return;
    }
    // The raw reading is sent and becomes the new zero of the display: after storing 500, the same
    // level reads as 0 next time, and the thresholds of step 1 are measured from it.
    emit sendFactoryCommand(8, m_lastReading);
    m_pEditTankCal->setText(QString::number(m_lastReading));
}

void KivoCalPoolDialog::on_cal_clicked()
{
    // Tested on the text because toInt turns an empty string into 0: a blank low field with a high
    // of 90 would otherwise pass as the range 0 to 90.
    if (m_pEditLow->text().isEmpty() || m_pEditHigh->text().isEmpty()) {
        warn(tr("Value is empty,please click Read Button to acquire reading."));
        return;
    }
    const int low = m_pEditLow->text().toInt(nullptr, 10);
    const int high = m_pEditHigh->text().toInt(nullptr, 10);
    // The extreme int values are refused before the comparison, because a low of INT_MIN or a high
    // of INT_MAX would pass low < high against nearly any partner.
    if (low == std::numeric_limits<int>::min() || high == std::numeric_limits<int>::max()) {
        warn(tr("Value is invalid,Please click Read Button to re-acquire."));
        return;
    }
    // Strictly less: 30 and 90 are sent, 40 and 40 are refused. The values are those on display,
    // relative to the calibration value, and not raw readings.
    if (low < high) {
        emit sendFactoryCommand(32, low, high);
        return;
    }
    warn(tr("High Threshold must be greater than Low Threshold"));
}

void KivoCalPoolDialog::on_fill_clicked(bool checked)
{
    if (checked) {
        // setChecked does not emit clicked, so on_redraw_clicked does not run and no command 2
        // goes out for the other button; its caption therefore has to be restored here.
        m_pBtnRedraw->setChecked(false);
        m_pBtnRedraw->setText(tr("Redraw"));
        m_pBtnFill->setText(tr("Stop"));
        emit sendUserCommand(0);
    } else {
        m_pBtnFill->setText(tr("Fill"));
        // A second click on the same button, by then captioned Stop, unchecks it and sends 2, the
        // stop command shared by both actions.
        emit sendUserCommand(2);
    }
}

void KivoCalPoolDialog::on_redraw_clicked(bool checked)
{
    if (checked) {
        m_pBtnRedraw->setText(tr("Stop"));
        m_pBtnFill->setChecked(false);
        m_pBtnFill->setText(tr("Fill"));
        // Switching over from a running Fill goes straight from command 0 to command 1, with no 2
        // in between.
        emit sendUserCommand(1);
    } else {
        m_pBtnRedraw->setText(tr("Redraw"));
        emit sendUserCommand(2);
    }
}

void KivoCalPoolDialog::on_next_clicked()
{
    changeStatus(1);
}

void KivoCalPoolDialog::on_previous_clicked()
{
    changeStatus(0);
}

void KivoCalPoolDialog::on_ok_clicked()
{
    // Calibrate has already sent the thresholds, so OK has nothing to send; closing without
    // Calibrate leaves them unsent.
    close();
}

void KivoCalPoolDialog::on_cancel_clicked()
{
    close();
}

void KivoCalPoolDialog::on_m_pBtnAboutusClose_clicked()
{
    close();
}

void KivoCalPoolDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event);
    // Restarts at step 0 even if the dialog was closed in step 1.
    changeStatus(0);
}

void KivoCalPoolDialog::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void KivoCalPoolDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoCalPoolDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoCalPoolDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
