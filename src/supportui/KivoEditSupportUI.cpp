/*
 * Builds the support editing form and turns each entered value into a store write and a series of
 * signals. updateUIParam() goes the other way, from store to fields, with the handlers taken off
 * so that showing a value does not count as an edit. The fields show diameters where the store
 * keeps radii, so body and touch point values are halved on the way in and doubled on the way out.
 * The diameter bounds the other two sizes: the touch point may not be larger and the head may not
 * be shorter.
 */
#include "KivoEditSupportUI.h"

#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoSharedConstants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The lookup context is the fixed string "EditSupportUI", not the class name. A text must be
// marked with QT_TRANSLATE_NOOP under the same context, or its translation is not found.
QString editText(const char* source)
{
    return QCoreApplication::translate("EditSupportUI", source);
}

// Returns a field without a parent; the form takes it over once its row is added to the form's
// layout. Values are rounded to two decimals, so 1.234 is held as 1.23.
QDoubleSpinBox* spinBox(const char* name, double low, double high)
{
    auto* box = new KivoDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setRange(low, high);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    KivoNumberFieldGuard::forRange(box);
    return box;
}

// Label and field have no parent yet. They become children of the form when the caller adds the
// returned layout to the form's own layout.
QHBoxLayout* row(const char* layoutName, const char* labelName, const QString& caption, QWidget* field)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(layoutName));
    auto* label = new QLabel(caption);
    label->setObjectName(QString::fromLatin1(labelName));
    layout->addWidget(label);
    layout->addWidget(field);
    return layout;
}

// Named in the language current when the panel is built; the mode itself is the item's data, so
// switching never depends on how a translation writes the name.
const char* const kNormal = QT_TRANSLATE_NOOP("QObject", "Normal");
const char* const kAdvanced = QT_TRANSLATE_NOOP("QObject", "Advanced");

} // namespace

KivoEditSupportUI::KivoEditSupportUI(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    connect(m_pBtnApplyEditSupport, &QPushButton::clicked, this, &KivoEditSupportUI::sig_EditFinished);
    connect(m_pBtnDeleteAllSupports, &QPushButton::clicked, this, &KivoEditSupportUI::sig_removeAllSupport);
    connect(m_pCBLittleSupport, &QCheckBox::clicked, this, &KivoEditSupportUI::onLittleSupportClicked);
    connect(settingInfo, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(KivoSharedConstants::HELP_MANUAL_SUPPORT_EDIT.toUrl()); });
    // Runs before the mode box is connected: adding the first item already changes the current
    // index, which would otherwise call onModeChanged() and emit sig_ChangeEditMode during
    // construction.
    initUI();
    connect(m_mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KivoEditSupportUI::onModeChanged);
}

KivoEditSupportUI::~KivoEditSupportUI() = default;

