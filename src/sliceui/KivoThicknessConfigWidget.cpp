/*
 * Builds the panel that edits the print parameters of one segment, the first three layers or the
 * others, and keeps the values in use in m_info. An edit runs from a control's signal to its slot,
 * which writes it into m_info and publishes the whole record through changeParameter. A record
 * from outside takes the opposite path, through onChangeViewParameter and showRecord, with the
 * panel's own signals blocked so that nothing is sent back. The printer type decides which rows
 * show. Controls are built, then filled, then connected, so the first fill runs no slot.
 */
#include "KivoThicknessConfigWidget.h"

#include "KivoComboBox.h"
#include "KivoDoubleSpinBox.h"
#include "KivoLineEdit.h"
#include "KivoNumberFieldGuard.h"
#include "KivoNumberPatternValidator.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSelfDefineResin.h"
#include "KivoSharedConstants.h"
#include "KivoShownNumber.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceSettings.h"
#include "KivoTextButton.h"
#include "ResinSetting.h"
#include "RvmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shared by the spin box's first value and by both halves of resetParameters, so the shown power
// and the one in m_info start out equal.
constexpr int kDefaultPower = 250;

// Thickness texts 0.010 to 0.500 with a third decimal of 0 or 5; "[.]" stands for the decimal
// point of the user's locale.
const char* const kThicknessPattern = "0[.]0[1-9][05]|0[.][1-4][0-9][05]|0[.]500";
// One alternative for each part of the range, with at most one decimal: 25.5 passes by the first,
// whose decimal stops at 5, 24.9 by the second, 19.9 by the third. 25.6 and 0.0 match none of
// them. The parts are optional so that a text can be typed digit by digit.
const char* const kExposurePattern =
    "[2][5]?([.][0-5])?|[2][0-4]?([.][0-9])?|[1][0-9]?([.][0-9])?|[1-9]?([.][0-9])?|[0]?([.][1-9])?";

// The replacement is textual, so a pattern must spell its decimal point exactly "[.]" to follow
// the locale. With a decimal comma, "0[.]500" becomes "0[,]500" and then takes 0,500 and not
// 0.500.
QRegExp localePattern(const char* pattern)
{
    const QString point = QRegExp::escape(QString(KivoShownNumber::locale().decimalPoint()));
    return QRegExp(
        QString::fromLatin1(pattern).replace(QStringLiteral("[.]"), QLatin1Char('[') + point + QLatin1Char(']')));
}

// QRegExpValidator matches the whole text, so 0 to 25 pass, without a leading zero, and 26 does
// not. The same limits stand in on_editChanged_cooldown and in the guard's message; change them
// together.
const char* const kCooldownPattern = "^([0-9])|([1][0-9])|([2][0-5])$";
// 1 to 15, where a single digit may carry a leading zero: 05 passes and reads as 5. The limits are
// repeated in on_editChanged_height and in the guard's message.
const char* const kHeightPattern = "^(0?[1-9]|1[0-5])$";

// The exposure pattern admits texts on the way to a value ("", "0", ".0"); they are not values
// of the field's range (0.1 to 25.5), so they are only intermediate.
class ExposureValidator : public KivoNumberPatternValidator
{
public:
    explicit ExposureValidator(QObject* parent)
        : KivoNumberPatternValidator(localePattern(kExposurePattern), KivoShownNumber::locale(), parent)
    {
    }

    State validate(QString& input, int& position) const override
    {
        // The base class judges the pattern first, and a text it accepts must also be a value.
        // ".0" matches the pattern but gives 0 tenths, so exposureOfText returns -1 and the text
        // stays intermediate.
        const State state = KivoNumberPatternValidator::validate(input, position);
        if (state == Acceptable && KivoThicknessConfigWidget::exposureOfText(input) < 0.0f)
            return Intermediate;
        return state;
    }
};

// The thickness pattern asks for three decimals ("0.050"), but the list shows its entries in the
// shortest form ("0.05"): a typed text that names a thickness of the table's rule with at most
// three decimals is a value too.
class ThicknessValidator : public KivoNumberPatternValidator
{
public:
    explicit ThicknessValidator(QObject* parent)
        : KivoNumberPatternValidator(localePattern(kThicknessPattern), KivoShownNumber::locale(), parent)
    {
    }

    State validate(QString& input, int& position) const override
    {
        const State state = KivoNumberPatternValidator::validate(input, position);
        // An accepted or invalid text keeps the base class's verdict; this override can only raise
        // an intermediate one.
        if (state != Intermediate)
            return state;
        const int sign = input.indexOf(KivoShownNumber::locale().decimalPoint());
        bool ok = false;
        const double value = KivoShownNumber::locale().toDouble(input, &ok);
        // For "0.05" the decimal point is at index 1 and the length is 4, which leaves 4 - 1 - 1 =
        // 2 decimals; the text is accepted if the segment rules have no error for 0.05. A text
        // without a decimal point gives -1 for the index and stays intermediate.
        if (ok && sign >= 0 && input.size() - sign - 1 <= 3 && KivoSliceSegmentRules::thicknessError(value).isEmpty())
            return Acceptable;
        return state;
    }
};

bool isMorvoC(const QString& type)
{
    return type == KivoPrinterType::MORVO_C;
}

// The text a choice box shows for a value: its item's text ("Auto" for -1), else the number.
QString choiceText(const QComboBox* box, int value)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toInt() == value)
            return box->itemText(i);
    }
    return QString::number(value);
}

// The value an ended entry of a choice box stands for: an entry's own text ("Auto") is that
// entry's value, never a number read from it; else a number of the range; else none (-2).
int choiceValue(const QComboBox* box, const QString& text, int minimum, int maximum)
{
    // -2 can mean "none" because -1 is already the value of the "Auto" entry. In the height box,
    // "8" is found as an entry, "12" is no entry but lies within 1 to 15 and gives 12, and "30"
    // gives -2. The entry is searched first, since the translated "Auto" is no number.
    const int item = box->findText(text);
    if (item >= 0)
        return box->itemData(item).toInt();
    bool number = false;
    const int value = text.toInt(&number);
    return number && value >= minimum && value <= maximum ? value : -2;
}

QWidget* fieldRow(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    // The layout is already installed on the row, so adding a widget makes the row its parent.
    // Hiding the row in setRowVisible therefore hides the field together with its button or label.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return row;
}
} // namespace

