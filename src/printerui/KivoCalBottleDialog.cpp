/*
 * Reads the bottle level sensor and lets the user store a reading as the empty level. The dialog
 * does not talk to the printer itself: a button emits a factory command, 5 to read or 6 to store,
 * and the reading comes back through setLevel, which keeps the raw value and displays it less the
 * calibration value. changeStatus picks the visible group of widgets and resets the step 0 fields,
 * on construction and at every show. Calibrating relies on an earlier reading, so Read has to come
 * first.
 */
#include "KivoCalBottleDialog.h"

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

KivoCalBottleDialog::KivoCalBottleDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    m_pEditCal->setText(QStringLiteral("0"));
    changeStatus(0);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
}

KivoCalBottleDialog::~KivoCalBottleDialog() = default;

void KivoCalBottleDialog::setupUi()
{
    setObjectName(QStringLiteral("KivoCalBottleDialog"));
    resize(436, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 24);

    const KivoCalibrationForm::Heading heading = KivoCalibrationForm::addHeading(this, layout);
    m_pLabelTitle = heading.title;
    m_pBtnAboutusClose = heading.close;
    m_pMessageTitle = heading.message;
    m_pLabelContent = heading.content;

    const KivoCalibrationForm::Levels levels =
        KivoCalibrationForm::addLevels(this, layout, {"label_read", "lineEdit_read", "label_cal", "lineEdit_cal"});
    m_pLabelRead = levels.emptyRead.label;
    m_pEditRead = levels.emptyRead.field;
    m_pBtnReadEmpty = levels.emptyRead.button;
    m_pLabelCal = levels.emptyCalibration.label;
    m_pEditCal = levels.emptyCalibration.field;
    m_pBtnCalEmpty = levels.emptyCalibration.button;
    m_pLabelLow = levels.low.label;
    m_pEditLow = levels.low.field;
    m_pBtnReadLow = levels.low.button;
    m_pLabelHigh = levels.high.label;
    m_pEditHigh = levels.high.field;
    m_pBtnReadHigh = levels.high.button;
    m_pBtnCal = levels.calibrate;
    layout->addStretch(1);

    const KivoCalibrationForm::Steps steps = KivoCalibrationForm::addSteps(this, layout);
    m_pBtnPrevious = steps.previous;
    m_pBtnCancel = steps.cancel;
    m_pBtnNext = steps.next;
    m_pBtnOk = steps.ok;

    retranslateUi();
    // Must come last: it searches the children by object name, so on_read_empty_clicked is bound
    // only if a child called read_empty exists by now.
    QMetaObject::connectSlotsByName(this);
}

void KivoCalBottleDialog::retranslateUi()
{
    m_pLabelTitle->setText(tr("Calibration of Bottle Resin Level Sensor"));
    setWindowTitle(m_pLabelTitle->text());
    m_pMessageTitle->setText(tr("Resin bottle empty liquid level calibration"));
    m_pLabelContent->setText(tr(" 1. Install the resin bottle\n 2. Click the 'Read' button to read the liquid level "
                                "information\n 3. Click the 'Calibrate' button to set the current level value as the "
                                "'empty' level"));
    m_pLabelRead->setText(tr("Bottle Reading"));
    m_pBtnReadEmpty->setText(tr("Read"));
    m_pLabelCal->setText(tr("Calibration Bottle Level"));
    m_pBtnCalEmpty->setText(tr("Calibrate"));
    m_pLabelLow->setText(tr("Bottle Level(Low)"));
    m_pBtnReadLow->setText(tr("Read"));
    m_pLabelHigh->setText(tr("Bottle Level(High)"));
    m_pBtnReadHigh->setText(tr("Read"));
    m_pBtnCal->setText(tr("Calibrate"));
    m_pBtnPrevious->setText(tr("Previous"));
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnNext->setText(tr("Next"));
    m_pBtnOk->setText(tr("OK"));
}

