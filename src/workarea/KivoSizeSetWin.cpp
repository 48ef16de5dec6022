/*
 * Shows the size, scale and unit of the selection and sends edits of them as ScaleCommand
 * requests. The size fields' suffix is working state, not decoration: it decides whether a number
 * is read and shown in inches or millimetres. For that reason a notification sets the unit first
 * and the numbers after it. Values coming from the registry are written with signals blocked, so
 * they do not go back as requests. Size and scale edits send unitMode 2, while the unit buttons
 * send 0 or 1.
 */
#include "KivoSizeSetWin.h"

#include "IScaleModifyObserver.h"
#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPushButton.h"
#include "NotifyScaleArgs.h"
#include "NotifySelectModelArgs.h"
#include "ScaleCommand.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Compared as text with the fields' suffix, so it must equal what showUnit and onDeselectedModel
// put together: two spaces and "in". If they differ, inches are treated as millimetres.
const QString kInchSuffix = QStringLiteral("  in");
const float kMillimetresPerInch = 25.4f;
// The largest size a user types; a model larger than that is still shown as it is.
const double kLargestTypedSize = 1000;

// The range comes before the value, since a new spin box ends at 99.99. Without keyboard tracking
// a typed number is sent once, at commit, and not digit by digit.
QDoubleSpinBox* makeField(QWidget* parent, double minimum, double step, int decimals, double value)
{
    auto* field = new KivoDoubleSpinBox(parent);
    field->setRange(minimum, kLargestTypedSize);
    field->setSingleStep(step);
    field->setDecimals(decimals);
    field->setValue(value);
    field->setKeyboardTracking(false);
    field->setAlignment(Qt::AlignCenter);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KivoNumberFieldGuard::forRange(field);
    return field;
}

} // namespace

KivoSizeSetWin::KivoSizeSetWin(QWidget* parent)
    : KivoFrameWidget(parent)
{
    initWidget();
    initConn();
}

KivoSizeSetWin::~KivoSizeSetWin() = default;

void KivoSizeSetWin::initWidget()
{
    m_titleLabel = new QLabel(tr("Size"), this);
    m_titleLabel->setObjectName(QStringLiteral("title_label"));
    const char* names[3] = {"X: ", "Y: ", "Z: "};
    for (int axis = 0; axis < 3; ++axis) {
        m_axisLabels[axis] = new QLabel(QString::fromLatin1(names[axis]), this);
        m_axisLabels[axis]->setAlignment(Qt::AlignCenter);
        m_axisLabels[axis]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        m_sizeFields[axis] = makeField(this, 0.01, 1, 2, 0.01);
    }
    m_upperBracket = new QLabel(this);
    m_upperBracket->setPixmap(QPixmap(QStringLiteral(":/image/size_label_curveup")));
    m_upperBracket->setFixedSize(20, 30);
    m_lowerBracket = new QLabel(this);
    m_lowerBracket->setPixmap(QPixmap(QStringLiteral(":/image/size_label_curvedown")));
    m_lowerBracket->setFixedSize(20, 30);
    m_scaleLabel = new QLabel(tr("Scale: "), this);
    m_scaleField = makeField(this, 0.001, 0.1, 3, 1.0);
    m_lockButton = new KivoPushButton(this);
    m_lockButton->loadPixmap(QStringLiteral(":/image/size_btn_locked.png"), false);
    m_lockButton->setToolTip(tr("Uniform Scaling"));
    m_lockButton->setFixedSize(20, 20);
    m_lockButton->setFlat(true);
    m_resetButton = new KivoPushButton(this);
    m_resetButton->loadPixmap(QStringLiteral(":/image/btn_reset.png"), false);
    m_resetButton->setToolTip(tr("Reset Scale"));
    m_resetButton->setFixedSize(20, 20);
    // Radio buttons with the same parent exclude each other, so checking one of these three clears
    // the other two.
    m_mmButton = new QRadioButton(tr("mm"), this);
    m_inButton = new QRadioButton(tr("in"), this);
    m_mixedButton = new QRadioButton(tr("mixed"), this);
    m_unitsLabel = new QLabel(tr("Units:"), this);

    setFixedWidth(224);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(16, 8, 16, 8);
    main->setSpacing(3);
    auto* titleRow = new QHBoxLayout();
    titleRow->setAlignment(Qt::AlignLeft);
    titleRow->addWidget(m_titleLabel);
    main->addLayout(titleRow);

    auto* sizeRow = new QHBoxLayout();
    sizeRow->setSpacing(6);
    sizeRow->setContentsMargins(0, 6, 0, 0);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(3);
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(m_axisLabels[axis], axis, 0);
        grid->addWidget(m_sizeFields[axis], axis, 1);
    }
    sizeRow->addLayout(grid);
    main->addLayout(sizeRow);

    auto* scaleRow = new QHBoxLayout();
    scaleRow->setSpacing(6);
    scaleRow->setContentsMargins(0, 6, 6, 0);
    scaleRow->addWidget(m_scaleLabel);
    scaleRow->addSpacing(20);
    scaleRow->addWidget(m_scaleField);
    scaleRow->addWidget(m_resetButton);
    main->addLayout(scaleRow);

    auto* unitRow = new QHBoxLayout();
    unitRow->setSpacing(6);
    unitRow->setContentsMargins(0, 6, 0, 0);
    unitRow->addWidget(m_unitsLabel);
    unitRow->addSpacing(20);
    unitRow->addWidget(m_mmButton);
    unitRow->addWidget(m_inButton);
    unitRow->addWidget(m_mixedButton, 4);
    // Hidden but still in use: showUnit checks it for a mixed selection, which is what clears both
    // mm and in.
    m_mixedButton->hide();
    main->addLayout(unitRow);

    // The uniform-scaling lock and its brackets are kept out of every layout on purpose: scaling
    // is always uniform, so they are never shown.
    m_upperBracket->hide();
    m_lockButton->hide();
    m_lowerBracket->hide();
    adjustSize();
}