const QString KivoThicknessConfigWidget::kDefault = QStringLiteral("Default");

QString KivoThicknessConfigWidget::exposureText(double exposure)
{
    return KivoShownNumber::text(exposure, 'f', 1);
}

KivoThicknessConfigWidget::KivoThicknessConfigWidget(QWidget* parent, KivoSliceConfigureModel* model, bool isUpper)
    : KivoWidget(parent)
    , m_model(model)
    , m_isUpper(isUpper)
{
    // The three openers are members and not direct calls, so that what a button opens can be
    // exchanged; the button slots test them first, and an empty one makes the click do nothing.
    m_urlOpener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_resinListOpener = [this] { KivoSelfDefineResin::execFor(m_model); };
    m_rvmInfoOpener = [](QWidget* panel) { RvmDialog::execFor(panel); };
    buildControls();
    // The empty type makes resetParameters ask the printer type manager. It needs the controls
    // from buildControls, and it runs before makeConnections so that filling the lists does not
    // run the slots once per entry while m_info is still incomplete.
    resetParameters(QString());
    makeConnections();
    // Registered last, when the controls are filled and connected, because an update of the type
    // works on all of them.
    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
}

KivoThicknessConfigWidget::~KivoThicknessConfigWidget()
{
    // Undoes the constructor's registration, so that the manager is not left with a pointer to a
    // destroyed panel.
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
}

