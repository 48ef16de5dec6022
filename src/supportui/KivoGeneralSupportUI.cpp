/*
 * Builds the support generation form and keeps it in step with the parameter store. At
 * construction the saved settings are brought into range and written to the store, and the fields
 * are then filled from the store; after that, user edits flow from the fields to the store and out
 * as signals. Fields are refreshed with their handlers disconnected, so that showing a value is
 * not taken for an edit. Spacing, diameter, touch point and head length bound one another, and a
 * change to one may move the others quietly. Settings are saved when Generate is pressed, from the
 * store and not from the fields.
 */
#include "KivoGeneralSupportUI.h"

#include "KivoDoubleSpinBox.h"
#include "KivoNumberFieldGuard.h"
#include "KivoSupportSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Looks texts up under the fixed context "GeneralSupportUI". The captions must be marked with that
// same context, or they appear untranslated.
QString generalText(const char* source)
{
    return QCoreApplication::translate("GeneralSupportUI", source);
}

// The range has to be set before the value: a new QDoubleSpinBox accepts 0 to 99.99 and would
// clamp a value outside that. Nothing is connected to the box yet, so the starting value sets off
// no handler.
QDoubleSpinBox* spinBox(const QString& name, double low, double high, double step, double value,
                        const QString& suffix = QStringLiteral(" mm"))
{
    auto* box = new KivoDoubleSpinBox;
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    KivoNumberFieldGuard::forRange(box);
    return box;
}

// The returned layout and its two widgets have no parent until the caller adds the layout to the
// form.
QHBoxLayout* row(const QString& layoutName, QWidget* label, QWidget* field)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(layoutName);
    layout->addWidget(label);
    layout->addWidget(field);
    return layout;
}

QLabel* label(const QString& name, const QString& caption)
{
    auto* l = new QLabel(caption);
    l->setObjectName(name);
    return l;
}

// The panel names its choices in the language current when it is built and keeps the value each
// name stands for as the item's data; items are chosen and read by that value only, so a
// translation that writes "80 %" for "80%" cannot leave one value shown while another is used.
struct Choice
{
    // Either a ratio or an enum value; a double holds both exactly enough to be converted back.
    // The enum values are whole numbers, so itemValue() gets the same number again.
    double value;
    const char* context;
    const char* name;
};

// The names are only marked for translation here and are looked up by fill(). A new ratio needs
// just a new line, since nearestItem() searches by value and not by position.
const Choice kHeadTypes[] = {
    {0.5, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "50%")},
    {0.6, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "60%")},
    {0.7, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "70%")},
    {0.8, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "80%")},
    {0.9, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "90%")},
    {1.0, "KivoSupportParam", QT_TRANSLATE_NOOP("KivoSupportParam", "100%")},
};
const Choice kPatterns[] = {
    {KivoSupportParam::SUPPORT_STRUCTURE_TREE, "QObject", QT_TRANSLATE_NOOP("QObject", "Tree")},
    {KivoSupportParam::SUPPORT_STRUCTURE_SINGLE, "QObject", QT_TRANSLATE_NOOP("QObject", "Single")},
};
const Choice kShapes[] = {
    {KivoSupportParam::SUPPORT_SHAPE_PLUS, "QObject", QT_TRANSLATE_NOOP("QObject", "Plus")},
    {KivoSupportParam::SUPPORT_SHAPE_OCTAGON, "QObject", QT_TRANSLATE_NOOP("QObject", "Octagon")},
};
const Choice kBases[] = {
    {KivoSupportParam::BASE_STYLE_POINT, "QObject", QT_TRANSLATE_NOOP("QObject", "Point")},
    {KivoSupportParam::BASE_STYLE_LINEAR, "QObject", QT_TRANSLATE_NOOP("QObject", "Linear")},
    {KivoSupportParam::BASE_STYLE_TRIANGULAR, "QObject", QT_TRANSLATE_NOOP("QObject", "Triangular")},
    {KivoSupportParam::BASE_STYLE_FULL, "QObject", QT_TRANSLATE_NOOP("QObject", "Full")},
};

