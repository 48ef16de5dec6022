/*
 * Turns edits in the move panel into requests to the observer and shows the positions that come
 * back. A committed X, Y or Z value runs through its slot into sendMove, while the buttons call
 * the observer directly. Positions reported by the registry are written with the fields' signals
 * blocked, which keeps a report from returning as a new request. Which widgets can be used follows
 * from two flags, m_hasSelection and m_arranging, combined in updateEnabling. The arrangement does
 * not go through the observer: its start, its cancel and the spacing leave as signals.
 */
#include "KivoPositionWin.h"

#include "IMoveModifyObserver.h"
#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoTextButton.h"
#include "MoveCommand.h"
#include "NotifySelectModelArgs.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The range is set before the value because a fresh QDoubleSpinBox ends at 99.99 and clamps what
// it is given. The field has no parent yet; it gets one when its layout joins the panel's main
// layout.
QDoubleSpinBox* makeField(double minimum, double maximum, double step, int decimals, const QString& suffix,
                          double value)
{
    auto* field = new KivoDoubleSpinBox();
    field->setRange(minimum, maximum);
    field->setSingleStep(step);
    field->setDecimals(decimals);
    field->setSuffix(suffix);
    field->setValue(value);
    // A typed value counts only once it is committed (Enter or focus loss); arrow steps at once.
    field->setKeyboardTracking(false);
    field->setAlignment(Qt::AlignCenter);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KivoNumberFieldGuard::forRange(field);
    return field;
}

QLabel* makeAxisLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    // Set explicitly so that the label does not inherit a right-to-left direction from the panel.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The widgets must exist before initConn connects them. Their starting values are set before any
// connection, so building the panel sends no request. Nothing is selected yet, so the selection
// widgets start disabled.
KivoPositionWin::KivoPositionWin(QWidget* parent)
    : KivoFrameWidget(parent)
{
    initWidget();
    initConn();
    setSelectionWidgetsEnabled(false);
}

KivoPositionWin::~KivoPositionWin() = default;

void KivoPositionWin::initWidget()
{
    m_titleLabel = new QLabel(tr("Position"), this);
    m_titleLabel->setObjectName(QStringLiteral("title_label"));
    m_xLabel = makeAxisLabel(tr("X: "));
    m_yLabel = makeAxisLabel(tr("Y: "));
    m_zLabel = makeAxisLabel(tr("Z: "));
    m_spacingLabel = new QLabel(tr("Spacing: "));
    m_xField = makeField(-1000, 1000, 1, 2, tr("mm"), 0);
    m_yField = makeField(-1000, 1000, 1, 2, tr("mm"), 0);
    m_zField = makeField(-1000, 1000, 1, 2, QStringLiteral("mm"), 0);
    m_spacingField = makeField(0.5, 50, 0.5, 1, QStringLiteral("  mm"), 2.0);

    m_platformButton = new KivoTextButton(this);
    m_platformButton->setText(tr("To Platform"));
    m_centeredButton = new KivoTextButton(this);
    m_centeredButton->setText(tr("Centered"));
    m_duplicateButton = new KivoTextButton(this);
    m_duplicateButton->setText(tr("Duplicate"));
    m_mirrorXButton = new KivoTextButton(this);
    m_mirrorXButton->setText(tr("Mirror X"));
    // Mirror Y and Z are wired but deliberately placed in no layout.
    m_mirrorYButton = new KivoTextButton(this);
    m_mirrorYButton->setText(tr("Mirror Y"));
    // The button is a child of the panel without a layout to place it, so if shown it would lie
    // over the panel's top left corner.
    m_mirrorYButton->hide();
    m_mirrorZButton = new KivoTextButton(this);
    m_mirrorZButton->setText(tr("Mirror Z"));
    m_mirrorZButton->hide();
    m_arrangeButton = new KivoTextButton(this);
    // QObject::tr is used here and in autoArrangeBtnClick alike. That slot compares the text, and
    // the panel's own tr looks in another translation context, where the same words could be
    // translated differently.
    m_arrangeButton->setText(QObject::tr("Auto Arrange"));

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
    grid->addWidget(m_xLabel, 0, 0);
    grid->addWidget(m_xField, 0, 1);
    grid->addWidget(m_yLabel, 1, 0);
    grid->addWidget(m_yField, 1, 1);
    grid->addWidget(m_zLabel, 2, 0);
    grid->addWidget(m_zField, 2, 1);
    // Adding the grid to the main layout makes the axis labels and fields children of the panel,
    // which then owns them. The spacing label and field get their parent the same way further
    // down.
    main->addLayout(grid);

    auto* commands = new QVBoxLayout();
    commands->setSpacing(10);
    for (KivoTextButton* button : {m_platformButton, m_centeredButton, m_duplicateButton, m_mirrorXButton}) {
        button->setFixedHeight(23);
        commands->addWidget(button);
    }
    main->addLayout(commands);

    auto* spacingRow = new QHBoxLayout();
    spacingRow->setContentsMargins(0, 6, 0, 0);
    spacingRow->addWidget(m_spacingLabel);
    spacingRow->addWidget(m_spacingField);
    main->addLayout(spacingRow);

    auto* arrangeRow = new QHBoxLayout();
    m_arrangeButton->setFixedHeight(23);
    arrangeRow->addWidget(m_arrangeButton);
    main->addLayout(arrangeRow);
}