void KivoThicknessConfigWidget::buildControls()
{
    auto* outer = new QHBoxLayout(this);
    // The layout holds the panel at its size hint. Showing a pane, a row or the refusal text
    // therefore changes the panel's own size, and resizeEvent passes that on as sizeChanged.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Basic pane.
    m_basicPane = new QWidget(this);
    auto* basicColumn = new QVBoxLayout(m_basicPane);
    basicColumn->setContentsMargins(3, 3, 3, 0);
    // Which layers the panel sets, named over its rows: the page shows two panels at once.
    m_titleLabel = new QLabel(m_basicPane);
    m_titleLabel->setObjectName(QStringLiteral("panelTitle"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    basicColumn->addWidget(m_titleLabel);
    updateTitle();
    auto* basic = new QFormLayout();
    basic->setVerticalSpacing(1);
    basicColumn->addLayout(basic);
    const auto basicLabel = [this](const QString& text) {
        // At least the English width; longer translations widen the panel instead of being cut.
        auto* label = new QLabel(text, m_basicPane);
        label->setMinimumWidth(105);
        label->setFixedHeight(20);
        return label;
    };
    const auto dotsButton = [this]() {
        auto* button = new QPushButton(QStringLiteral("..."), m_basicPane);
        button->setObjectName(QStringLiteral("btn_myPreference"));
        button->setFixedSize(20, 20);
        return button;
    };

    m_resinBox = new QComboBox(m_basicPane);
    m_resinBox->setObjectName(QStringLiteral("resinBox"));
    m_resinBox->setFixedSize(155, 20);
    m_resinBtn = dotsButton();
    basic->addRow(basicLabel(tr("Resin Type:")), fieldRow(m_basicPane, {m_resinBox, m_resinBtn}));

    m_preferenceBox = new QComboBox(m_basicPane);
    m_preferenceBox->setObjectName(QStringLiteral("preferenceBox"));
    m_preferenceBox->setFixedSize(155, 20);
    m_preferenceBtn = dotsButton();
    // A row that can be hidden is stored as label and field under its index, because setRowVisible
    // has to hide the two separately. The resin, thickness, exposure and cool down rows have no
    // index and stay shown.
    m_rowLabels[RowPreference] = basicLabel(tr("Preference:"));
    m_rowFields[RowPreference] = fieldRow(m_basicPane, {m_preferenceBox, m_preferenceBtn});
    basic->addRow(m_rowLabels[RowPreference], m_rowFields[RowPreference]);

    m_thicknessValidator = new ThicknessValidator(this);
    m_thicknessBox = new KivoComboBox(m_basicPane);
    m_thicknessBox->setObjectName(QStringLiteral("thicknessBox"));
    m_thicknessBox->setFixedSize(175, 20);
    m_thicknessBox->setRegExpValidator(m_thicknessValidator);
    m_thicknessBox->mmlabelshow();
    basic->addRow(basicLabel(tr("Thickness:")), m_thicknessBox);

    m_exposureEdit = new KivoLineEdit(m_basicPane);
    m_exposureEdit->setObjectName(QStringLiteral("exposureEdit"));
    m_exposureEdit->setFixedSize(175, 20);
    m_exposureEdit->secondlabelshow();
    m_exposureEdit->setNumberLocale(KivoShownNumber::locale());
    m_exposureEdit->setDoubleRange(0.1f, 25.5f);
    m_exposureEdit->setN(0.1f);
    m_exposureEdit->m_bStepEnabled = true;
    m_exposureEdit->setValidator(new ExposureValidator(m_exposureEdit));
    basic->addRow(basicLabel(tr("Exposure Time:")), m_exposureEdit);

    m_cooldownValidator = new QRegExpValidator(QRegExp(QString::fromLatin1(kCooldownPattern)), this);
    m_cooldownBox = new KivoComboBox(m_basicPane);
    m_cooldownBox->setObjectName(QStringLiteral("cooldownBox"));
    m_cooldownBox->setFixedSize(175, 20);
    m_cooldownBox->setRegExpValidator(m_cooldownValidator);
    m_cooldownBox->secondlabelshow();
    basic->addRow(basicLabel(tr("Cool Down Time:")), m_cooldownBox);

    m_flickerBox = new QCheckBox(m_basicPane);
    m_flickerBox->setObjectName(QStringLiteral("flickerBox"));
    m_flickerBox->setFixedHeight(20);
    m_flickerHelp = new QPushButton(m_basicPane);
    m_flickerHelp->setObjectName(QStringLiteral("flickeringHelp"));
    m_flickerHelp->setToolTip(tr("Refer to the help of Flickering Settings"));
    m_flickerHelp->setFixedSize(20, 20);
    auto* flickerRow = new QWidget(m_basicPane);
    auto* flickerLayout = new QHBoxLayout(flickerRow);
    flickerLayout->setContentsMargins(0, 0, 0, 0);
    flickerLayout->addWidget(m_flickerBox);
    flickerLayout->addSpacing(10);
    flickerLayout->addWidget(m_flickerHelp);
    flickerLayout->addSpacing(7);
    m_rowLabels[RowFlicker] = basicLabel(tr("Edge Flickering:"));
    m_rowFields[RowFlicker] = flickerRow;
    basic->addRow(m_rowLabels[RowFlicker], flickerRow);

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch();
    // A panel gets one of the two buttons: the upper one the switch for the advanced pane, the
    // lower one the help for the settings. The code that uses m_advancedBtn or m_settingInfoBtn
    // later has to test the pointer first.
    if (m_isUpper) {
        m_advancedBtn = new KivoTextButton(m_basicPane);
        m_advancedBtn->setObjectName(QStringLiteral("advancedButton"));
        m_advancedBtn->setText(tr("<< Advanced"));
        m_advancedBtn->setFixedSize(98, 20);
        bottom->addWidget(m_advancedBtn, 0, Qt::AlignTop);
    } else {
        m_settingInfoBtn = new QPushButton(m_basicPane);
        m_settingInfoBtn->setObjectName(QStringLiteral("settingInfo"));
        m_settingInfoBtn->setToolTip(tr("Refer to the help of printing parameters settings"));
        m_settingInfoBtn->setFixedSize(20, 20);
        bottom->addWidget(m_settingInfoBtn, 1, Qt::AlignRight);
    }
    bottom->addSpacing(7);
    basicColumn->addLayout(bottom);
    // Why the last value was not taken, until the panel shows another segment.
    m_refusalLabel = new QLabel(m_basicPane);
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setWordWrap(true);
    m_refusalLabel->setMaximumWidth(280);
    // Hidden explicitly, because showRefusal takes isHidden() as the sign that no refusal is being
    // shown and that it may start a new text.
    m_refusalLabel->hide();
    basicColumn->addWidget(m_refusalLabel);
    outer->addWidget(m_basicPane);

    // Advanced pane.
    m_advancedPane = new QWidget(this);
    auto* advanced = new QFormLayout(m_advancedPane);
    advanced->setContentsMargins(3, 3, 3, 0);
    advanced->setVerticalSpacing(1);
    const auto advancedLabel = [this](const QString& text) {
        auto* label = new QLabel(text, m_advancedPane);
        label->setMinimumWidth(80);
        return label;
    };

    m_shrinkSpin = new KivoDoubleSpinBox(m_advancedPane);
    m_shrinkSpin->setObjectName(QStringLiteral("shrinkSpin"));
    m_shrinkSpin->setFixedSize(110, 20);
    m_shrinkSpin->setSuffix(QStringLiteral("mm"));
    m_shrinkSpin->setDecimals(3);
    m_shrinkSpin->setRange(-3.0, 3.0);
    m_shrinkSpin->setSingleStep(0.1);
    m_shrinkSpin->setValue(0.0);
    m_shrinkHelp = new QPushButton(m_advancedPane);
    m_shrinkHelp->setObjectName(QStringLiteral("shrinkHelp"));
    m_shrinkHelp->setToolTip(tr("Refer to the help of Shrink Settings"));
    m_shrinkHelp->setFixedSize(20, 20);
    advanced->addRow(advancedLabel(tr("Shrink:")), fieldRow(m_advancedPane, {m_shrinkSpin, m_shrinkHelp}));

    m_speedBox = new QComboBox(m_advancedPane);
    m_speedBox->setObjectName(QStringLiteral("speedBox"));
    m_speedBox->setFixedSize(110, 20);
    advanced->addRow(advancedLabel(tr("Motor Speed:")), m_speedBox);

    m_heightValidator = new QRegExpValidator(QRegExp(QString::fromLatin1(kHeightPattern)), this);
    m_heightBox = new KivoComboBox(m_advancedPane);
    m_heightBox->setObjectName(QStringLiteral("heightBox"));
    m_heightBox->setFixedSize(110, 20);
    m_heightBox->setRegExpValidator(m_heightValidator);
    m_heightBox->mmlabelshow();
    advanced->addRow(advancedLabel(tr("Rise Height:")), m_heightBox);

    m_powerSpin = new QSpinBox(m_advancedPane);
    m_powerSpin->setObjectName(QStringLiteral("powerSpin"));
    m_powerSpin->setFixedSize(110, 20);
    m_powerSpin->setRange(1, 300);
    m_powerSpin->setSingleStep(1);
    m_powerSpin->setValue(kDefaultPower);
    m_rowLabels[RowPower] = advancedLabel(tr("LED Power:"));
    m_rowFields[RowPower] = m_powerSpin;
    advanced->addRow(m_rowLabels[RowPower], m_powerSpin);

    m_infillSlider = new QSlider(Qt::Horizontal, m_advancedPane);
    m_infillSlider->setObjectName(QStringLiteral("infillSlider"));
    // The slider counts in tenths of full infill, and m_info.infill holds this count, not the
    // percentage. Position 7 is stored as 7 and shown as "70%" by onInfillValueChanged.
    m_infillSlider->setRange(0, 10);
    m_infillSlider->setSingleStep(1);
    // No slot is connected yet, so the label below is given the matching "100%" by hand.
    m_infillSlider->setValue(10);
    m_infillLabel = new QLabel(QStringLiteral("100%"), m_advancedPane);
    m_infillLabel->setObjectName(QStringLiteral("infillLabel"));
    // Room for the widest value in the label's own font: a fixed width cut "100%" to "100(".
    m_infillLabel->setMinimumWidth(m_infillLabel->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 2);
    m_rowLabels[RowInfill] = advancedLabel(tr("Infill:"));
    m_rowFields[RowInfill] = fieldRow(m_advancedPane, {m_infillSlider, m_infillLabel});
    advanced->addRow(m_rowLabels[RowInfill], m_rowFields[RowInfill]);

    m_rvmBox = new QCheckBox(m_advancedPane);
    m_rvmBox->setObjectName(QStringLiteral("rvmBox"));
    m_rvmBox->setFixedHeight(20);
    m_rvmInfo = new QPushButton(m_advancedPane);
    m_rvmInfo->setObjectName(QStringLiteral("rvmInfo"));
    m_rvmInfo->setToolTip(tr("RVM mode requirements and model design specification"));
    m_rvmInfo->setFixedSize(20, 20);
    auto* rvmRow = new QWidget(m_advancedPane);
    auto* rvmLayout = new QHBoxLayout(rvmRow);
    rvmLayout->setContentsMargins(0, 0, 0, 0);
    rvmLayout->addWidget(m_rvmBox);
    rvmLayout->addSpacing(100);
    rvmLayout->addWidget(m_rvmInfo, 1, Qt::AlignRight);
    m_rowLabels[RowRvm] = advancedLabel(tr("RVM:"));
    m_rowFields[RowRvm] = rvmRow;
    advanced->addRow(m_rowLabels[RowRvm], rvmRow);

    m_pauseBox = new QCheckBox(m_advancedPane);
    m_pauseBox->setObjectName(QStringLiteral("pauseBox"));
    m_pauseBox->setFixedHeight(20);
    m_rowLabels[RowPause] = advancedLabel(tr("Pause:"));
    m_rowFields[RowPause] = m_pauseBox;
    advanced->addRow(m_rowLabels[RowPause], m_pauseBox);
    if (!m_isUpper)
        setRowVisible(RowPause, false);

    outer->addWidget(m_advancedPane);
    m_advancedPane->hide();
    // Comes last because the guards need the fields of both panes and read the limits of the
    // shrink and power boxes for their messages.
    guardNumberFields();
}

void KivoThicknessConfigWidget::guardNumberFields()
{
    // A refused entry goes back to what the slicer gets (m_info), never to a number of its own.
    const QLocale numbers = KivoShownNumber::locale();
    // Each guard gets its field and the range to name when an entry is refused. The four text
    // fields also pass a function for the text to go back to; it reads m_info when it is called,
    // so it gives the value in use at that moment. The limits of these four are written out here,
    // apart from their validators, so a changed range has to be changed in both places. The spin
    // boxes' limits are read from the boxes.
    m_guards = {
        new KivoNumberFieldGuard(m_exposureEdit, tr("%1 to %2 s").arg(exposureText(0.1), exposureText(25.5)),
                                 [this] { return exposureText(m_info.exposure); }),
        new KivoNumberFieldGuard(
            m_thicknessBox->lineEdit(),
            tr("%1 to %2 mm in steps of %3 mm")
                .arg(numbers.toString(0.01, 'f', 3), numbers.toString(0.5, 'f', 3), numbers.toString(0.005, 'f', 3)),
            [this] { return thicknessInUseText(); }),
        new KivoNumberFieldGuard(m_cooldownBox->lineEdit(), tr("%1 to %2 s").arg(0).arg(25),
                                 [this] { return choiceText(m_cooldownBox, m_info.cooldown); }),
        new KivoNumberFieldGuard(m_heightBox->lineEdit(), tr("%1 to %2 mm").arg(1).arg(15),
                                 [this] { return choiceText(m_heightBox, m_info.liftHeight); }),
        new KivoNumberFieldGuard(
            m_shrinkSpin,
            tr("%1 to %2 mm")
                .arg(numbers.toString(m_shrinkSpin->minimum()), numbers.toString(m_shrinkSpin->maximum()))),
        new KivoNumberFieldGuard(m_powerSpin, tr("%1 to %2").arg(m_powerSpin->minimum()).arg(m_powerSpin->maximum())),
    };
    for (KivoNumberFieldGuard* guard : m_guards)
        connect(guard, &KivoNumberFieldGuard::refused, this, &KivoThicknessConfigWidget::showRefusal);
}

QString KivoThicknessConfigWidget::thicknessInUseText() const
{
    // The text in use should look as the list shows it: for an entry holding 0.05 the entry's own
    // short text, and for a typed value that is not the current entry three decimals, such as
    // "0.125".
    const int row = m_thicknessBox->currentIndex();
    if (row >= 0 && m_thicknessBox->itemData(row).toString().toDouble() == m_info.thickness)
        return m_thicknessBox->itemText(row);
    return KivoShownNumber::locale().toString(m_info.thickness, 'f', 3);
}

// The first reason replaces the old text, and later ones are added on lines of their own while the
// label is shown. The text is split at the line breaks to compare whole reasons, so the same
// refusal coming twice is listed once. adjustSize makes room for the new line at once.
void KivoThicknessConfigWidget::showRefusal(const QString& reason)
{
    // Refusals that come together (a preset with two values out of range) are all said.
    if (m_refusalLabel->isHidden())
        m_refusalLabel->setText(reason);
    else if (!m_refusalLabel->text().split(QLatin1Char('\n')).contains(reason))
        m_refusalLabel->setText(m_refusalLabel->text() + QLatin1Char('\n') + reason);
    m_refusalLabel->show();
    adjustSize();
}

void KivoThicknessConfigWidget::settleFields()
{
    // The label is hidden before the guards settle, so a refusal they report meanwhile reaches
    // showRefusal, starts a new text and stays on screen.
    m_refusalLabel->hide();
    for (KivoNumberFieldGuard* guard : m_guards)
        guard->settle();
}

void KivoThicknessConfigWidget::setRowVisible(Row row, bool visible)
{
    // Both pointers must have been stored by buildControls, so a row can be switched only after it
    // has been built.
    m_rowLabels[row]->setVisible(visible);
    m_rowFields[row]->setVisible(visible);
    // The start-up for other types hides the flicker controls themselves, not only their row.
    if (row == RowFlicker) {
        m_flickerBox->setVisible(visible);
        m_flickerHelp->setVisible(visible);
    }
}

// Must run once, after the first fill. The setters and showRecord change the controls in code, and
// those changes pass through the same slots as the user's, which is how labels and lists follow
// them.
void KivoThicknessConfigWidget::makeConnections()
{
    connect(m_resinBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_sel_type(m_resinBox->itemText(index)); });
    connectPreferenceBox();
    // The thickness and preference boxes are connected by functions of their own because their
    // connections can be cut and made again one by one.
    connectThicknessBox();
    // A typed value is taken when the entry ends (Return, Enter, the focus leaving), never on the
    // way: a half-typed "0.1" of "0.125" is no value the user chose. Picking an entry takes that
    // entry's value even when it is the current one, whose index does not change.
    connect(m_thicknessBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { on_editChanged_thickness(m_thicknessBox->lineEdit()->text()); });
    connect(m_thicknessBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (m_thicknessBox->itemData(index).toString().toDouble() != m_info.thickness)
            on_sel_thickness(m_thicknessBox->itemData(index).toString());
    });
    // A text the panel or a preset puts in is in use at once; a typed one when its entry ends.
    connect(m_exposureEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!KivoNumberFieldGuard::of(m_exposureEdit)->entryOpen())
            onExposureEdited(text);
    });
    connect(m_exposureEdit, &QLineEdit::editingFinished, this, [this] { onExposureEdited(m_exposureEdit->text()); });
    connect(m_cooldownBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onCooldownActived(m_cooldownBox->itemText(index)); });
    // Picking the entry that is already current, as can happen after a typed number, changes no
    // index, and activated is then the signal that brings its value back. When both signals come,
    // the second finds the value already in m_info and publishes nothing.
    connect(m_cooldownBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { onCooldownActived(m_cooldownBox->itemText(index)); });
    connect(m_cooldownBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { on_editChanged_cooldown(m_cooldownBox->lineEdit()->text()); });
    connect(m_shrinkSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoThicknessConfigWidget::onShrinkValueChanged);
    // The speed box is not editable, so its value moves with its index and one signal is enough.
    connect(m_speedBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onSpeedActived(m_speedBox->itemText(index)); });
    connect(m_heightBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onLiftHeightActived(m_heightBox->itemText(index)); });
    connect(m_heightBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { onLiftHeightActived(m_heightBox->itemText(index)); });
    connect(m_heightBox->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { on_editChanged_height(m_heightBox->lineEdit()->text()); });
    connect(m_infillSlider, &QSlider::valueChanged, this, &KivoThicknessConfigWidget::onInfillValueChanged);
    connect(m_pauseBox, &QCheckBox::toggled, this, &KivoThicknessConfigWidget::onPauseChecked);
    connect(m_preferenceBtn, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onPreferenceBtnClicked);
    connect(m_flickerBox, &QCheckBox::toggled, this, &KivoThicknessConfigWidget::onFlickerChecked);
    connect(m_rvmBox, &QCheckBox::toggled, this, &KivoThicknessConfigWidget::onRVMChecked);
    connect(m_powerSpin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &KivoThicknessConfigWidget::onPowerValueChanged);
    connect(m_resinBtn, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onTypeBtnClicked);
    connect(m_shrinkHelp, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onShrinkHelpBtnClicked);
    connect(m_flickerHelp, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onFlickerHelpBtnClicked);
    connect(m_rvmInfo, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onRvmInfoBtnClicked);
    if (m_settingInfoBtn)
        connect(m_settingInfoBtn, &QPushButton::clicked, this, &KivoThicknessConfigWidget::onSettingInfoBtnClicked);
    if (m_advancedBtn) {
        // Slots run in the order they were connected: slotExtension has already switched the pane
        // when advanceTriggered goes out, so its receivers find the panel in the new state.
        connect(m_advancedBtn, &QPushButton::clicked, this, &KivoThicknessConfigWidget::slotExtension);
        connect(m_advancedBtn, &QPushButton::clicked, this, &KivoThicknessConfigWidget::advanceTriggered);
    }
    connect(m_model, &KivoSliceConfigureModel::resinSettingAdded, this,
            &KivoThicknessConfigWidget::onResinSettingAdded);
    connect(m_model, &KivoSliceConfigureModel::resinSettingModified, this,
            &KivoThicknessConfigWidget::onResinSettingModified);
    connect(m_model, &KivoSliceConfigureModel::resinSettingRemoved, this,
            &KivoThicknessConfigWidget::onResinSettingRemoved);
}

