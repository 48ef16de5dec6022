/*
 * Builds the panel's controls and turns their signals into one announced setting. The slots store
 * control values in members, and sendFontProperty() adds the font file name and emits everything
 * together. Moving a slider updates only the stored value and its label; releasing it sends the
 * setting. The controls have to exist before they are connected, and be connected before the
 * defaults are set, because the slots carry the defaults into the members.
 */
#include "KivoFontWidget.h"

#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

KivoFontWidget::KivoFontWidget(QWidget* parent)
    : KivoFrameWidget(parent)
{
    // Queued connections can copy the setting only once its type is registered.
    qRegisterMetaType<KivoFontProperty>("KivoFontProperty");
    setFixedWidth(250);
    initWidget();
    initConnect();
    initDefaultParas();
}

void KivoFontWidget::initDefaultParas()
{
    // Thickness has to come before depth. The new range lifts the thickness from 0 to 10, which
    // caps the depth slider at 10; a depth of 15 set earlier would be cut to 10 and stay there
    // after the thickness rises to 30.
    m_pThicknessSlider->setRange(10, 100);
    m_pThicknessSlider->setValue(30);
    m_pDepthSlider->setValue(15);
    m_pSizeBox->setRange(0.1, 5.0);
    // During construction the content is still empty, so this value reaches m_size without an
    // announcement.
    m_pSizeBox->setValue(1.0);
    KivoNumberFieldGuard::forRange(m_pSizeBox);
}

void KivoFontWidget::setSliderLabelValue()
{
    // Slider positions are tenths of a millimetre: 30 reads 3.00.
    m_pThicknessValueLabel->setText(QString::number(m_pThicknessSlider->value() / 10.0, 'f', 2));
    m_pDepthValueLabel->setText(QString::number(m_pDepthSlider->value() / 10.0, 'f', 2));
}

void KivoFontWidget::initWidget()
{
    m_pFontTypeLabel = new QLabel(tr("Font Type:"));
    m_pThicknessLabel = new QLabel(tr("Thickness:"));
    m_pDepthLabel = new QLabel(tr("Depth:"));
    m_pSizeLabel = new QLabel(tr("Size:"));
    m_pContentLabel = new QLabel(tr("Content:"));
    m_pThicknessValueLabel = new QLabel;
    m_pDepthValueLabel = new QLabel;

    m_pFontTypeBox = new QComboBox;
    m_pFontTypeBox->addItem(tr("Arial"));
    m_pThicknessSlider = new QSlider(Qt::Horizontal);
    m_pDepthSlider = new QSlider(Qt::Horizontal);
    m_pSizeBox = new KivoDoubleSpinBox;
    m_pSizeBox->setSingleStep(0.1);
    m_pContentEdit = new QLineEdit;
    m_pContentEdit->setObjectName("fontContentEdit");

    auto* grid = new QGridLayout;
    grid->addWidget(m_pFontTypeLabel, 0, 0);
    grid->addWidget(m_pFontTypeBox, 0, 1);
    grid->addWidget(m_pThicknessLabel, 1, 0);
    grid->addWidget(m_pThicknessSlider, 1, 1);
    grid->addWidget(m_pThicknessValueLabel, 1, 2);
    grid->addWidget(m_pDepthLabel, 2, 0);
    grid->addWidget(m_pDepthSlider, 2, 1);
    grid->addWidget(m_pDepthValueLabel, 2, 2);
    grid->addWidget(m_pSizeLabel, 3, 0);
    grid->addWidget(m_pSizeBox, 3, 1);
    grid->addWidget(m_pContentLabel, 4, 0);
    grid->addWidget(m_pContentEdit, 4, 1);

    m_pItalicBox = new QCheckBox(tr("italic"));
    m_pBoldBox = new QCheckBox(tr("bold"));
    auto* styles = new QHBoxLayout;
    styles->addStretch();
    styles->addWidget(m_pItalicBox);
    styles->addSpacing(20);
    styles->addWidget(m_pBoldBox);
    styles->addStretch();

    m_pDelModeBtn = new QPushButton(tr("Delete Mode"));
    m_pDelModeBtn->setObjectName("m_pDelModeBtn");
    m_pDelModeBtn->setFixedSize(100, 23);
    m_pDelModeBtn->setCheckable(true);

    // The controls were created without a parent; adding the nested layouts to one installed on
    // this widget makes it their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(styles);
    layout->addWidget(m_pDelModeBtn, 0, Qt::AlignHCenter);
}