// Takes the array by reference so that its length is known from the type. Each value goes in as a
// double, which is the type the findData() calls in updateUIParam() search for. The first item
// added also becomes the current one.
template <std::size_t N> void fill(QComboBox* box, const Choice (&choices)[N])
{
    for (const Choice& choice : choices)
        box->addItem(QCoreApplication::translate(choice.context, choice.name), choice.value);
}

// The item whose value is nearest: the ratios in use are floats (0.8f is 0.800000011920929).
int nearestItem(const QComboBox* box, double value)
{
    // Stays -1 for an empty box, and also for a value that is not a number, as no comparison with
    // it succeeds. On a tie the earlier item wins, because a later one must be strictly nearer. A
    // value of 0.64 picks the item for 0.6.
    int nearest = -1;
    double distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < box->count(); ++i) {
        const double d = std::abs(box->itemData(i).toDouble() - value);
        if (d < distance) {
            distance = d;
            nearest = i;
        }
    }
    return nearest;
}

// For boxes filled with enum values. With no current item the data is invalid and the result is 0,
// so a caller cannot tell that case from an enum value of 0.
int itemValue(const QComboBox* box)
{
    return box->currentData().toInt();
}

// Lengths compared in hundredths of a millimetre, truncated toward zero.
int hundredths(double value)
{
    // Whole numbers keep differences below the fields' two decimals from deciding a comparison:
    // 2.004 and 2.001 both give 200. As the result is cut and not rounded, a product just under a
    // whole number falls to the one below.
    return int(value * 100.0);
}

} // namespace