void KivoThicknessConfigWidget::connectThicknessBox()
{
    // The handle is kept so that this one connection can be cut without touching the others on the
    // box. Each call makes a new connection and overwrites the handle, so disconnect first:
    // otherwise a change would run on_sel_thickness twice, and the older connection could no
    // longer be cut by its handle.
    m_thicknessConnection =
        connect(m_thicknessBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { on_sel_thickness(m_thicknessBox->itemData(index).toString()); });
}

void KivoThicknessConfigWidget::disconnectThicknessBox()
{
    disconnect(m_thicknessConnection);
}

void KivoThicknessConfigWidget::connectPreferenceBox()
{
    // The same rule as for the thickness box applies: one connection at a time, cut through the
    // handle before a new one is made.
    m_preferenceConnection =
        connect(m_preferenceBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int index) { onPreferenceIndexChanged(m_preferenceBox->itemData(index).toString()); });
}

void KivoThicknessConfigWidget::disconnectPreferenceBox()
{
    disconnect(m_preferenceConnection);
}

void KivoThicknessConfigWidget::publish()
{
    // The signal carries the whole record and not the changed field, so a slot has to write to
    // m_info before it calls this. While onChangeViewParameter blocks the panel's signals, the
    // emit reaches no receiver.
    emit changeParameter(m_info);
}