void KivoEditSupportUI::buildForm()
{
    setObjectName(QStringLiteral("EditSupportUI"));
    setWindowTitle(QStringLiteral("Form"));
    resize(236, 220);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(3);
    layout->setContentsMargins(16, 8, 16, 8);

    auto* title = new QHBoxLayout;
    title->setObjectName(QStringLiteral("horizontalLayout"));
    auto* titleLabel = new QLabel(editText(QT_TRANSLATE_NOOP("EditSupportUI", "Edit Supports")));
    titleLabel->setObjectName(QStringLiteral("title_label"));
    settingInfo = new QPushButton;
    settingInfo->setObjectName(QStringLiteral("settingInfo"));
    settingInfo->setFixedSize(20, 20);
    settingInfo->setToolTip(editText(QT_TRANSLATE_NOOP("EditSupportUI", "Refer to the help of Edit Supports")));
    title->addWidget(titleLabel);
    title->addWidget(settingInfo);
    layout->addLayout(title);

    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("m_mode"));
    layout->addLayout(
        row("horizontalLayout_Diameter", "label_mode", editText(QT_TRANSLATE_NOOP("EditSupportUI", "Mode:")), m_mode));
    m_Diameter = spinBox("m_Diameter", 0.5, 3.0);
    layout->addLayout(row("horizontalLayout_mode", "label_Diameter",
                          editText(QT_TRANSLATE_NOOP("EditSupportUI", "Diameter:")), m_Diameter));
    m_HeadLength = spinBox("m_HeadLength", 0.5, 3.0);
    layout->addLayout(row("horizontalLayout_HeadLength", "label_HeadLength",
                          editText(QT_TRANSLATE_NOOP("EditSupportUI", "Head Length:")), m_HeadLength));
    m_TouchPointSize = spinBox("m_TouchPointSize", 0.2, 2.0);
    layout->addLayout(row("horizontalLayout_TouchPointSize", "label_TouchPointSize",
                          editText(QT_TRANSLATE_NOOP("EditSupportUI", "TouchPoint Size:")), m_TouchPointSize));

    auto* little = new QHBoxLayout;
    little->setObjectName(QStringLiteral("horizontalLayout_LittleSupport"));
    little->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCBLittleSupport = new QCheckBox(editText(QT_TRANSLATE_NOOP("EditSupportUI", "Secondary Supports")));
    m_pCBLittleSupport->setObjectName(QStringLiteral("m_pCBLittleSupport"));
    little->addWidget(m_pCBLittleSupport);
    layout->addLayout(little);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_Buttons"));
    buttons->setSpacing(12);
    m_pBtnDeleteAllSupports = new QPushButton(editText(QT_TRANSLATE_NOOP("EditSupportUI", "Remove All")));
    m_pBtnDeleteAllSupports->setObjectName(QStringLiteral("m_pBtnDeleteAllSupports"));
    m_pBtnApplyEditSupport = new QPushButton(editText(QT_TRANSLATE_NOOP("EditSupportUI", "Apply")));
    m_pBtnApplyEditSupport->setObjectName(QStringLiteral("m_pBtnApplyEditSupport"));
    for (QPushButton* button : {m_pBtnDeleteAllSupports, m_pBtnApplyEditSupport}) {
        button->setFixedHeight(23);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

void KivoEditSupportUI::initUI()
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    m_mode->addItem(QCoreApplication::translate("QObject", kNormal), int(KivoSupportParam::EDIT_MODE_NORMAL));
    m_mode->addItem(QCoreApplication::translate("QObject", kAdvanced), int(KivoSupportParam::EDIT_MODE_ADVANCED));
    m_mode->setCurrentIndex(0);
    // onModeChanged() is not connected yet, so the store is told the starting mode here. The
    // secondary supports box is disabled to match, as it is usable in advanced mode only.
    param->setEditModeStyle(KivoSupportParam::EDIT_MODE_NORMAL);
    m_pCBLittleSupport->setEnabled(false);
    updateUIParam();
}

// Shows the store's sizes without writing anything back. It ends by connecting the handlers, so
// calling it after disconnectSigSlot() switches them on again.
void KivoEditSupportUI::updateUIParam()
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    disconnectSigSlot();
    const double diameter = double(param->supportBodyRadius()) * 2.0;
    // The bounds are set before the values, because a spin box clamps what it is given. With a
    // body radius of 1.0 the touch point may go up to 2.00 and the head starts at 2.00; a maximum
    // left from a smaller diameter would cut the touch point shown below.
    m_TouchPointSize->setMaximum(diameter);
    m_HeadLength->setMinimum(diameter);
    m_Diameter->setValue(diameter);
    m_HeadLength->setValue(double(param->supportHeadLength()));
    m_TouchPointSize->setValue(double(param->supportTouchPointRadius()) * 2.0);
    connectSigSlot();
}

