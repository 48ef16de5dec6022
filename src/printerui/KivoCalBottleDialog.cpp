#include "KivoCalBottleDialog.h"

#include "KivoMaintenanceDialogs.h"
#include "KivoMessageBox.h"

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

    auto* titleRow = new QHBoxLayout();
    m_pLabelTitle = new QLabel(this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(33);
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addStretch(1);
    m_pBtnAboutusClose = new QPushButton(this);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setFixedSize(15, 15);
    titleRow->addWidget(m_pBtnAboutusClose);
    layout->addLayout(titleRow);

    m_pMessageTitle = new QLabel(this);
    m_pMessageTitle->setObjectName(QStringLiteral("message_title"));
    QFont headingFont(QStringLiteral("Calibri"), 11);
    headingFont.setBold(true);
    m_pMessageTitle->setFont(headingFont);
    layout->addWidget(m_pMessageTitle);
    m_pLabelContent = new QLabel(this);
    m_pLabelContent->setObjectName(QStringLiteral("label_content"));
    m_pLabelContent->setFont(QFont(QStringLiteral("Calibri"), 9));
    m_pLabelContent->setWordWrap(true);
    layout->addWidget(m_pLabelContent);

    const auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        return edit;
    };
    const auto button = [this](const char* name, int width) {
        auto* push = new QPushButton(this);
        push->setObjectName(QLatin1String(name));
        if (width > 0)
            push->setFixedWidth(width);
        push->setStyleSheet(KivoMaintenanceDialogs::blueButtonStyle());
        return push;
    };
    const auto label = [this](const char* name) {
        auto* text = new QLabel(this);
        text->setObjectName(QLatin1String(name));
        return text;
    };

    auto* emptyGrid = new QGridLayout();
    emptyGrid->setObjectName(QStringLiteral("gridLayout_empty"));
    m_pLabelRead = label("label_read");
    m_pEditRead = field("lineEdit_read");
    m_pBtnReadEmpty = button("read_empty", 70);
    m_pLabelCal = label("label_cal");
    m_pEditCal = field("lineEdit_cal");
    m_pBtnCalEmpty = button("cal_empty", 70);
    emptyGrid->addWidget(m_pLabelRead, 0, 0);
    emptyGrid->addWidget(m_pEditRead, 0, 1);
    emptyGrid->addWidget(m_pBtnReadEmpty, 0, 2);
    emptyGrid->addWidget(m_pLabelCal, 1, 0);
    emptyGrid->addWidget(m_pEditCal, 1, 1);
    emptyGrid->addWidget(m_pBtnCalEmpty, 1, 2);
    layout->addLayout(emptyGrid);

    auto* levelGrid = new QGridLayout();
    levelGrid->setObjectName(QStringLiteral("gridLayout_lowandhigh"));
    m_pLabelLow = label("label_low");
    m_pEditLow = field("lineEdit_low");
    m_pBtnReadLow = button("read_Low", 70);
    m_pLabelHigh = label("label_high");
    m_pEditHigh = field("lineEdit_high");
    m_pBtnReadHigh = button("read_High", 70);
    m_pBtnCal = button("cal", 70);
    levelGrid->addWidget(m_pLabelLow, 1, 0);
    levelGrid->addWidget(m_pEditLow, 1, 1);
    levelGrid->addWidget(m_pBtnReadLow, 1, 2);
    levelGrid->addWidget(m_pLabelHigh, 2, 0);
    levelGrid->addWidget(m_pEditHigh, 2, 1);
    levelGrid->addWidget(m_pBtnReadHigh, 2, 2);
    levelGrid->addWidget(m_pBtnCal, 3, 2);
    layout->addLayout(levelGrid);
    layout->addStretch(1);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch(1);
    m_pBtnPrevious = button("previous", 0);
    m_pBtnCancel = button("cancel", 0);
    m_pBtnNext = button("next", 0);
    m_pBtnOk = button("ok", 0);
    for (QPushButton* push : {m_pBtnPrevious, m_pBtnCancel, m_pBtnNext, m_pBtnOk}) {
        push->setFixedSize(70, 25);
        buttonRow->addWidget(push);
    }
    buttonRow->addStretch(1);
    layout->addLayout(buttonRow);
    m_pBtnNext->setDefault(true);

    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

void KivoCalBottleDialog::retranslateUi()
{
    setWindowTitle(tr("Dialog"));
    m_pLabelTitle->setText(tr("Calibration of Bottle Resin Level Sensor"));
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
    m_lastReading = level;
    m_hasReading = true;
    bool ok = false;
    int calibrated = m_pEditCal->text().toInt(&ok, 10);
    if (!ok)
        calibrated = 0;
    m_pEditRead->setText(QString::number(level - calibrated));
}

void KivoCalBottleDialog::on_read_empty_clicked()
{
    emit sendFactoryCommand(5);
}

void KivoCalBottleDialog::on_cal_empty_clicked()
{
    // Nothing may be stored as the empty level before the sensor has been read.
    if (!m_hasReading) {
        KivoMessageBox::warning(nullptr, QPoint(), tr("Error"),
                                tr("Value is empty,please click Read Button to acquire reading."), tr("OK"), nullptr);
        return;
    }
    emit sendFactoryCommand(6, m_lastReading);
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