// ---- lists ----

void KivoThicknessConfigWidget::fillCooldownBox()
{
    // The data, not the text, is what goes into m_info: "Auto" is translated, its -1 is not. The
    // first entry added to an empty box becomes current, so a newly filled box starts on "Auto".
    m_cooldownBox->addItem(tr("Auto"), QStringLiteral("-1"));
    for (const char* value : {"0", "1", "2", "3", "5", "10", "15", "20"})
        m_cooldownBox->addItem(QString::fromLatin1(value), QString::fromLatin1(value));
}

void KivoThicknessConfigWidget::fillSpeedBox()
{
    // The stored number falls as the speed rises: High is 3 and Low is 10, the value set for
    // MORVO_C. A number without an entry here cannot be shown by setSpeed.
    m_speedBox->addItem(tr("Auto"), QStringLiteral("-1"));
    m_speedBox->addItem(tr("High"), QStringLiteral("3"));
    m_speedBox->addItem(tr("Medium"), QStringLiteral("5"));
    m_speedBox->addItem(tr("Low"), QStringLiteral("10"));
}

void KivoThicknessConfigWidget::fillHeightBox()
{
    m_heightBox->addItem(tr("Auto"), QStringLiteral("-1"));
    for (const char* value : {"3", "8", "15"})
        m_heightBox->addItem(QString::fromLatin1(value), QString::fromLatin1(value));
}

// ---- publishing and printer types ----