void KivoSizeSetWin::initConn()
{
    connect(m_sizeFields[0], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoSizeSetWin::onFinishEditX);
    connect(m_sizeFields[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoSizeSetWin::onFinishEditY);
    connect(m_sizeFields[2], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoSizeSetWin::onFinishEditZ);
    connect(m_scaleField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoSizeSetWin::onFinishEditScale);
    connect(m_lockButton, &QAbstractButton::clicked, this, &KivoSizeSetWin::onLockBtnClicked);
    connect(m_resetButton, &QAbstractButton::clicked, this, &KivoSizeSetWin::onResetBtnClicked);
    // Connected to clicked, which setChecked does not emit, so showUnit can check a button without
    // requesting a unit change. The mixed button is not connected because it only reflects a
    // state.
    connect(m_mmButton, &QAbstractButton::clicked, this, &KivoSizeSetWin::push_unitmm);
    connect(m_inButton, &QAbstractButton::clicked, this, &KivoSizeSetWin::push_unitin);
}

// The value stays in the unit shown and the factor travels beside it: 2 typed in inches goes out
// as value 2 with factor 25.4, which stands for 50.8 mm. The kind is the axis, 0 to 2; kind 3 is
// the scale ratio.
void KivoSizeSetWin::sendSize(int axis, double value)
{
    if (!m_observer)
        return;
    ScaleCommand command;
    command.unitMode = 2;
    command.kind = axis;
    command.value = float(value);
    command.unitFactor = m_sizeFields[axis]->suffix() == kInchSuffix ? kMillimetresPerInch : 1.0f;
    command.locked = m_uniform;
    m_observer->updateScale(command);
}

void KivoSizeSetWin::onFinishEditX(double value)
{
    sendSize(0, value);
}

void KivoSizeSetWin::onFinishEditY(double value)
{
    sendSize(1, value);
}

void KivoSizeSetWin::onFinishEditZ(double value)
{
    sendSize(2, value);
}

// A ratio has no unit, so the factor is 1 whatever suffix the size fields show.
void KivoSizeSetWin::onFinishEditScale(double value)
{
    if (!m_observer)
        return;
    ScaleCommand command;
    command.unitMode = 2;
    command.kind = 3;
    command.value = float(value);
    command.unitFactor = 1.0f;
    command.locked = m_uniform;
    m_observer->updateScale(command);
}

// A unit change travels as a scale request that repeats the ratio now shown, with unitMode naming
// the new unit. Only the suffix changes here; the size numbers stay as they are until a
// notification brings them through updateSizeWithoutNotify. Without an observer the suffix is all
// that changes.
void KivoSizeSetWin::sendUnit(int unitMode, const QString& suffix)
{
    // The suffix changes at once, before the registry answers.
    setSizeSuffix(suffix);
    if (!m_observer)
        return;
    ScaleCommand command;
    command.unitMode = unitMode;
    command.kind = 3;
    command.value = float(m_scaleField->value());
    command.unitFactor = 1.0f;
    command.locked = m_uniform;
    m_observer->updateScale(command);
}

// The unit numbers are the ones showUnit reads back: 0 for inches, 1 for millimetres.
void KivoSizeSetWin::push_unitmm()
{
    sendUnit(1, QStringLiteral("  mm"));
}

void KivoSizeSetWin::push_unitin()
{
    sendUnit(0, kInchSuffix);
}

void KivoSizeSetWin::onResetBtnClicked()
{
    if (m_observer)
        m_observer->resetScale();
}

void KivoSizeSetWin::onLockBtnClicked()
{
    m_uniform = !m_uniform;
}

// All three fields get the same suffix, which lets updateSizeWithoutNotify read the unit from the
// first one.
void KivoSizeSetWin::setSizeSuffix(const QString& suffix)
{
    for (QDoubleSpinBox* field : m_sizeFields) {
        const QSignalBlocker blocker(field);
        field->setSuffix(suffix);
    }
}

void KivoSizeSetWin::updateSizeWithoutNotify(const QVector3D& size)
{
    const float divisor = m_sizeFields[0]->suffix() == kInchSuffix ? kMillimetresPerInch : 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const QSignalBlocker blocker(m_sizeFields[axis]);
        // A field clamped to its range would show a 1500 mm model as 1000 mm.
        const double shown = double(size[axis] / divisor);
        // The maximum has to be raised before the value is set. It is worked out afresh each time,
        // so after a 1500 mm model a 20 mm one brings the limit back to 1000. The limit counts in
        // the unit shown.
        m_sizeFields[axis]->setMaximum(qMax(kLargestTypedSize, shown));
        m_sizeFields[axis]->setValue(shown);
    }
}