void KivoCalBottleDialog::changeStatus(int step)
{
    // A level widget added to the form belongs in one of these two groups, otherwise switching
    // steps does not show or hide it.
    QWidget* const emptyWidgets[] = {m_pLabelRead, m_pEditRead, m_pBtnReadEmpty,
                                     m_pLabelCal,  m_pEditCal,  m_pBtnCalEmpty};
    QWidget* const levelWidgets[] = {m_pLabelLow, m_pEditLow,     m_pBtnReadLow, m_pLabelHigh,
                                     m_pEditHigh, m_pBtnReadHigh, m_pBtnCal};
    if (step == 0) {
        for (QWidget* widget : emptyWidgets)
            widget->show();
        m_pEditRead->setText(QString());
        m_pEditCal->setText(QStringLiteral("0"));
        for (QWidget* widget : levelWidgets)
            widget->hide();
        m_pBtnPrevious->hide();
        m_pBtnNext->hide();
        m_pBtnCancel->show();
        m_pBtnOk->show();
    } else if (step == 1) {
        for (QWidget* widget : emptyWidgets)
            widget->hide();
        for (QWidget* widget : levelWidgets)
            widget->show();
        m_pBtnPrevious->show();
        m_pBtnNext->hide();
        m_pBtnCancel->hide();
        m_pBtnOk->show();
    }
}

void KivoCalBottleDialog::setLevel(int level)
{
    // The raw value is kept apart from the displayed one because calibration needs it: with 500 as
    // calibration value, a reading of 520 shows as 20 but is kept as 520.
    m_lastReading = level;
    m_hasReading = true;
    bool ok = false;
    int calibrated = m_pEditCal->text().toInt(&ok, 10);
    // An empty or non-numeric calibration field counts as 0, so the raw reading is shown.
    if (!ok)
        calibrated = 0;
    m_pEditRead->setText(QString::number(level - calibrated));
}

void KivoCalBottleDialog::on_read_empty_clicked()
{
    // Only a request: m_pEditRead changes when the answer is passed to setLevel, and until then
    // the previous reading stays in force.
    emit sendFactoryCommand(5);
}

// The test uses m_hasReading and not the value, because 0 is both the initial m_lastReading and a
// value setLevel can be given.
void KivoCalBottleDialog::on_cal_empty_clicked()
{
    // Nothing may be stored as the empty level before the sensor has been read.
    if (!m_hasReading) {
        KivoPrompts::instance()->warning(nullptr, QPoint(), tr("Error"),
                                         tr("Value is empty,please click Read Button to acquire reading."), tr("OK"));
        return;
    }
    emit sendFactoryCommand(6, m_lastReading);
    // Updating the field makes the next reading relative to the new empty level: after 500 is
    // calibrated, a second reading of 500 shows 0. The reading already on display stays unchanged.
    m_pEditCal->setText(QString::number(m_lastReading));
}

void KivoCalBottleDialog::on_read_Low_clicked()
{
    emit sendFactoryCommand(5);
}

void KivoCalBottleDialog::on_read_High_clicked()
{
    emit sendFactoryCommand(5);
}

// The low and high levels are never calibrated from here: the step-1 controls stay hidden.
void KivoCalBottleDialog::on_cal_clicked()
{
}

void KivoCalBottleDialog::on_next_clicked()
{
}

void KivoCalBottleDialog::on_previous_clicked()
{
}

void KivoCalBottleDialog::on_ok_clicked()
{
    // Nothing is left to send here: the empty level went out when Calibrate was clicked. For the
    // same reason Cancel, which also just closes, does not undo it.
    close();
}

void KivoCalBottleDialog::on_cancel_clicked()
{
    close();
}

void KivoCalBottleDialog::on_m_pBtnAboutusClose_clicked()
{
    close();
}

void KivoCalBottleDialog::showEvent(QShowEvent* event)
{
    Q_UNUSED(event);
    // Clears the fields while the dialog is being shown, so the displayed values of the previous
    // session do not reappear.
    changeStatus(0);
}

void KivoCalBottleDialog::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void KivoCalBottleDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoCalBottleDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoCalBottleDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    m_frame.paint();
}