void KivoThicknessConfigWidget::resetParameters(QString printerType)
{
    if (printerType.isEmpty())
        printerType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    // For types other than MORVO_C, a resin box with as many entries as the model lists ends the
    // call here: the lists and m_info keep what they hold and nothing is published. MORVO_C goes
    // on in each case.
    if (!isMorvoC(printerType) && m_resinBox->count() == m_model->getResinNamePairList().size())
        return;

    fillResinBox(printerType);
    // The resin box must be filled first, since the thickness list is asked for by the id of its
    // current entry. This list and the three below are filled here only while they are empty, so a
    // later reset does not double their entries.
    if (m_thicknessBox->count() == 0)
        addThicknessItems(m_model->getThicknessList(m_resinBox->currentData().toInt()));
    if (m_cooldownBox->count() == 0)
        fillCooldownBox();
    if (m_speedBox->count() == 0)
        fillSpeedBox();
    if (m_heightBox->count() == 0)
        fillHeightBox();

    // The slicer never gets an LED power the user does not see.
    {
        // Without the blocker, valueChanged would run onPowerValueChanged and publish the record
        // before the fields below are renewed. The new power goes out with the publish at the end
        // instead.
        const QSignalBlocker blocker(m_powerSpin);
        m_powerSpin->setValue(kDefaultPower);
    }
    m_info.preferenceName = kDefault;
    m_info.resinId = m_resinBox->currentData().toInt();
    // The shown text is written for the user's locale and has to be read with the same one; the
    // other boxes take their value from the item data.
    m_info.thickness = KivoShownNumber::locale().toDouble(m_thicknessBox->currentText());
    m_info.exposure = static_cast<float>(m_exposureEdit->number());
    m_info.cooldown = m_cooldownBox->currentData().toInt();
    m_info.speed = m_speedBox->currentData().toInt();
    m_info.liftHeight = m_heightBox->currentData().toInt();
    m_info.pixelShrink = static_cast<float>(m_shrinkSpin->value());
    m_info.infill = m_infillSlider->value();
    m_info.pause = m_pauseBox->isChecked();
    m_info.rvm = m_rvmBox->isChecked();
    m_info.flicker = m_flickerBox->isChecked();
    // These pairs, 4 and 5 with flickering and 1 and 0 without, are set again in onFlickerChecked;
    // a change to one place has to be made in the other.
    m_info.flickerValue = m_info.flicker ? 4.0f : 1.0f;
    m_info.flickerRatio = m_info.flicker ? 5.0f : 0.0f;
    m_info.ledPower = kDefaultPower;
    publish();
}

void KivoThicknessConfigWidget::updateType(const QString& type)
{
    // The reset comes first because the later steps build on it: updateViewByPrinterType looks for
    // speed 10 among the entries of the speed box, and its changes go through the slots into the
    // m_info that was just renewed.
    resetParameters(type);
    updateRvmState(type);
    updateViewByPrinterType(type);
}

void KivoThicknessConfigWidget::updateViewByPrinterType(const QString& printerType)
{
    if (isMorvoC(printerType)) {
        setRowVisible(RowFlicker, true);
        for (Row row : {RowPreference, RowPower, RowInfill, RowRvm, RowPause})
            setRowVisible(row, false);
        // Speed 10 is the "Low" entry. It has to be chosen in code because the box is disabled
        // right after, and the user cannot change it while this printer type is set.
        setSpeed(10);
        m_speedBox->setEnabled(false);
        // The Pause and Infill rows were just hidden, so a pause or a reduced infill left from
        // another type would go on acting unseen. Both are put back, pause off and infill to its
        // maximum of 10, and their slots carry that into m_info.
        if (m_pauseBox->isChecked()) {
            m_pauseBox->setChecked(false);
            emit m_pauseBox->toggled(false);
        }
        if (m_infillSlider->value() < m_infillSlider->maximum())
            m_infillSlider->setValue(m_infillSlider->maximum());
    } else {
        setRowVisible(RowFlicker, false);
        for (Row row : {RowPreference, RowPower, RowInfill, RowRvm, RowPause})
            setRowVisible(row, true);
        // The box is released but its entry stays, so after a change from MORVO_C the speed is
        // still 10 until another one is chosen or a record is shown.
        m_speedBox->setEnabled(true);
    }
}

void KivoThicknessConfigWidget::initViewStatusByPrinterType()
{
    // Unlike updateViewByPrinterType, this also sets the flicker box to the type's starting state,
    // on for MORVO_C and off for the others, and leaves the speed box alone.
    if (isMorvoC(KivoPrinterTypeMgr::getInstance()->getPrinterType())) {
        setRowVisible(RowFlicker, true);
        // A box that already stands right is left alone, so initFrinkByPrinterType goes out only
        // when the state really had to change.
        if (!m_flickerBox->isChecked()) {
            m_flickerBox->setChecked(true);
            initFrinkStatus(true);
        }
        for (Row row : {RowRvm, RowPause, RowInfill, RowPreference, RowPower})
            setRowVisible(row, false);
        if (m_pauseBox->isChecked()) {
            m_pauseBox->setChecked(false);
            emit m_pauseBox->toggled(false);
        }
        if (m_infillSlider->value() < m_infillSlider->maximum())
            m_infillSlider->setValue(m_infillSlider->maximum());
    } else {
        m_rowLabels[RowFlicker]->setVisible(false);
        m_flickerBox->setVisible(false);
        if (m_flickerBox->isChecked()) {
            m_flickerBox->setChecked(false);
            initFrinkStatus(false);
        }
        m_flickerHelp->setVisible(false);
        // The RVM and Pause rows are not touched here, so the Pause row that buildControls hid on
        // the lower panel stays hidden.
        for (Row row : {RowPreference, RowPower, RowInfill})
            setRowVisible(row, true);
    }
}

void KivoThicknessConfigWidget::initFrinkStatus(bool flicker)
{
    // Writes the flicker fields and publishes first, so the record sent with
    // initFrinkByPrinterType already holds the new state.
    onFlickerChecked(flicker);
    emit initFrinkByPrinterType(m_info);
}

// ---- setters ----

void KivoThicknessConfigWidget::setThickness(double thickness)
{
    bool found = false;
    // The item data and the wanted value are compared exactly, so a thickness counts as found when
    // it is the very number that the entry's text converts to. Choosing the entry runs
    // on_sel_thickness if the index changes.
    for (int i = 0; i < m_thicknessBox->count(); ++i) {
        if (m_thicknessBox->itemData(i).toString().toDouble() == thickness) {
            m_thicknessBox->setCurrentIndex(i);
            found = true;
        }
    }
    if (!found) {
        // A thickness outside the list is shown as a typed one, with the three decimals the
        // pattern asks for: 0.035 gives "0.035" with a decimal point. Setting the text does not
        // end an entry, so the slot for ended entries is called by hand; if the rules refuse the
        // value, m_info keeps its old one.
        m_thicknessBox->setEditText(KivoShownNumber::locale().toString(thickness, 'f', 3));
        on_editChanged_thickness(m_thicknessBox->currentText());
    }
}

