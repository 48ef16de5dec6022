/*
 * Turns the angles entered in the rotate panel into relative rotation requests. A committed value
 * reaches commit, which sends its difference from m_lastAngles and makes the value the new
 * baseline. When editing ends, onLineEditClear puts fields and baselines back to 0 together, and
 * the two must stay in step or the next difference is wrong. The align button talks to the page
 * through operation modes instead of the observer.
 */
#include "KivoRotation.h"

#include "IRotateModifyObserver.h"
#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPushButton.h"
#include "KivoTextButton.h"
#include "RotateCommand.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// An angle field that takes a typed value beyond its range and clamps it when the value is
// committed: a plain spin box refuses the key that would leave the range, so a typed 400 would
// commit 40.
class AngleField : public KivoDoubleSpinBox
{
public:
    using KivoDoubleSpinBox::KivoDoubleSpinBox;

    // Text that the base class refuses but that still reads as a number is reported as unfinished,
    // so the key is accepted and fixup settles the value at commit. Text that is no number stays
    // refused.
    QValidator::State validate(QString& text, int& position) const override
    {
        const QValidator::State state = KivoDoubleSpinBox::validate(text, position);
        if (state != QValidator::Invalid)
            return state;
        bool ok = false;
        number(text, &ok);
        return ok ? QValidator::Intermediate : QValidator::Invalid;
    }

    // Called by the spin box when unfinished text is committed. 400 becomes 360 and -500 becomes
    // -360, written with prefix and suffix because the result is read back as the field's full
    // text.
    void fixup(QString& text) const override
    {
        bool ok = false;
        const double value = number(text, &ok);
        if (ok && (value < minimum() || value > maximum()))
            text = prefix() + textFromValue(qBound(minimum(), value, maximum())) + suffix();
        else
            QDoubleSpinBox::fixup(text);
    }

private:
    // The number in the field's text, without its prefix and suffix.
    double number(QString text, bool* ok) const
    {
        // An empty prefix matches any text and removes nothing, so it needs no check of its own.
        if (text.startsWith(prefix()))
            text.remove(0, prefix().size());
        if (!suffix().isEmpty() && text.endsWith(suffix()))
            text.chop(suffix().size());
        // Trimming drops blanks left over when the user has deleted only part of the suffix. The
        // field's locale decides the decimal separator.
        return locale().toDouble(text.trimmed(), ok);
    }
};

} // namespace

KivoRotation::KivoRotation(QWidget* parent)
    : KivoFrameWidget(parent)
{
    initWidget();
    initConn();
}

KivoRotation::~KivoRotation() = default;

void KivoRotation::initWidget()
{
    for (int axis = 0; axis < 3; ++axis) {
        auto* field = new AngleField(this);
        field->setRange(-360, 360);
        field->setSingleStep(1);
        field->setDecimals(2);
        field->setSuffix(QStringLiteral("  \u00B0"));
        // With tracking on, typing 45 would commit 4 and then 45, which means two requests, of 4
        // and 41 degrees, for one entry.
        field->setKeyboardTracking(false);
        field->setAlignment(Qt::AlignCenter);
        field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        field->setValue(0);
        KivoNumberFieldGuard::forRange(field);
        m_fields[axis] = field;
    }
    m_alignButton = new KivoTextButton(this);
    m_alignButton->setText(tr("Align Bottom Plane"));
    m_alignButton->setCheckable(true);
    m_alignButton->setFixedHeight(23);
    m_resetButton = new KivoPushButton(this);
    m_resetButton->loadPixmap(QStringLiteral(":/image/btn_reset.png"), false);
    m_resetButton->setToolTip(tr("Reset Rotation"));
    m_titleLabel = new QLabel(tr("Rotation"), this);
    m_titleLabel->setObjectName(QStringLiteral("title_label"));
    const char* names[3] = {"X: ", "Y: ", "Z: "};
    for (int axis = 0; axis < 3; ++axis) {
        m_labels[axis] = new QLabel(QString::fromLatin1(names[axis]), this);
        m_labels[axis]->setAlignment(Qt::AlignCenter);
        m_labels[axis]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    }

    setFixedWidth(224);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(18, 8, 16, 8);
    main->setSpacing(3);
    auto* titleRow = new QHBoxLayout();
    titleRow->setAlignment(Qt::AlignLeft);
    titleRow->addWidget(m_titleLabel);
    main->addLayout(titleRow);
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 6, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(3);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(m_labels[axis], axis, 0);
        grid->addWidget(m_fields[axis], axis, 1);
    }
    main->addLayout(grid);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_alignButton);
    buttons->addWidget(m_resetButton);
    main->addLayout(buttons);
    adjustSize();
}