// The order of the first steps matters. The boxes must be filled before the settings are read,
// because the head ratio is taken from an item, and the settings must be read before
// updateUIParam(), because that changes the field ranges the stored values are clamped to.
KivoGeneralSupportUI::KivoGeneralSupportUI(QWidget* parent)
    : QWidget(parent)
{
    buildForm();
    initUI();
    readOrInitParasFromReg();
    updateUIParam();
    changeAdvancedItemsVisiable(false);
    // The lift height starts at 0, below the limit of 4, so the field is marked yellow until a
    // sufficient height is set.
    colourModelHeight(m_ModelHeight->value());

    // The signal goes out before the settings are saved. Slots connected directly have finished by
    // then, so any change they make to the store is saved too.
    connect(m_pBtnGenerateSupport, &QPushButton::clicked, this, [this] {
        emit sig_startGenerateSupport();
        saveParas2Reg();
    });
    connect(m_pBtnDeleteAllSupport, &QPushButton::clicked, this, &KivoGeneralSupportUI::sig_removeAllSupport);
    connect(m_pBtnEditSupport, &QPushButton::clicked, this, &KivoGeneralSupportUI::sig_startEditSupport);
    // Connected after the first updateUIParam(), so filling the form at construction does not
    // reach it. It is not part of m_muted, and disconnectSigSlot() therefore leaves it in place.
    connect(m_BaseType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        KivoSupportParam::Instance()->setBaseStyle(KivoSupportParam::BaseStyle(itemValue(m_BaseType)));
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    // This box and the next listen to clicked, which setChecked() does not emit. Setting them from
    // code therefore changes neither the store nor the settings.
    connect(m_pCBInternalSupport, &QCheckBox::clicked, this, [this](bool checked) {
        KivoSupportParam::Instance()->setInternalSupport(checked);
        emit sig_supportSettingsEdited();
    });
    connect(m_connection, &QCheckBox::clicked, this, [this](bool checked) {
        KivoSupportParam::Instance()->setHasConn(checked);
        emit sig_supportSettingsEdited();
    });
    connect(pushButton_advanced, &QPushButton::clicked, this, [this](bool checked) {
        pushButton_advanced->setIcon(
            QIcon(checked ? QStringLiteral(":/image/showadvance.png") : QStringLiteral(":/image/noshowadvance.png")));
        changeAdvancedItemsVisiable(checked);
        emit sig_advencedChecked(checked);
    });
}

KivoGeneralSupportUI::~KivoGeneralSupportUI() = default;

// Creates the widgets and their layout but connects nothing. The ranges given here are also the
// limits that readOrInitParasFromReg() applies to the saved settings, so changing one changes what
// a stored value may be.
void KivoGeneralSupportUI::buildForm()
{
    setObjectName(QStringLiteral("GeneralSupportUI"));
    setWindowTitle(QStringLiteral("Form"));
    resize(224, 475);
    setMinimumSize(224, 264);
    // These height limits are provisional: changeAdvancedItemsVisiable() later fixes the height,
    // which replaces both the minimum and the maximum.
    setMaximumSize(224, 475);

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setSpacing(3);
    // The panel is 224 px wide; side margins of 12 px leave the captions room in wider fonts.
    layout->setContentsMargins(12, 8, 12, 8);

    m_title = label(QStringLiteral("title_label"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Supports")));
    layout->addWidget(m_title);

    auto* generate = new QVBoxLayout;
    generate->setObjectName(QStringLiteral("verticalLayout_generate"));
    m_pBtnGenerateSupport = new QPushButton(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Generate")));
    m_pBtnGenerateSupport->setObjectName(QStringLiteral("m_pBtnGenerateSupport"));
    m_pBtnGenerateSupport->setFixedHeight(23);
    generate->addWidget(m_pBtnGenerateSupport);
    layout->addLayout(generate);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_6"));
    buttons->setSpacing(12);
    m_pBtnDeleteAllSupport = new QPushButton(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Remove")));
    m_pBtnDeleteAllSupport->setObjectName(QStringLiteral("m_pBtnDeleteAllSupport"));
    m_pBtnEditSupport = new QPushButton(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Edit")));
    m_pBtnEditSupport->setObjectName(QStringLiteral("m_pBtnEditSupport"));
    for (QPushButton* button : {m_pBtnDeleteAllSupport, m_pBtnEditSupport}) {
        button->setFixedHeight(23);
        buttons->addWidget(button, 1);
    }
    layout->addLayout(buttons);

    // Negative heights are allowed. The value is not read from the settings or the store; it
    // arrives through setModelHeight() and leaves through sig_modelHeightChanged.
    m_ModelHeight = spinBox(QStringLiteral("m_ModelHeight"), -100, 100, 1, 0);
    m_ModelHeight->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_ModelHeight->setWrapping(false);
    KivoNumberFieldGuard::of(m_ModelHeight)
        ->setNote(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "5mm Recommended")));
    layout->addLayout(
        row(QStringLiteral("horizontalLayout_2"),
            label(QStringLiteral("label_6"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Lift Height:"))),
            m_ModelHeight));
    m_Space = spinBox(QStringLiteral("m_Space"), 0.5, 10.0, 0.1, 4.8);
    auto* space =
        row(QStringLiteral("horizontalLayout_space"),
            label(QStringLiteral("label_5"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Spacing:"))), m_Space);
    space->setSpacing(6);
    layout->addLayout(space);
    // The diameter's top of 3.0 lies below the spacing's top of 10.0, so raising the spacing to
    // match a larger diameter in onDiameterChanged() always fits the spacing field.
    m_Diamete = spinBox(QStringLiteral("m_Diamete"), 0.5, 3.0, 0.1, 2.0);
    layout->addLayout(row(
        QStringLiteral("horizontalLayout_Diameter"),
        label(QStringLiteral("label_3"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Diameter:"))), m_Diamete));
    m_HeadLength = spinBox(QStringLiteral("m_HeadLength"), 0.5, 3.5, 0.1, 3.0);
    layout->addLayout(
        row(QStringLiteral("horizontalLayout_TouchPointSize"),
            label(QStringLiteral("label_8"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Head Length:"))),
            m_HeadLength));
    m_TouchPointSize = spinBox(QStringLiteral("m_TouchPointSize"), 0.2, 2.0, 0.1, 1.0);
    layout->addLayout(
        row(QStringLiteral("horizontalLayout_HeadLength"),
            label(QStringLiteral("label_7"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "TouchPoint Size:"))),
            m_TouchPointSize));

    auto* switches = new QHBoxLayout;
    switches->setObjectName(QStringLiteral("horizontalLayout_Internal"));
    m_pCBInternalSupport = new QCheckBox(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Internal")));
    m_pCBInternalSupport->setObjectName(QStringLiteral("m_pCBInternalSupport"));
    // Both boxes take their starting state from the panel defaults; neither
    // readOrInitParasFromReg() nor updateUIParam() touches them afterwards.
    m_pCBInternalSupport->setChecked(KivoSupportSettings::panelDefaults().internalSupport);
    m_connection = new QCheckBox(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Connection")));
    m_connection->setObjectName(QStringLiteral("m_connection"));
    m_connection->setChecked(KivoSupportSettings::panelDefaults().hasConn);
    switches->addWidget(m_pCBInternalSupport);
    switches->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    switches->addWidget(m_connection);
    layout->addLayout(switches);

    auto* advanced = new QVBoxLayout;
    advanced->setObjectName(QStringLiteral("verticalLayout_advanced"));
    pushButton_advanced = new QPushButton(generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "           ADVANCED")));
    pushButton_advanced->setObjectName(QStringLiteral("pushButton_advanced"));
    // Checkable, so that clicked carries the new state and the button itself remembers whether the
    // advanced rows are open.
    pushButton_advanced->setCheckable(true);
    pushButton_advanced->setLayoutDirection(Qt::RightToLeft);
    pushButton_advanced->setFixedHeight(23);
    pushButton_advanced->setIcon(QIcon(QStringLiteral(":/image/noshowadvance.png")));
    advanced->addWidget(pushButton_advanced);
    layout->addLayout(advanced);

    label_mode =
        label(QStringLiteral("label_mode"), generalText(QT_TRANSLATE_NOOP("GeneralSupportUI", "Collision Detect:")));
    m_collisionDetectMode = new QComboBox;
    m_collisionDetectMode->setObjectName(QStringLiteral("m_collisionDetectMode"));
    layout->addLayout(row(QStringLiteral("horizontalLayout_mode"), label_mode, m_collisionDetectMode));

    // Label and field are recorded together in m_advancedItems, since a layout row cannot be
    // hidden as a whole. A row added with plain row() instead would stay visible when the advanced
    // part is closed.
    auto addAdvanced = [&](const char* layoutName, const char* labelName, const char* caption, QWidget* field) {
        QLabel* l = label(QString::fromLatin1(labelName), generalText(caption));
        layout->addLayout(row(QString::fromLatin1(layoutName), l, field));
        m_advancedItems << l << field;
    };
    auto combo = [](const char* name) {
        auto* box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    m_SupportStyle = combo("m_SupportStyle");
    addAdvanced("horizontalLayout_SupportStyle", "label_SupportStyle",
                QT_TRANSLATE_NOOP("GeneralSupportUI", "Pattern:"), m_SupportStyle);
    m_SupportShape = combo("m_SupportShape");
    addAdvanced("horizontalLayout_SupportShape", "label_SupportShape", QT_TRANSLATE_NOOP("GeneralSupportUI", "Shape:"),
                m_SupportShape);
    m_HeadType = combo("m_HeadType");
    addAdvanced("horizontalLayout_HeadType", "label_HeadType", QT_TRANSLATE_NOOP("GeneralSupportUI", "Head Type:"),
                m_HeadType);
    m_BaseType = combo("m_BaseType");
    addAdvanced("horizontalLayout_BaseType", "label_BaseType", QT_TRANSLATE_NOOP("GeneralSupportUI", "Base Type:"),
                m_BaseType);
    m_BaseThickness = spinBox(QStringLiteral("m_BaseThickness"), 0.5, 2.0, 0.1, 1.0);
    addAdvanced("horizontalLayout_BaseThickness", "label_BaseThickness",
                QT_TRANSLATE_NOOP("GeneralSupportUI", "Base Thickness:"), m_BaseThickness);
    m_TitleAngle = spinBox(QStringLiteral("m_TitleAngle"), 0, 20, 1, 0, QStringLiteral("  \u00B0"));
    m_TitleAngle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_TitleAngle->setWrapping(false);
    addAdvanced("horizontalLayout_TitleAngle", "label_TitleAngle",
                QT_TRANSLATE_NOOP("GeneralSupportUI", "Title Angle:"), m_TitleAngle);
}

// Must run once only, as fill() appends its items. The head type in particular has to be filled
// before the saved head ratio can be matched to an item.
void KivoGeneralSupportUI::initUI()
{
    fill(m_HeadType, kHeadTypes);
    fill(m_SupportStyle, kPatterns);
    fill(m_BaseType, kBases);
    fill(m_SupportShape, kShapes);
    // The box and its label are not in m_advancedItems, so opening the advanced part does not
    // bring them back.
    m_collisionDetectMode->hide();
    label_mode->hide();
}

// Loads the saved generation settings into the store. The size fields serve only as a source of
// ranges here and are not changed; updateUIParam() shows the result afterwards.
void KivoGeneralSupportUI::readOrInitParasFromReg()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Supports"));
    // A missing key is written with its default, so the first run leaves a complete set in the
    // settings. A key that exists but cannot be used is left as it is, and only the value returned
    // to the caller is replaced.
    auto value = [&settings](const QString& key, const QVariant& fallback) {
        if (!settings.contains(key))
            settings.setValue(key, fallback);
        return settings.value(key);
    };
    // A settings file is outside input: a value the panel could never have stored (a tilt of 90
    // degrees puts every foot at the plate's origin, a near-zero spacing makes generation run for
    // hours) is brought into the range of the field that edits it; what is no number at all, or
    // names no choice, falls back to the key's default.
    auto number = [&value](const QString& key, double fallback, const QDoubleSpinBox* field) {
        bool ok = false;
        const double v = value(key, fallback).toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return fallback;
        return std::min(std::max(v, field->minimum()), field->maximum());
    };
    // An enum value cannot be clamped sensibly, so each caller passes a test for the values it
    // knows. Text that is no integer and a number the test rejects both end in the fallback.
    auto choice = [&value](const QString& key, int fallback, const std::function<bool(int)>& known) {
        bool ok = false;
        const int v = value(key, fallback).toInt(&ok);
        return ok && known(v) ? v : fallback;
    };
    KivoSupportParam* param = KivoSupportParam::Instance();
    const KivoSupportSettings fallback = KivoSupportSettings::panelDefaults();
    // The last argument is false here and in most calls below, so the store does not notify while
    // only part of the settings has been loaded.
    param->setSupportPointSpace(float(number(QStringLiteral("spacing"), double(fallback.pointSpace), m_Space)), false);
    // The panel shows diameters where the store keeps radii.
    param->setSupportBodyRadius(
        float(number(QStringLiteral("diameter"), 2.0 * double(fallback.bodyRadius), m_Diamete)) * 0.5f, false);
    param->setSupportHeadLength(
        float(number(QStringLiteral("lengthOfHead"), double(fallback.headLength), m_HeadLength)), false);
    param->setSupportTouchPointRadius(
        float(number(QStringLiteral("touchPiontSize"), 2.0 * double(fallback.touchPointRadius), m_TouchPointSize))
            * 0.5f,
        false);
    param->setSupportStyle(
        KivoSupportParam::SupportStructure(choice(
            QStringLiteral("pattern"), int(fallback.structure),
            [param](int v) { return !param->supportStyleString(KivoSupportParam::SupportStructure(v)).isEmpty(); })),
        false);
    param->setSupportShape(
        KivoSupportParam::SupportShape(choice(QStringLiteral("shape"), int(fallback.shape), [param](int v) {
            return v == KivoSupportParam::SUPPORT_SHAPE_PLUS || v == KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
        })));
    // The head type offers the ratios of its items only: a stored ratio between two is taken as
    // the nearest, so the item shown is the ratio in use.
    bool rateOk = false;
    double rate = value(QStringLiteral("headRatio"), double(fallback.touchHeadRate)).toDouble(&rateOk);
    if (!rateOk || !std::isfinite(rate))
        rate = double(fallback.touchHeadRate);
    // A stored ratio of 0.64 matches the second item, and the store receives 0.6. This relies on
    // the box having items, since nearestItem() returns -1 for an empty one.
    param->setCurrentTouchHeadRate(float(m_HeadType->itemData(nearestItem(m_HeadType, rate)).toDouble()), false);
    param->setBaseStyle(
        KivoSupportParam::BaseStyle(choice(QStringLiteral("raftType"), int(fallback.baseStyle), [param](int v) {
            return !param->trayStyleString(KivoSupportParam::BaseStyle(v)).isEmpty();
        })));
    param->setFootHeight(float(number(QStringLiteral("raftThickness"), double(fallback.footHeight), m_BaseThickness)),
                         false);
    // Settings files give text back; toDouble keeps a fractional angle such as 7.5.
    param->setTiltAngle(float(number(QStringLiteral("tiltAngle"), double(fallback.tiltAngle), m_TitleAngle)), false);
    settings.endGroup();
}

// Writes the same keys that readOrInitParasFromReg() reads, with body and touch point doubled back
// to diameters. A key or unit changed in one of the two must be changed in the other, or the sizes
// would shift by a factor of two at the next start.
void KivoGeneralSupportUI::saveParas2Reg()
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    QSettings settings;
    settings.beginGroup(QStringLiteral("Supports"));
    settings.setValue(QStringLiteral("spacing"), double(param->supportPointSpace()));
    settings.setValue(QStringLiteral("diameter"), double(param->supportBodyRadius()) * 2.0);
    settings.setValue(QStringLiteral("lengthOfHead"), double(param->supportHeadLength()));
    settings.setValue(QStringLiteral("touchPiontSize"), double(param->supportTouchPointRadius()) * 2.0);
    settings.setValue(QStringLiteral("pattern"), int(param->supportStyle()));
    settings.setValue(QStringLiteral("shape"), int(param->supportShape()));
    settings.setValue(QStringLiteral("headRatio"), double(param->currentTouchHeadRate()));
    settings.setValue(QStringLiteral("raftType"), int(param->baseStyle()));
    settings.setValue(QStringLiteral("raftThickness"), double(param->footHeight()));
    settings.setValue(QStringLiteral("tiltAngle"), double(param->tiltAngle()));
    settings.endGroup();
}

// Brings the fields in line with the store. The handlers are off meanwhile, as the fields are set
// one by one and a handler would see new values beside old ones and might adjust the store to that
// mixture.
void KivoGeneralSupportUI::updateUIParam()
{
    const KivoSupportParam* param = KivoSupportParam::Instance();
    disconnectSigSlot();
    const double diameter = double(param->supportBodyRadius()) * 2.0;
    // The ranges a diameter sets come first: a touch point left capped by an earlier, smaller
    // diameter would show less than the size in use.
    m_TouchPointSize->setMaximum(diameter);
    m_HeadLength->setMinimum(diameter);
    m_Space->setValue(double(param->supportPointSpace()));
    m_Diamete->setValue(diameter);
    m_TouchPointSize->setValue(double(param->supportTouchPointRadius()) * 2.0);
    m_HeadLength->setValue(double(param->supportHeadLength()));
    m_HeadType->setCurrentIndex(nearestItem(m_HeadType, double(param->currentTouchHeadRate())));
    // The items hold doubles, so the enum value is searched for as a double. If no item has it,
    // findData() gives -1 and the box shows no choice.
    m_SupportShape->setCurrentIndex(m_SupportShape->findData(double(param->supportShape())));
    m_BaseType->setCurrentIndex(m_BaseType->findData(double(param->baseStyle())));
    m_SupportStyle->setCurrentIndex(m_SupportStyle->findData(double(param->supportStyle())));
    m_BaseThickness->setValue(double(param->footHeight()));
    m_TitleAngle->setValue(double(param->tiltAngle()));
    // Connects the handlers even if they were off before the call, so a caller that wants them to
    // stay off has to disconnect them again.
    connectSigSlot();
}

// Shows or hides the rows collected by addAdvanced() and fixes the panel height to suit. Any row
// added to the form needs both heights adjusted, because a fixed height does not grow with its
// content.
void KivoGeneralSupportUI::changeAdvancedItemsVisiable(bool visible)
{
    for (QWidget* widget : qAsConst(m_advancedItems))
        widget->setVisible(visible);
    setFixedHeight(visible ? 400 : 255);
    updateGeometry();
}

// Heights below 4.0 turn the field yellow: 3.99 is marked and 4.0 is not. Negative heights count
// as too low as well.
void KivoGeneralSupportUI::colourModelHeight(double height)
{
    m_ModelHeight->setStyleSheet(height < 4.0 ? QStringLiteral("QDoubleSpinBox{background-color:rgb(255, 255, 127);}")
                                              : QStringLiteral("QDoubleSpinBox{background-color:rgb(255, 255, 255);}"));
}

// Shows a height that comes from outside. The handlers are off so that sig_modelHeightChanged is
// not sent back for it, and since the muted handler would also have coloured the field, that is
// done here by hand.
void KivoGeneralSupportUI::setModelHeight(const float& height)
{
    disconnectSigSlot();
    m_ModelHeight->setValue(double(height));
    connectSigSlot();
    colourModelHeight(double(height));
}

// Affects only these three controls. The Edit button and the parameter fields stay usable when
// generation is disabled.
void KivoGeneralSupportUI::changeEnable(bool enabled)
{
    m_pBtnGenerateSupport->setEnabled(enabled);
    m_pBtnDeleteAllSupport->setEnabled(enabled);
    m_ModelHeight->setEnabled(enabled);
}

void KivoGeneralSupportUI::onSpaceChanged(double value)
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportPointSpace(float(value), false);
    // A spacing below the diameter pulls the diameter down with it: with a diameter of 2.0, a
    // spacing of 1.5 sets both to 1.5. The 300 is the diameter field's maximum of 3.0 in
    // hundredths. Both fields start at 0.5, so the diameter can always follow.
    if (hundredths(value) <= 300 && hundredths(value) < hundredths(m_Diamete->value())) {
        {
            // Without the blocker, onDiameterChanged() would run in the middle of this change and
            // emit its signals in addition to the ones below.
            const QSignalBlocker quiet(m_Diamete);
            m_Diamete->setValue(value);
        }
        followDiameter(value);
        // Sent only if the diameter moved; a change of spacing alone is announced by
        // sig_supportSettingsEdited below.
        emit sig_editedParam();
    }
    emit sig_supportSettingsEdited();
}

// The counterpart of onSpaceChanged(): here the diameter is the entry and the spacing gives way. A
// diameter of 3.0 with a spacing of 2.0 raises the spacing to 3.0, while a spacing that is already
// larger stays.
void KivoGeneralSupportUI::onDiameterChanged(double value)
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    if (hundredths(value) > hundredths(m_Space->value())) {
        // Keeps onSpaceChanged() from running, which is why the new spacing is written to the
        // store by hand two lines below.
        const QSignalBlocker quiet(m_Space);
        m_Space->setValue(value);
        param->setSupportPointSpace(float(m_Space->value()), false);
    }
    followDiameter(value);
    emit sig_editedParam();
    emit sig_supportSettingsEdited();
}

// Writes the diameter's radius and the two sizes it bounds to the store. It emits nothing itself,
// so both callers announce the change once it has returned.
void KivoGeneralSupportUI::followDiameter(double diameter)
{
    // One taken diameter is one proposal: the sizes it moves are written with it, quietly, so no
    // proposal goes out holding the new diameter with the old touch point or the other way round.
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportBodyRadius(float(diameter * 0.5), false);
    const QSignalBlocker quietTouch(m_TouchPointSize);
    const QSignalBlocker quietHead(m_HeadLength);
    // The fields do the clamping, and the results are read back from them. A diameter of 0.8 cuts
    // a touch point of 1.0 to 0.8, stored as radius 0.4, while a head of 3.0 stays. Raising the
    // diameter again later does not restore the former touch point.
    m_TouchPointSize->setMaximum(diameter);
    m_HeadLength->setMinimum(diameter);
    param->setSupportTouchPointRadius(float(m_TouchPointSize->value() * 0.5), false);
    param->setSupportHeadLength(float(m_HeadLength->value()), false);
}

void KivoGeneralSupportUI::connectSigSlot()
{
    // A filled list means the handlers are connected already; connecting them again would run each
    // one twice per change.
    if (!m_muted.isEmpty())
        return;
    KivoSupportParam* param = KivoSupportParam::Instance();
    const auto valueChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    m_muted << connect(m_Space, valueChanged, this, &KivoGeneralSupportUI::onSpaceChanged);
    m_muted << connect(m_Diamete, valueChanged, this, &KivoGeneralSupportUI::onDiameterChanged);
    // Touch point and head length move no other field: the ranges set by the diameter already
    // bound them, so the value can be stored as entered.
    m_muted << connect(m_TouchPointSize, valueChanged, this, [this, param](double v) {
        param->setSupportTouchPointRadius(float(v * 0.5), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    m_muted << connect(m_HeadLength, valueChanged, this, [this, param](double v) {
        param->setSupportHeadLength(float(v), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    // Stores the ratio from the item's data and not its index or text, so the order and
    // translation of the items do not matter.
    m_muted << connect(m_HeadType, indexChanged, this, [this, param](int) {
        param->setCurrentTouchHeadRate(float(m_HeadType->currentData().toDouble()), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    m_muted << connect(m_BaseThickness, valueChanged, this, [this, param](double v) {
        param->setFootHeight(float(v), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    m_muted << connect(m_TitleAngle, valueChanged, this, [this, param](double v) {
        param->setTiltAngle(float(v), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    m_muted << connect(m_SupportShape, indexChanged, this, [this, param](int) {
        param->setSupportShape(KivoSupportParam::SupportShape(itemValue(m_SupportShape)));
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    m_muted << connect(m_SupportStyle, indexChanged, this, [this, param](int) {
        param->setSupportStyle(KivoSupportParam::SupportStructure(itemValue(m_SupportStyle)), false);
        emit sig_editedParam();
        emit sig_supportSettingsEdited();
    });
    // The height is only passed on and coloured, not stored, and unlike the handlers above it
    // emits no settings signal.
    m_muted << connect(m_ModelHeight, valueChanged, this, [this](double v) {
        emit sig_modelHeightChanged(float(v));
        colourModelHeight(v);
    });
}

// Takes off only the handlers made by connectSigSlot(). The list must be cleared as well, since
// connectSigSlot() treats a filled list as connected and would otherwise leave the fields without
// handlers for good.
void KivoGeneralSupportUI::disconnectSigSlot()
{
    for (const QMetaObject::Connection& connection : qAsConst(m_muted))
        disconnect(connection);
    m_muted.clear();
}