void KivoThicknessConfigWidget::setExposure(float exposure)
{
    // setText emits textChanged and not editingFinished, so the value is taken by the textChanged
    // connection, which passes it on while the guard has no open entry. A text equal to the shown
    // one emits nothing.
    m_exposureEdit->setText(exposureText(exposure));
}

void KivoThicknessConfigWidget::setCooldown(int cooldown)
{
    for (int i = 0; i < m_cooldownBox->count(); ++i) {
        if (m_cooldownBox->itemData(i).toInt() == cooldown) {
            m_cooldownBox->setCurrentIndex(i);
            return;
        }
    }
    // A number without an entry, such as 12, is shown as typed text and handed to the slot
    // directly, because setEditText does not emit editingFinished.
    m_cooldownBox->setEditText(QString::number(cooldown));
    on_editChanged_cooldown(m_cooldownBox->currentText());
}

void KivoThicknessConfigWidget::setSpeed(int speed)
{
    // There is no free entry here: a speed that no item holds, say 7, leaves the box on its
    // current entry.
    for (int i = 0; i < m_speedBox->count(); ++i) {
        if (m_speedBox->itemData(i).toInt() == speed)
            m_speedBox->setCurrentIndex(i);
    }
}

void KivoThicknessConfigWidget::setHeight(int height)
{
    bool found = false;
    for (int i = 0; i < m_heightBox->count(); ++i) {
        if (m_heightBox->itemData(i).toInt() == height) {
            m_heightBox->setCurrentIndex(i);
            found = true;
        }
    }
    if (!found) {
        // As in setCooldown, a height without an entry goes in as text and its slot is called by
        // hand; one outside 1 to 15 leaves m_info unchanged.
        m_heightBox->setEditText(QString::number(height));
        on_editChanged_height(m_heightBox->currentText());
    }
}

void KivoThicknessConfigWidget::setResinType(int id)
{
    bool found = false;
    for (int i = 0; i < m_resinBox->count(); ++i) {
        if (m_resinBox->itemData(i).toInt() == id) {
            m_resinBox->setCurrentIndex(i);
            found = true;
        }
    }
    // An id that is not in the list falls back to the first resin, and choosing that one runs
    // on_sel_type if the index changes. An empty box is left without a choice.
    if (!found && m_resinBox->count() > 0)
        m_resinBox->setCurrentIndex(0);
}

void KivoThicknessConfigWidget::setPreference(const QString& name)
{
    for (int i = 0; i < m_preferenceBox->count(); ++i) {
        if (m_preferenceBox->itemData(i).toString() == name)
            m_preferenceBox->setCurrentIndex(i);
    }
}

void KivoThicknessConfigWidget::setPixelShrink(double shrink)
{
    m_shrinkSpin->setValue(shrink);
}

void KivoThicknessConfigWidget::setInfill(int infill)
{
    m_infillSlider->setValue(infill);
}

void KivoThicknessConfigWidget::setPower(int power)
{
    m_powerSpin->setValue(power);
}

void KivoThicknessConfigWidget::setFlicker(bool flicker)
{
    m_flickerBox->setChecked(flicker);
    // setChecked emits toggled only when the state changes. The explicit emit runs
    // onFlickerChecked in the other case too, so that the three flicker fields of m_info agree
    // with the box.
    emit m_flickerBox->toggled(flicker);
}

void KivoThicknessConfigWidget::setPause(bool pause)
{
    m_pauseBox->setChecked(pause);
}

void KivoThicknessConfigWidget::setRvm(bool rvm)
{
    m_rvmBox->setChecked(rvm);
}

// ---- value slots ----

void KivoThicknessConfigWidget::on_editChanged_thickness(const QString& text)
{
    bool ok = false;
    const double value = KivoShownNumber::locale().toDouble(text, &ok);
    // Text that is no number, a thickness the segment rules refuse and the value already in use
    // all end here without a publish. The last matters because one entry can end twice, by Return
    // and then by the focus leaving.
    if (!ok || !KivoSliceSegmentRules::thicknessError(value).isEmpty() || value == m_info.thickness)
        return;
    m_info.thickness = value;
    publish();
}

float KivoThicknessConfigWidget::exposureOfText(const QString& text)
{
    bool ok = false;
    // A very large number can come out as infinity, and rounding that to an int is undefined. The
    // finite test turns it into 0 tenths, which is refused like other unusable text.
    const float value = KivoShownNumber::locale().toFloat(text, &ok);
    // In tenths, as the field steps and the job file stores it.
    const int tenths = ok && std::isfinite(value) ? qRound(value * 10.0f) : 0;
    // Whole tenths give exact limits, which 0.1 as a float would not: 0.1 gives 1 and 25.5 gives
    // 255, both taken, while 25.6 gives 256 and returns -1. A negative result is the sign for "no
    // value", which the validator and onExposureEdited test for.
    return tenths >= 1 && tenths <= 255 ? value : -1.0f;
}

void KivoThicknessConfigWidget::onExposureEdited(const QString& text)
{
    // Texts on the way to a value ("", "0", ".") are not published: an exposure of 0 s would go
    // into the job. A text holding a key the field cannot take is no value either.
    const float value = exposureOfText(text);
    if (value < 0.0f || !m_exposureEdit->hasAcceptableInput() || value == m_info.exposure)
        return;
    m_info.exposure = value;
    publish();
}

void KivoThicknessConfigWidget::onCooldownActived(const QString&)
{
    bool ok = false;
    // The value comes from the entry's data, since the text may be the translated "Auto". With no
    // current entry the data is empty, the conversion fails, and m_info keeps its value.
    const int cooldown = m_cooldownBox->currentData().toString().toInt(&ok);
    if (!ok || cooldown == m_info.cooldown)
        return;
    m_info.cooldown = cooldown;
    publish();
}

void KivoThicknessConfigWidget::on_editChanged_cooldown(const QString& text)
{
    // A number the field does not take (a preset's 30 s) stays out; the field goes back.
    const int value = choiceValue(m_cooldownBox, text, 0, 25);
    if (value == -2 || value == m_info.cooldown)
        return;
    m_info.cooldown = value;
    publish();
}