// Blocked because an unblocked setValue would run onFinishEditScale and send the reported ratio
// back as a request.
void KivoSizeSetWin::updateScaleWithoutNotify(float scale)
{
    const QSignalBlocker blocker(m_scaleField);
    m_scaleField->setValue(double(scale));
}

// The unit buttons are left out, so a unit can still be chosen without a selection, or for a mixed
// one whose size fields are disabled.
void KivoSizeSetWin::setSelectionWidgetsEnabled(bool enabled)
{
    for (QDoubleSpinBox* field : m_sizeFields)
        field->setEnabled(enabled);
    m_scaleField->setEnabled(enabled);
    m_lockButton->setEnabled(enabled);
    m_resetButton->setEnabled(enabled);
}

void KivoSizeSetWin::onHaveModel()
{
    setEnabled(true);
}

void KivoSizeSetWin::onNotHaveModel()
{
    setEnabled(false);
}

// Enables the selection widgets first, so that leaving a mixed selection unlocks them, and lets
// the mixed case disable them again. Mixed and unknown types leave the unit empty: the suffix is
// then two spaces and sizes are shown in millimetres.
void KivoSizeSetWin::showUnit(int unitType)
{
    setSelectionWidgetsEnabled(true);
    QString unit;
    switch (unitType) {
    case 0:
        unit = QStringLiteral("in");
        m_inButton->setChecked(true);
        break;
    case 1:
        unit = QStringLiteral("mm");
        m_mmButton->setChecked(true);
        break;
    case 2:
        // Models in different units have no common size to edit.
        m_mixedButton->setChecked(true);
        setSelectionWidgetsEnabled(false);
        break;
    default:
        break;
    }
    setSizeSuffix(QStringLiteral("  ") + unit);
}

void KivoSizeSetWin::onSelectedModel(const NotifySelectModelArgs& args)
{
    // Must come before the size, which is divided according to the suffix set here.
    showUnit(args.unitType);
    updateSizeWithoutNotify(args.boundingBox.max - args.boundingBox.min);
    updateScaleWithoutNotify(args.scaleRatio);
}

void KivoSizeSetWin::onDeselectedModel()
{
    setSelectionWidgetsEnabled(false);
    QString unit;
    if (m_inButton->isChecked())
        unit = QStringLiteral("in");
    else if (m_mmButton->isChecked())
        unit = QStringLiteral("mm");
    setSizeSuffix(QStringLiteral("  ") + unit);
    updateSizeWithoutNotify(QVector3D(0.01f, 0.01f, 0.01f));
    updateScaleWithoutNotify(1.0f);
}

// A negative unitType means the notification names no unit: suffix, buttons and enabling stay as
// they are, and the size is shown in the unit already set.
void KivoSizeSetWin::onScaledModel(const NotifyScaleArgs& args)
{
    // A unit change undone or redone comes as a scale: the unit shown follows it.
    if (args.unitType >= 0)
        showUnit(args.unitType);
    updateSizeWithoutNotify(args.size);
    updateScaleWithoutNotify(args.scaleRatio);
}

bool KivoSizeSetWin::eventFilter(QObject* watched, QEvent* event)
{
    return KivoFrameWidget::eventFilter(watched, event);
}