void KivoPositionWin::initConn()
{
    connect(m_xField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoPositionWin::onXLineEditFinished);
    connect(m_yField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoPositionWin::onYLineEditFinished);
    connect(m_zField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoPositionWin::onZLineEditFinished);
    // Signal to signal: a committed spacing goes straight out as postModelSpaceValue, without a
    // slot in between.
    connect(m_spacingField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KivoPositionWin::postModelSpaceValue);
    connect(m_platformButton, &QAbstractButton::clicked, this, &KivoPositionWin::restOnBuildSpace);
    connect(m_centeredButton, &QAbstractButton::clicked, this, &KivoPositionWin::CenteredSelection);
    connect(m_duplicateButton, &QAbstractButton::clicked, this, &KivoPositionWin::duplicateSelection);
    connect(m_mirrorXButton, &QAbstractButton::clicked, this, &KivoPositionWin::mirrorXSelection);
    connect(m_mirrorYButton, &QAbstractButton::clicked, this, &KivoPositionWin::mirrorYSelection);
    connect(m_mirrorZButton, &QAbstractButton::clicked, this, &KivoPositionWin::mirrorZSelection);
    connect(m_arrangeButton, &QAbstractButton::clicked, this, &KivoPositionWin::autoArrangeBtnClick);
}

// The spacing field and the arrange button are left out because neither depends on a selection,
// and the arrange button must stay usable to cancel a run. The list type is spelled out because
// the elements are pointers to different classes and none could be deduced.
void KivoPositionWin::setSelectionWidgetsEnabled(bool enabled)
{
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_xField, m_yField, m_zField, m_centeredButton, m_duplicateButton,
                                         m_platformButton, m_mirrorXButton, m_mirrorYButton, m_mirrorZButton})
        widget->setEnabled(enabled);
}

// The three blockers must all be in place before the first setValue. With the fields at (0, 0, 0)
// and a reported position of (10, 20, 5), an unblocked X field would at once send a move to (10,
// 0, 0), a mix of new and old coordinates. Signals work again when the blockers go out of scope.
void KivoPositionWin::updatePositionWithoutNotify(const QVector3D& position)
{
    const QSignalBlocker bx(m_xField);
    const QSignalBlocker by(m_yField);
    const QSignalBlocker bz(m_zField);
    m_xField->setValue(position.x());
    m_yField->setValue(position.y());
    m_zField->setValue(position.z());
}