void KivoRotation::initConn()
{
    connect(m_fields[0], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &KivoRotation::onXLineEditChanged);
    connect(m_fields[1], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &KivoRotation::onYLineEditChanged);
    connect(m_fields[2], QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &KivoRotation::onZLineEditChanged);
    // On Enter or focus loss the spin box emits valueChanged before editingFinished, so the turn
    // is sent before the fields are cleared. An arrow step emits valueChanged alone and leaves the
    // value standing for the next step.
    for (QDoubleSpinBox* field : m_fields)
        connect(field, &QAbstractSpinBox::editingFinished, this, &KivoRotation::onLineEditClear);
    connect(m_resetButton, &QAbstractButton::clicked, this, &KivoRotation::onResetBtnClicked);
    connect(m_alignButton, &QAbstractButton::clicked, this, &KivoRotation::onSelectFaceBtnClicked);
}

// Stepping a field from 0 to 1, 2 and 3 sends 1 degree each time; typing 45 after that sends 42.
// The baseline is updated even without an observer, so it keeps matching the field once one is
// set.
void KivoRotation::commit(int axis, double value)
{
    const float delta = float(value - double(m_lastAngles[axis]));
    m_lastAngles[axis] = float(value);
    if (!m_observer)
        return;
    RotateCommand command;
    command.axis = axis;
    command.angle = delta;
    m_observer->updateRotate(command);
}

void KivoRotation::onXLineEditChanged(double value)
{
    commit(0, value);
}

void KivoRotation::onYLineEditChanged(double value)
{
    commit(1, value);
}

void KivoRotation::onZLineEditChanged(double value)
{
    commit(2, value);
}

// Clears all three axes, whichever field finished. Without the blocker, going from 30 back to 0
// would send -30 and undo the turn. Without the baseline reset, entering 30 again would give a
// difference of 0.
void KivoRotation::onLineEditClear()
{
    for (int axis = 0; axis < 3; ++axis) {
        const QSignalBlocker blocker(m_fields[axis]);
        m_fields[axis]->setValue(0);
        m_lastAngles[axis] = 0.0f;
    }
}

// The fields need no update: they hold input, not the models' attitude.
void KivoRotation::onResetBtnClicked()
{
    if (m_observer)
        m_observer->resetRotate();
}

void KivoRotation::onSelectFaceBtnClicked(bool checked)
{
    emit changeOperationMode(checked ? 10 : 3);
}

// Any other mode releases the align button. setChecked does not emit clicked, so
// onSelectFaceBtnClicked does not run and mode 3 is not requested over the mode just entered.
void KivoRotation::onOperationModeChanged(int mode)
{
    if (mode != 10)
        m_alignButton->setChecked(false);
}

void KivoRotation::onHaveModel()
{
    setEnabled(true);
}

void KivoRotation::onNotHaveModel()
{
    setEnabled(false);
}

// The arguments are ignored because the panel shows no absolute angle that would have to follow
// the selection.
void KivoRotation::onSelectedModel(const NotifySelectModelArgs&)
{
    for (QDoubleSpinBox* field : m_fields)
        field->setEnabled(true);
    m_alignButton->setEnabled(true);
    m_resetButton->setEnabled(true);
}

void KivoRotation::onDeselectedModel()
{
    for (QDoubleSpinBox* field : m_fields)
        field->setEnabled(false);
    m_resetButton->setEnabled(false);
    // A face can be picked without a selection.
    m_alignButton->setEnabled(true);
}

bool KivoRotation::eventFilter(QObject* watched, QEvent* event)
{
    return KivoFrameWidget::eventFilter(watched, event);
}