void KivoEditSupportUI::connectSigSlot()
{
    // The handlers are already connected. A second set would run each of them twice per entry and
    // so resize the supports twice.
    if (!m_muted.isEmpty())
        return;
    KivoSupportParam* param = KivoSupportParam::Instance();
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    m_muted << connect(m_Diameter, valueChanged, this, [this, param](double v) {
        // A value is taken only when its entry ends, so each one is a whole edit: one undo step,
        // the touch point and head length it bounds included. The supports' bodies are resized
        // first: the sizes the panels are then shown come from the supports and would bound the
        // fields quietly. So the sizes that must follow are read before and resized after.
        const bool touchFollows = m_TouchPointSize->value() > v;
        // For example, a new diameter of 0.8 with a touch point of 1.0 makes the touch point
        // follow to 0.8, while a head of 2.5 stays. A new diameter of 3.0 with that same head
        // makes the head follow to 3.0. Equal sizes do not follow.
        const bool headFollows = m_HeadLength->value() < v;
        // Opens the bracket that sig_sizeEntryEnds closes. The body resize and the touch point and
        // head resizes that may follow must all be emitted between the two to count as one entry.
        emit sig_sizeEntryBegins();
        param->setSupportBodyRadius(float(v * 0.5), false);
        emit sig_supportBodyRadiusChanging(float(v * 0.5));
        emit sig_endEditSupportBodyRadius();
        {
            // Narrowing a range can clamp the field and emit valueChanged. The blockers keep that
            // from running the fields' own handlers, which would send the same resize a second
            // time; the resizes are sent explicitly below instead.
            const QSignalBlocker quietTouch(m_TouchPointSize);
            const QSignalBlocker quietHead(m_HeadLength);
            m_TouchPointSize->setMaximum(v);
            m_HeadLength->setMinimum(v);
        }
        if (touchFollows) {
            param->setSupportTouchPointRadius(float(v * 0.5), false);
            emit sig_touchPointSupportChanging(float(v * 0.5));
            emit sig_endEditTouchPoint();
        }
        if (headFollows) {
            param->setSupportHeadLength(float(v), false);
            emit sig_supportHeadLengthChanging(float(v));
            emit sig_endEditSupportHeadLength();
        }
        emit sig_sizeEntryEnds();
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    // A touch point entry moves no other size, so it needs no bracket signals. The field's maximum
    // already keeps it within the diameter.
    m_muted << connect(m_TouchPointSize, valueChanged, this, [this, param](double v) {
        param->setSupportTouchPointRadius(float(v * 0.5), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
        emit sig_touchPointSupportChanging(float(v * 0.5));
        emit sig_endEditTouchPoint();
    });
    m_muted << connect(m_HeadLength, valueChanged, this, [this, param](double v) {
        param->setSupportHeadLength(float(v), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
        emit sig_supportHeadLengthChanging(float(v));
        emit sig_endEditSupportHeadLength();
    });
}

// Despite its name, m_muted holds the connections that are live. Emptying it is what lets the next
// connectSigSlot() connect again; handlers connected in the constructor are not in it and keep
// working.
void KivoEditSupportUI::disconnectSigSlot()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_muted))
        disconnect(connection);
    m_muted.clear();
}

// Runs on clicked, which setChecked() does not emit, so only a user click or click() gets here.
// The three size fields are locked while secondary supports are switched on.
void KivoEditSupportUI::onLittleSupportClicked(bool checked)
{
    KivoSupportParam::Instance()->setGenerateLittleSupport(checked);
    for (QWidget* box : {static_cast<QWidget*>(m_Diameter), static_cast<QWidget*>(m_HeadLength),
                         static_cast<QWidget*>(m_TouchPointSize)})
        box->setEnabled(!checked);
}

// Reads the mode from the item's data and stores it before emitting, so a slot that asks the store
// already finds the new mode. The signal itself carries the translated name.
void KivoEditSupportUI::onModeChanged(int index)
{
    const auto mode = KivoSupportParam::EditMode(m_mode->itemData(index).toInt());
    KivoSupportParam::Instance()->setEditModeStyle(mode);
    if (mode == KivoSupportParam::EDIT_MODE_ADVANCED) {
        m_pCBLittleSupport->setEnabled(true);
        emit sig_ChangeEditMode(m_mode->itemText(index));
        return;
    }
    emit sig_ChangeEditMode(m_mode->itemText(index));
    // Uses click() rather than setChecked() so that onLittleSupportClicked(false) runs, which
    // clears the store's flag and unlocks the size fields. It has to come before the box is
    // disabled, since click() does nothing on a disabled button.
    if (m_pCBLittleSupport->isChecked())
        m_pCBLittleSupport->click();
    m_pCBLittleSupport->setEnabled(false);
}