// Sends the target position as the fields show it, not an offset from the last one. The slots
// ignore their own argument, since the field that changed already holds the new value.
void KivoPositionWin::sendMove()
{
    if (!m_observer)
        return;
    MoveCommand command;
    command.position = QVector3D(float(m_xField->value()), float(m_yField->value()), float(m_zField->value()));
    m_observer->updateMove(command);
}

// Whichever field committed, the request carries all three.
void KivoPositionWin::onXLineEditFinished(double)
{
    sendMove();
}

void KivoPositionWin::onYLineEditFinished(double)
{
    sendMove();
}

void KivoPositionWin::onZLineEditFinished(double)
{
    sendMove();
}

// The fields are not touched here; the new height is shown when the move is reported through
// onMovedModel.
void KivoPositionWin::restOnBuildSpace()
{
    if (m_observer)
        m_observer->floor();
}

// With Z showing 12.5 the request is (0, 0, 12.5). It is built apart from the X and Y fields,
// which keep their old values until the move is reported.
void KivoPositionWin::CenteredSelection()
{
    if (!m_observer)
        return;
    // The plate centre, at the height the selection stands now.
    MoveCommand command;
    command.position = QVector3D(0.0f, 0.0f, float(m_zField->value()));
    m_observer->updateMove(command);
}

void KivoPositionWin::duplicateSelection()
{
    if (m_observer)
        m_observer->duplicate();
}

// The mirror argument stands for the axis as 1 for X, 2 for Y and 4 for Z, unlike the 0 to 2 axis
// index of the rotate panel.
void KivoPositionWin::mirrorXSelection()
{
    if (m_observer)
        m_observer->mirror(1);
}

void KivoPositionWin::mirrorYSelection()
{
    if (m_observer)
        m_observer->mirror(2);
}

void KivoPositionWin::mirrorZSelection()
{
    if (m_observer)
        m_observer->mirror(4);
}

void KivoPositionWin::autoArrangeBtnClick()
{
    // The button's text is its only state: idle or running.
    if (m_arrangeButton->text() == QObject::tr("Auto Arrange")) {
        m_arrangeButton->setText(QObject::tr("Cancel Arrange"));
        // The spacing is sent before the start so that listeners hear it first. A spacing the user
        // never changed has raised no valueChanged, so this is where its starting value of 2.0
        // goes out.
        emit postModelSpaceValue(m_spacingField->value());
        emit autoArrange();
    } else {
        m_arrangeButton->setText(QObject::tr("Auto Arrange"));
        emit cancelLayout();
    }
}

// Switches the panel as a whole. Qt keeps a child disabled that was disabled on its own, so fields
// switched off for lack of a selection stay off when the panel is enabled again.
void KivoPositionWin::onHaveModel()
{
    setEnabled(true);
}

void KivoPositionWin::onNotHaveModel()
{
    setEnabled(false);
}

// A selection made during an arrangement is recorded and its position shown, but the fields stay
// disabled until setArranging(false).
void KivoPositionWin::onSelectedModel(const NotifySelectModelArgs& args)
{
    m_hasSelection = true;
    updateEnabling();
    updatePositionWithoutNotify(args.position);
}

void KivoPositionWin::onDeselectedModel()
{
    m_hasSelection = false;
    updateEnabling();
    updatePositionWithoutNotify(QVector3D(0, 0, 0));
}

// Changes only what can be used. The arrange button's text, which decides what its next click
// does, is separate state and is left alone.
void KivoPositionWin::setArranging(bool arranging)
{
    m_arranging = arranging;
    updateEnabling();
}

// The one place where both flags meet. Change a flag and then call this, rather than enabling
// widgets directly, or a selection made during a run would unlock the fields.
void KivoPositionWin::updateEnabling()
{
    setSelectionWidgetsEnabled(m_hasSelection && !m_arranging);
    m_spacingField->setEnabled(!m_arranging);
}

void KivoPositionWin::onMovedModel(const QVector3D& position)
{
    updatePositionWithoutNotify(position);
}

bool KivoPositionWin::eventFilter(QObject* watched, QEvent* event)
{
    return KivoFrameWidget::eventFilter(watched, event);
}