void KivoThicknessConfigWidget::onShrinkValueChanged(double value)
{
    // There is no test for an unchanged value, since the spin box emits valueChanged only when the
    // value changes. The record stores a float, the box a double.
    m_info.pixelShrink = static_cast<float>(value);
    publish();
}

void KivoThicknessConfigWidget::onSpeedActived(const QString&)
{
    m_info.speed = m_speedBox->currentData().toInt();
    publish();
}

void KivoThicknessConfigWidget::onLiftHeightActived(const QString&)
{
    bool ok = false;
    const int height = m_heightBox->currentData().toInt(&ok);
    if (!ok || height == m_info.liftHeight)
        return;
    m_info.liftHeight = height;
    publish();
}

void KivoThicknessConfigWidget::on_editChanged_height(const QString& text)
{
    const int value = choiceValue(m_heightBox, text, 1, 15);
    if (value == -2 || value == m_info.liftHeight)
        return;
    m_info.liftHeight = value;
    publish();
}

void KivoThicknessConfigWidget::onInfillValueChanged(int value)
{
    m_info.infill = value;
    m_infillLabel->setText(QString::number(value * 10) + QStringLiteral("%"));
    publish();
}

void KivoThicknessConfigWidget::onPauseChecked(bool checked)
{
    m_info.pause = checked;
    publish();
}

void KivoThicknessConfigWidget::onPowerValueChanged(int value)
{
    m_info.ledPower = value;
    publish();
}

void KivoThicknessConfigWidget::onFlickerChecked(bool checked)
{
    m_info.flicker = checked;
    m_info.flickerValue = checked ? 4.0f : 1.0f;
    m_info.flickerRatio = checked ? 5.0f : 0.0f;
    publish();
}

// ---- taking over a segment ----

void KivoThicknessConfigWidget::onChangeViewParameter(SliceInfo info, bool isFirstThree)
{
    // The panel's own edit, taken, comes back as the record it holds: its fields already show it,
    // and an entry being typed stays as it is.
    if (info == m_info && isFirstThree == m_isFirstThree)
        return;
    // Showing the record in use proposes nothing. The controls' slots still fill the lists that go
    // with its resin and RVM mode; the record is then the shown one.
    const QSize before = size();
    {
        // This silences what the panel itself emits, while the controls still signal and their
        // slots still run. The records the slots try to publish on the way, mixed from old and new
        // values, therefore reach nobody. It ends with the block, before the size is compared.
        const QSignalBlocker quiet(this);
        showRecord(info, isFirstThree);
    }
    // The sizeChanged that resizeEvent emits was blocked too, so a change of size is announced
    // here, once for the whole record.
    if (size() != before)
        emit sizeChanged();
}

void KivoThicknessConfigWidget::showRecord(const SliceInfo& info, bool isFirstThree)
{
    // The order matters: the preference, the resin and the RVM mode come before the values,
    // because their slots can change lists and fields, and the values set afterwards then stand.
    setPreference(info.preferenceName);
    setResinType(info.resinId);
    m_rvmBox->setChecked(info.rvm);
    setThickness(info.thickness);
    setExposure(info.exposure);
    setCooldown(info.cooldown);
    m_shrinkSpin->setValue(info.pixelShrink);
    setFlicker(info.flicker);
    m_powerSpin->setValue(info.ledPower);
    // MORVO_C shows "Low" whatever speed the record names, in step with the entry that
    // updateViewByPrinterType sets and locks.
    if (isMorvoC(KivoPrinterTypeMgr::getInstance()->getPrinterType()))
        setSpeed(10);
    else
        setSpeed(info.speed);
    setHeight(info.liftHeight);
    m_infillSlider->setValue(info.infill);
    m_pauseBox->setChecked(info.pause);
    // The slots have been writing to m_info since the first setter, so it is overwritten with the
    // record at the end. It then equals what was given, and the same record coming again is
    // recognised in onChangeViewParameter and ignored.
    m_info = info;
    m_isFirstThree = isFirstThree;
    updateTitle();
    // Has to follow the new m_info, because the guards' functions take the text to go back to from
    // it. It also removes refusals raised while the fields were being set.
    settleFields();
}

void KivoThicknessConfigWidget::updateTitle()
{
    m_titleLabel->setText(m_isFirstThree ? tr("First three layers") : tr("Other layers"));
}

// ---- buttons and size ----

void KivoThicknessConfigWidget::slotExtension()
{
    // isHidden asks for the pane's own state and not whether it can be seen, so the switch also
    // works while the panel is not on screen. A lower panel has no button, only the pane.
    if (m_advancedPane->isHidden()) {
        m_advancedPane->show();
        if (m_advancedBtn)
            m_advancedBtn->setText(tr(">> Advanced"));
    } else {
        m_advancedPane->hide();
        if (m_advancedBtn)
            m_advancedBtn->setText(tr("<< Advanced"));
    }
    // The size is brought up to date before widgetChanged goes out, so a receiver that lays itself
    // out again can rely on the panel's new size.
    adjustSize();
    emit widgetChanged();
}

void KivoThicknessConfigWidget::onPreferenceBtnClicked()
{
    // The record in use is sent before the dialog is asked for, so directly connected receivers
    // already have the values when it opens.
    emit sendCurrentSliceInfo(m_info);
    emit execPreferenceDialog();
}

void KivoThicknessConfigWidget::onTypeBtnClicked()
{
    if (m_resinListOpener)
        m_resinListOpener();
}

void KivoThicknessConfigWidget::onRvmInfoBtnClicked()
{
    if (m_rvmInfoOpener)
        m_rvmInfoOpener(this);
}

void KivoThicknessConfigWidget::onShrinkHelpBtnClicked()
{
    if (m_urlOpener)
        m_urlOpener(KivoSharedConstants::HELP_SHRINK.toUrl());
}

void KivoThicknessConfigWidget::onFlickerHelpBtnClicked()
{
    if (m_urlOpener)
        m_urlOpener(KivoSharedConstants::HELP_FLICKER.toUrl());
}

void KivoThicknessConfigWidget::onSettingInfoBtnClicked()
{
    if (m_urlOpener)
        m_urlOpener(KivoSharedConstants::HELP_MORVO_ARGUMENTS.toUrl());
}

void KivoThicknessConfigWidget::resizeEvent(QResizeEvent* event)
{
    KivoWidget::resizeEvent(event);
    // Covers the size changes that come from the panel itself, such as a switched pane or a new
    // refusal line, as well as those from outside.
    emit sizeChanged();
}