void KivoFontWidget::initConnect()
{
    // Fires on Return or loss of focus, so half-typed text is not announced.
    connect(m_pContentEdit, &QLineEdit::editingFinished, this, &KivoFontWidget::captureString);
    connect(m_pDepthSlider, &QSlider::valueChanged, this, &KivoFontWidget::onDepthValueChanged);
    connect(m_pThicknessSlider, &QSlider::valueChanged, this, &KivoFontWidget::onThicknessValueChanged);
    connect(m_pDepthSlider, &QSlider::sliderReleased, this, &KivoFontWidget::onDepthSliderReleased);
    connect(m_pThicknessSlider, &QSlider::sliderReleased, this, &KivoFontWidget::onThicknessSliderReleased);
    connect(m_pSizeBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoFontWidget::onSizeValueChanged);
    connect(m_pItalicBox, &QCheckBox::clicked, this, &KivoFontWidget::onItalicBoxChecked);
    connect(m_pBoldBox, &QCheckBox::clicked, this, &KivoFontWidget::onBoldBoxChecked);
    connect(m_pFontTypeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onChangeFontType(m_pFontTypeBox->itemText(index)); });
    connect(m_pDelModeBtn, &QPushButton::clicked, this, &KivoFontWidget::onDelModeBtnClicked);
    // The box already selected its first item when that was added, so this call changes nothing
    // and emits no signal; the font type is therefore stored directly below.
    m_pFontTypeBox->setCurrentIndex(0);
    m_fontType = m_pFontTypeBox->currentText();
}

void KivoFontWidget::captureString()
{
    m_content = m_pContentEdit->text();
    sendFontProperty();
}

void KivoFontWidget::onDepthValueChanged(int value)
{
    m_depth = value / 10.0f;
    m_pDepthValueLabel->setText(QString::number(double(m_depth), 'f', 2) + " mm");
}

// A lower thickness also updates the depth before the release sends both: with depth at 15,
// thickness 12 moves the depth slider to 12, and its own slot stores 1.2.
void KivoFontWidget::onThicknessValueChanged(int value)
{
    m_thickness = value / 10.0f;
    m_pThicknessValueLabel->setText(QString::number(double(m_thickness), 'f', 2) + " mm");
    // The depth never exceeds the thickness: a lower maximum pulls the depth slider down.
    m_pDepthSlider->setMaximum(value);
}

void KivoFontWidget::onDepthSliderReleased()
{
    sendFontProperty();
}

void KivoFontWidget::onThicknessSliderReleased()
{
    sendFontProperty();
}

void KivoFontWidget::onSizeValueChanged(double value)
{
    m_size = float(value);
    sendFontProperty();
}

void KivoFontWidget::onItalicBoxChecked(bool checked)
{
    m_italic = checked;
    sendFontProperty();
}

void KivoFontWidget::onBoldBoxChecked(bool checked)
{
    m_bold = checked;
    sendFontProperty();
}

void KivoFontWidget::onChangeFontType(QString fonttype)
{
    m_fontType = fonttype;
    sendFontProperty();
}

// Goes out at once, whether or not there is any text.
void KivoFontWidget::onDelModeBtnClicked(bool checked)
{
    emit changeOperationMode(checked);
}

void KivoFontWidget::sendFontProperty()
{
    // Clearing the text announces nothing.
    if (m_content.isEmpty())
        return;
    QString suffix;
    // The combined style has to be tested first, or italic alone would match it. The suffixes
    // follow the Windows font file names: Arial gives arial.ttf, ariali.ttf, arialbd.ttf or
    // arialbi.ttf.
    if (m_italic && m_bold)
        suffix = "bi";
    else if (m_italic)
        suffix = "i";
    else if (m_bold)
        suffix = "bd";
    m_fontFileName = m_fontType.toLower() + suffix + ".ttf";
    emit changeFontProperty({m_fontFileName, m_content, m_size, m_thickness, m_depth});
}
