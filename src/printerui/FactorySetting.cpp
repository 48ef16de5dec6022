/*
 * Builds a factory test dialog for one printer and carries its commands and replies. Button slots
 * emit numbered command signals, which initSN links to the session of the printer's page; answers
 * come back through the receiver's signals into the receiveFactoryFeedback overloads, which pick a
 * handler by reply type. Level and bottle replies leave raw values in members that the calibration
 * slots send back later. Reading the printer information is a chain of replies that ends in an
 * upload to the online service. The uploads wait in a nested event loop, so code after them first
 * checks that the dialog still exists.
 */
#include "FactorySetting.h"

#include "KivoDeviceInformationBar.h"
#include "KivoLineEdit.h"
#include "KivoNumberFieldGuard.h"
#include "KivoNumberInput.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoPushButton.h"
#include "KivoSharedConstants.h"
#include "KivoShellAccess.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoTextButton.h"
#include "PrinterFeedbackTypes.h"

#include <QClipboard>
#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

namespace {

// Longest wait for one service answer, in milliseconds. It is shared by all dialogs and read when
// postAndWait starts its timer, so a change affects the next request and not one already waiting.
int s_factoryWaitMs = 7000;

// Default page lookup: shell, then its printer bar, then the panel for the serial number. A
// missing shell, or a bar that is absent or of another type, gives null, which initSN reports as a
// printer that could not be detected.
KivoPrintProcessWid* factoryPageOfMainWindow(const QString& sn)
{
    KivoShellAccess* shell = KivoShellAccess::get();
    auto* bar = shell ? qobject_cast<KivoDeviceInformationBar*>(shell->printerBar()) : nullptr;
    return bar ? bar->getDevicePanel(sn) : nullptr;
}

// Holds the lookup in a function-local static, so it is constructed on first use whatever the
// order in which other statics are initialised. It returns a reference because setPageFinder
// replaces the stored function through it.
FactorySetting::PageFinder& factoryFinder()
{
    static FactorySetting::PageFinder finder = factoryPageOfMainWindow;
    return finder;
}

// The window title in buildWindow carries the same object name but is coloured white; these
// section headings are black.
QLabel* factorySectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("title_label"));
    label->setStyleSheet(QStringLiteral("color:black"));
    return label;
}

// A display field the user cannot edit.
QLineEdit* factoryDisplay(const char* name, QWidget* parent, const QString& text = QString())
{
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    // Disabled rather than read-only: the field takes no focus and its text cannot be selected.
    // Code still writes it with setText and reads it with text(), and the calibration arithmetic
    // depends on that.
    field->setEnabled(false);
    return field;
}

// Unlike factoryDisplay, the field stays enabled, so the user can still place the cursor in it and
// select text while typing has no effect.
QLineEdit* factoryReadOnly(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(true);
    return field;
}

} // namespace

// Replaces the page lookup for every dialog that calls initSN afterwards. An empty function
// restores the default lookup, so the stored finder can always be called without a check.
void FactorySetting::setPageFinder(PageFinder finder)
{
    factoryFinder() = finder ? std::move(finder) : PageFinder(factoryPageOfMainWindow);
}

void FactorySetting::setServiceWaitMs(int ms)
{
    s_factoryWaitMs = ms;
}

// The receiver is not owned and may be null. Widgets are built before the reply links are made,
// because nearly every reply handler writes into a field or button that buildWindow creates.
FactorySetting::FactorySetting(QWidget* parent, KivoPrinterReceiver* receiver)
    : QDialog(parent)
    , m_pReceiver(receiver)
{
    setWindowFlags(Qt::FramelessWindowHint);
    buildWindow();
    setFixedSize(900, 600);
    // A child of the dialog, so deleting the dialog also deletes the manager and the replies it
    // still owns. postAndWait counts on this and watches for a reply that disappears during its
    // wait.
    m_pNetwork = new QNetworkAccessManager(this);
    connectReplyLinks();
}

FactorySetting::~FactorySetting() = default;

// Links the four reply signatures, each to the overload of receiveFactoryFeedback with the same
// arguments. QOverload is needed because both the signal and the slot names are overloaded.
// Without a receiver the dialog can still send commands but shows no answers.
void FactorySetting::connectReplyLinks()
{
    if (!m_pReceiver)
        return;
    using R = KivoPrinterReceiver;
    using F = FactorySetting;
    connect(m_pReceiver, QOverload<int>::of(&R::receiveFactoryFeedback), this,
            QOverload<int>::of(&F::receiveFactoryFeedback));
    connect(m_pReceiver, QOverload<int, int>::of(&R::receiveFactoryFeedback), this,
            QOverload<int, int>::of(&F::receiveFactoryFeedback));
    // The three-number signal is receiveFeedback, not receiveFactoryFeedback, so it is not limited
    // to factory replies; the slot behind it filters for the firmware version.
    connect(m_pReceiver, QOverload<int, int, int>::of(&R::receiveFeedback), this,
            QOverload<int, int, int>::of(&F::receiveFactoryFeedback));
    connect(m_pReceiver, QOverload<int, QString>::of(&R::receiveFactoryFeedback), this,
            QOverload<int, QString>::of(&F::receiveFactoryFeedback));
}

// Removes every link from the receiver to this dialog in one call, while other objects connected
// to the receiver keep theirs. Nothing in initSN restores the links; only connectReplyLinks makes
// them.
void FactorySetting::dropReplyLinks()
{
    if (m_pReceiver)
        disconnect(m_pReceiver, nullptr, this, nullptr);
}

// Binds the dialog to the printer with this serial number. Call it once per dialog before using
// the buttons: the links below are plain connections, so a second successful call would deliver
// each command twice. When it returns false the user has been told, the reply links are gone and
// the dialog is closed, so the caller should not show it.
bool FactorySetting::initSN(QString sn)
{
    m_serialNumber = sn;
    KivoPrintProcessWid* page = factoryFinder()(sn);
    if (!page) {
        KivoPrompts::instance()->error(nullptr, QPoint(), tr("No Printer Error"),
                                       tr(" The printer ") + sn + tr(" could not be detected."), tr("OK"));
        dropReplyLinks();
        close();
        return false;
    }
    m_pPage = page;
    using S = KivoPrinterSession;
    using F = FactorySetting;
    // From here each command signal is forwarded to the session slot with the same arguments.
    // Until these links exist a button press emits into nothing. An added signature needs its own
    // connect here, since the overloads are linked one by one.
    connect(this, QOverload<int>::of(&F::sendGeneralCommand), page->session(),
            QOverload<int>::of(&S::sendGeneralCommand));
    connect(this, QOverload<int, int>::of(&F::sendGeneralCommand), page->session(),
            QOverload<int, int>::of(&S::sendGeneralCommand));
    connect(this, QOverload<int, QString>::of(&F::sendGeneralCommand), page->session(),
            QOverload<int, QString>::of(&S::sendGeneralCommand));
    connect(this, QOverload<int>::of(&F::sendUserCommand), page->session(), QOverload<int>::of(&S::sendUserCommand));
    connect(this, QOverload<int, int>::of(&F::sendUserCommand), page->session(),
            QOverload<int, int>::of(&S::sendUserCommand));
    connect(this, QOverload<int, QString, QString>::of(&F::sendUserCommand), page->session(),
            QOverload<int, QString, QString>::of(&S::sendUserCommand));
    connect(this, QOverload<int>::of(&F::sendFactoryCommand), page->session(),
            QOverload<int>::of(&S::sendFactoryCommand));
    connect(this, QOverload<int, int>::of(&F::sendFactoryCommand), page->session(),
            QOverload<int, int>::of(&S::sendFactoryCommand));
    connect(this, QOverload<int, int, int>::of(&F::sendFactoryCommand), page->session(),
            QOverload<int, int, int>::of(&S::sendFactoryCommand));
    connect(this, QOverload<int, QString>::of(&F::sendFactoryCommand), page->session(),
            QOverload<int, QString>::of(&S::sendFactoryCommand));
    return true;
}

// Creates all widgets and wires the buttons. Object names matter beyond styling: copy2Clipboard
// tells its four buttons apart by them, so renaming a Copy button also means changing that slot.
void FactorySetting::buildWindow()
{
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(24, 14, 24, 20);

    auto* titleRow = new QHBoxLayout();
    auto* title = new QLabel(tr("Settings"), this);
    title->setObjectName(QStringLiteral("title_label"));
    title->setStyleSheet(QStringLiteral("color:white"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    m_pBtnClose = new KivoPushButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("cancle"));
    m_pBtnClose->loadPixmap(QStringLiteral(":/image/logwin_close"), false);
    connect(m_pBtnClose, &QPushButton::clicked, this, &FactorySetting::cancle_clicked);
    titleRow->addWidget(m_pBtnClose);
    mainLayout->addLayout(titleRow);
    mainLayout->addSpacing(16);

    // Makes a named button and connects it to a member slot taking no arguments; the checked flag
    // of clicked is dropped by Qt. A null slot leaves the button unconnected, and passing null to
    // connect is avoided by the test.
    const auto button = [this](const QString& text, const char* name, void (FactorySetting::*slot)()) {
        auto* b = new KivoTextButton(this);
        b->setText(text);
        b->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    const auto label = [this](const QString& text) { return new QLabel(text, this); };

    auto* columns = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    auto* middle = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    // The stretch factors share the width 3:2:2, giving the left column, with its four- and
    // five-column grids, the largest part.
    columns->addLayout(left, 3);
    columns->addLayout(middle, 2);
    columns->addLayout(right, 2);
    mainLayout->addLayout(columns, 1);

    // LED POWER CAL.
    left->addWidget(factorySectionTitle(tr("LED POWER CAL"), this));
    auto* led = new QGridLayout();
    m_pCurPower = factoryDisplay("curPower", this);
    m_pCurCal = factoryDisplay("curCal", this);
    m_pSetPower = new KivoLineEdit(this);
    m_pSetPower->setObjectName(QStringLiteral("setPower"));
    // The limits 100 and 300 appear again in the validator and in the rule text given to the field
    // guard. Change all three together, or the field would accept one range and announce another.
    m_pSetPower->setDoubleRange(100, 300);
    m_pSetPower->setN(1);
    m_pSetPower->m_bStepEnabled = true;
    m_pSetPower->nolabel();
    // A power has no thousands: a group separator is refused, never dropped from the number.
    auto* powerRange = new QIntValidator(100, 300, m_pSetPower);
    powerRange->setLocale(KivoNumberInput::locale());
    m_pSetPower->setValidator(powerRange);
    // A starting value inside the range, so Calibrate has a usable power before the user types
    // anything. setText does not pass through the validator, so a value written here has to
    // respect the limits itself.
    m_pSetPower->setText(QStringLiteral("250"));
    m_pSetCal = new KivoLineEdit(this);
    m_pSetCal->setObjectName(QStringLiteral("setCal"));
    m_pSetCal->setDoubleRange(-99, 99);
    m_pSetCal->setN(5);
    m_pSetCal->m_bStepEnabled = true;
    m_pSetCal->nolabel();
    // The validator matches the whole text and wants exactly two digits after an optional minus. A
    // single "5" is therefore only an intermediate entry, while "05" and "-05" are complete and
    // later convert to 5 and -5. Two digits also keep the value within -99 to 99.
    m_pSetCal->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("^-?[0-9][0-9]")), m_pSetCal));
    // The calibration starts blank, unlike the power. Blank converts to 0 in calibrationLight.
    m_pSetCal->clear();
    // Calibrate sends what the fields show, so a field shows only a taken entry: a refused one
    // goes back to the last value taken (typed, or stepped to), never to what was half typed.
    for (KivoLineEdit* field : {m_pSetPower, m_pSetCal}) {
        // The text names the limits of the field at hand, "100 to 300" or "-99 to 99". Both come
        // from one translatable pattern, so translators handle a single string.
        const QString rule = field == m_pSetPower ? tr("%1 to %2").arg(100).arg(300) : tr("%1 to %2").arg(-99).arg(99);
        new KivoNumberFieldGuard(field, rule);
    }
    led->addWidget(label(tr("POWER")), 0, 0);
    led->addWidget(m_pCurPower, 0, 1);
    led->addWidget(label(tr("CAL")), 0, 2);
    led->addWidget(m_pCurCal, 0, 3);
    led->addWidget(label(tr("SET POWER ")), 1, 0);
    led->addWidget(m_pSetPower, 1, 1);
    led->addWidget(label(tr("SET CAL")), 1, 2);
    led->addWidget(m_pSetCal, 1, 3);
    auto* ledButtons = new QHBoxLayout();
    ledButtons->addStretch(1);
    ledButtons->addWidget(button(tr("Calibrate"), "calibrationLight", &FactorySetting::calibrationLight));
    ledButtons->addWidget(button(tr("LED ON"), "openLight", &FactorySetting::openLight));
    ledButtons->addWidget(button(tr("LED OFF"), "closeLight", &FactorySetting::closeLight));
    ledButtons->addStretch(1);
    led->addLayout(ledButtons, 2, 0, 1, 4);
    left->addLayout(led);

    // Calibration of Resin Level Sensor.
    left->addWidget(factorySectionTitle(tr("Calibration of Resin Level Sensor"), this));
    auto* level = new QGridLayout();
    m_pTankReading = factoryDisplay("tankReading", this);
    // The two calibration fields, this one and bottleCal, are also the stored zero offsets:
    // getLevelRlt and getBottleRlt read them back and subtract them. Starting at 0 means readings
    // appear unshifted until a calibration is made.
    m_pTankCal = factoryDisplay("tankCal", this, QStringLiteral("0"));
    m_pTankLow = factoryDisplay("tankLow", this);
    m_pTankHigh = factoryDisplay("tankHigh", this);
    m_pBottleReading = factoryDisplay("bottleReading", this, QStringLiteral("0"));
    m_pBottleCal = factoryDisplay("bottleCal", this, QStringLiteral("0"));
    m_pBottleLow = factoryDisplay("bottleLow", this);
    m_pBottleHigh = factoryDisplay("bottleHigh", this);
    level->addWidget(label(tr("Empty")), 0, 1);
    level->addWidget(label(tr("Low Threshold")), 0, 2);
    level->addWidget(label(tr("High Threshold")), 0, 3);
    level->addWidget(label(tr("Tank Reading")), 1, 0);
    level->addWidget(m_pTankReading, 1, 1);
    level->addWidget(label(tr("Calibration Tank Level")), 2, 0);
    level->addWidget(m_pTankCal, 2, 1);
    level->addWidget(m_pTankLow, 2, 2);
    level->addWidget(m_pTankHigh, 2, 3);
    // Puts one or two widgets side by side in one grid cell; a null second widget leaves a row
    // with just the first.
    const auto pair = [](QWidget* a, QWidget* b) {
        auto* row = new QHBoxLayout();
        row->addWidget(a);
        if (b)
            row->addWidget(b);
        return row;
    };
    level->addLayout(pair(button(tr("Read"), "readCalibrate_p", &FactorySetting::readCalibrate_p),
                          button(tr("Cal"), "calibrate_p", &FactorySetting::calibrate_p)),
                     3, 1);
    level->addLayout(pair(button(tr("Read"), "readMin_p", &FactorySetting::readMin_p), nullptr), 3, 2);
    level->addLayout(pair(button(tr("Read"), "readMax_p", &FactorySetting::readMax_p),
                          button(tr("Cal"), "setAutoLevel", &FactorySetting::setAutoLevel)),
                     3, 3);
    level->addWidget(label(tr("Bottle Reading")), 4, 0);
    level->addWidget(m_pBottleReading, 4, 1);
    level->addWidget(label(tr("Calibration Bottle Reading")), 5, 0);
    level->addWidget(m_pBottleCal, 5, 1);
    level->addWidget(m_pBottleLow, 5, 2);
    level->addWidget(m_pBottleHigh, 5, 3);
    level->addLayout(pair(button(tr("Read"), "readCalibrate_b", &FactorySetting::readCalibrate_b),
                          button(tr("Cal"), "calibrate_b", &FactorySetting::calibrate_b)),
                     6, 1);
    KivoTextButton* bottleLowRead = button(tr("Read"), "bottleLowRead", nullptr);
    KivoTextButton* bottleHighRead = button(tr("Read"), "bottleHighRead", nullptr);
    KivoTextButton* bottleHighCal = button(tr("Cal"), "bottleHighCal", nullptr);
    for (QWidget* unused : {static_cast<QWidget*>(bottleLowRead), static_cast<QWidget*>(bottleHighRead),
                            static_cast<QWidget*>(bottleHighCal)})
        unused->setEnabled(false);
    level->addLayout(pair(bottleLowRead, nullptr), 6, 2);
    level->addLayout(pair(bottleHighRead, bottleHighCal), 6, 3);
    left->addLayout(level);

    // Printer Information.
    left->addWidget(factorySectionTitle(tr("Printer Information"), this));
    auto* info = new QGridLayout();
    m_pSnField = factoryReadOnly("snField", this);
    m_pSsidField = factoryReadOnly("ssidField", this);
    m_pPwdField = factoryReadOnly("pwdField", this);
    // Masks the password on screen only. text() still returns the real characters, which is what
    // the matching Copy button puts on the clipboard.
    m_pPwdField->setEchoMode(QLineEdit::Password);
    m_pUrlField = factoryReadOnly("urlField", this);
    m_pIpField = factoryReadOnly("ipField", this);
    m_pVersionField = factoryReadOnly("versionField", this);
    // One row per value with a Copy button. QT_TR_NOOP only marks the label for the translation
    // tools, and tr translates it in the loop. copyName becomes the button's object name and must
    // match a name tested in copy2Clipboard.
    const struct
    {
        const char* text;
        QLineEdit* field;
        const char* copyName;
    } infoRows[] = {{QT_TR_NOOP("S/N"), m_pSnField, "sn"},
                    {QT_TR_NOOP("SSID"), m_pSsidField, "ssid"},
                    {QT_TR_NOOP("Password"), m_pPwdField, "pwd"},
                    {QT_TR_NOOP("URL"), m_pUrlField, "url"}};
    int row = 0;
    for (const auto& each : infoRows) {
        info->addWidget(label(tr(each.text)), row, 0);
        info->addWidget(each.field, row, 1, 1, 3);
        info->addWidget(button(tr("Copy"), each.copyName, &FactorySetting::copy2Clipboard), row, 4);
        ++row;
    }
    info->addWidget(label(tr("IP")), row, 0);
    info->addWidget(m_pIpField, row, 1);
    info->addWidget(label(tr("Firmware Version")), row, 2);
    info->addWidget(m_pVersionField, row, 3);
    ++row;
    m_pBtnRead = button(tr("Read"), "getInfo", &FactorySetting::getInfo);
    auto* readRow = new QHBoxLayout();
    readRow->addStretch(1);
    readRow->addWidget(m_pBtnRead);
    readRow->addStretch(1);
    // Spans all five columns used above: the label, three columns for the field and one for the
    // Copy button.
    info->addLayout(readRow, row, 0, 1, 5);
    left->addLayout(info);
    left->addStretch(1);

    // Middle: resin pump, Z axis, sensors, S/N entry.
    middle->addWidget(factorySectionTitle(tr("Resin Pump Test"), this));
    middle->addWidget(button(tr("CW"), "setPumpPositive", &FactorySetting::setPumpPositive));
    middle->addWidget(button(tr("CCW"), "setPumpNegative", &FactorySetting::setPumpNegative));
    middle->addWidget(button(tr("Stop"), "setPumpStop", &FactorySetting::setPumpStop));
    middle->addWidget(factorySectionTitle(tr("Z-axis Test"), this));
    middle->addWidget(button(tr("Z-axis  Down"), "setZPositive", &FactorySetting::setZPositive));
    middle->addWidget(button(tr("Z-axis  Up"), "setZNegative", &FactorySetting::setZNegative));
    middle->addWidget(factorySectionTitle(tr("Senser  Test"), this));
    auto* sensors = new QGridLayout();
    m_pRfid = factoryDisplay("rfidValue", this);
    m_pTopLimit = factoryDisplay("topLimitValue", this);
    m_pLedTemp = factoryDisplay("ledTempValue", this);
    m_pCpuTemp = factoryDisplay("cpuTempValue", this);
    m_pCover = factoryDisplay("coverValue", this);
    m_pSoftReset = factoryDisplay("softResetValue", this);
    // Each row ties a label and a display field to the slot that requests the value. The slot only
    // sends; the field is filled when the matching reply type arrives, so a row added here also
    // needs a case in a receiveFactoryFeedback overload.
    const struct
    {
        const char* text;
        QLineEdit* field;
        const char* name;
        void (FactorySetting::*slot)();
    } sensorRows[] = {{QT_TR_NOOP("RFID"), m_pRfid, "readRFID", &FactorySetting::readRFID},
                      {QT_TR_NOOP("Top Limit"), m_pTopLimit, "readMicromotion", &FactorySetting::readMicromotion},
                      {QT_TR_NOOP("LED Temp"), m_pLedTemp, "readTemperature", &FactorySetting::readTemperature},
                      {QT_TR_NOOP("CPU Temp"), m_pCpuTemp, "readH3Temperature", &FactorySetting::readH3Temperature},
                      {QT_TR_NOOP("Cover"), m_pCover, "readLidStatus", &FactorySetting::readLidStatus},
                      {QT_TR_NOOP("Soft reset"), m_pSoftReset, "readResetSwitch", &FactorySetting::readResetSwitch}};
    row = 0;
    for (const auto& each : sensorRows) {
        sensors->addWidget(label(tr(each.text)), row, 0);
        sensors->addWidget(each.field, row, 1);
        sensors->addWidget(button(tr("Read"), each.name, each.slot), row, 2);
        ++row;
    }
    middle->addLayout(sensors);
    auto* entry = new QHBoxLayout();
    m_pSnEntry = new QLineEdit(this);
    m_pSnEntry->setObjectName(QStringLiteral("snEntry"));
    entry->addWidget(label(tr("S/N")));
    entry->addWidget(m_pSnEntry, 1);
    entry->addWidget(button(tr("Set"), "setSN", &FactorySetting::setSN));
    middle->addLayout(entry);
    middle->addStretch(1);

    // Right: cooling pump, fans, other tests.
    right->addWidget(factorySectionTitle(tr("Cooling Pump Test"), this));
    right->addWidget(button(tr("Pump On"), "setWaterPumpStart", &FactorySetting::setWaterPumpStart));
    right->addWidget(button(tr("Pump Stop"), "setWaterPumpStop", &FactorySetting::setWaterPumpStop));
    right->addWidget(factorySectionTitle(tr("Fan Test"), this));
    right->addWidget(button(tr("Fan On"), "setCoolFanHigh", &FactorySetting::setCoolFanHigh));
    right->addWidget(button(tr("Fan  Low Speed"), "setCoolFanLow", &FactorySetting::setCoolFanLow));
    right->addWidget(factorySectionTitle(tr("Other Test"), this));
    const auto centred = [right](QWidget* widget) {
        auto* line = new QHBoxLayout();
        line->addStretch(1);
        line->addWidget(widget);
        line->addStretch(1);
        right->addLayout(line);
    };
    centred(button(tr("Front Button Test"), "setButtonRed", &FactorySetting::setButtonRed));
    m_pBtnCamera = button(tr("Camera  Test"), "testCamera", &FactorySetting::testCamera);
    centred(m_pBtnCamera);
    m_pBtnRegister = button(tr("Activate Remote Monitoring"), "registerRM", &FactorySetting::registerRM);
    m_pBtnRegister->hide();
    right->addWidget(m_pBtnRegister);
    right->addStretch(1);
}

void FactorySetting::setCameraBtnEnable(bool enabled)
{
    m_pBtnCamera->setEnabled(enabled);
}

// Cuts the reply links before closing, so an answer that arrives late does not fill fields or
// raise a prompt for a dialog the user has already left.
void FactorySetting::cancle_clicked()
{
    dropReplyLinks();
    close();
}

// --- Commands -----------------------------------------------------------------------------

void FactorySetting::setPumpPositive()
{
    // The number is the command's identity on the session's side, here and in the slots below. It
    // has to agree with the session's own numbering and is unrelated to the reply types handled
    // further down.
    emit sendFactoryCommand(0);
}
void FactorySetting::setPumpNegative()
{
    emit sendFactoryCommand(1);
}
void FactorySetting::setPumpStop()
{
    emit sendFactoryCommand(2);
}
void FactorySetting::openLight()
{
    emit sendFactoryCommand(3);
}
void FactorySetting::closeLight()
{
    emit sendFactoryCommand(4);
}

// Sends the LED power and then the calibration as two separate commands. toInt gives 0 for blank
// or unreadable text, so the test for 0 also catches an empty power field, and then neither
// command is sent. A blank calibration is allowed and goes out as 0: power 250 with a blank field
// sends (13, 250) and (14, 0).
void FactorySetting::calibrationLight()
{
    const int power = m_pSetPower->text().toInt();
    const int calibration = m_pSetCal->text().toInt();
    if (power == 0) {
        KivoPrompts::instance()->platformMessage(this, KivoPrompts::Tone::Warning, tr("Warning"),
                                                 tr("Power can not be zero or empty."));
        return;
    }
    emit sendFactoryCommand(13, power);
    emit sendFactoryCommand(14, calibration);
}

// The three tank reads send the same command, and the reply does not say which button asked.
// m_readTarget remembers it: 0 for the tank reading, 1 for the high threshold, 2 for the low one.
// It must be set before the emit, because a directly connected answer could arrive inside it. Only
// the latest request is remembered.
void FactorySetting::readCalibrate_p()
{
    m_readTarget = 0;
    emit sendFactoryCommand(7);
}
void FactorySetting::readMax_p()
{
    m_readTarget = 1;
    emit sendFactoryCommand(7);
}
void FactorySetting::readMin_p()
{
    m_readTarget = 2;
    emit sendFactoryCommand(7);
}

// Makes the last raw level the new zero. It sends that value and stores it in the calibration
// field at once, without waiting for a reply. After a raw 120, the field holds 120 and a later raw
// 150 is shown as 30. m_lastLevel comes from the latest tank read of any kind, threshold reads
// included.
void FactorySetting::calibrate_p()
{
    emit sendFactoryCommand(8, m_lastLevel);
    m_pTankCal->setText(QString::number(m_lastLevel));
}

// Sends both thresholds in one command, low first. They are taken from the display fields, so they
// are already relative to the tank calibration. Both must have been read, and low must be strictly
// below high: 40 and 90 are sent as (32, 40, 90), while 90 and 90 are refused with a prompt.
void FactorySetting::setAutoLevel()
{
    const QString lowText = m_pTankLow->text();
    const QString highText = m_pTankHigh->text();
    if (lowText.isEmpty() || highText.isEmpty()) {
        KivoPrompts::instance()->platformMessage(this, KivoPrompts::Tone::Warning, tr("Error"),
                                                 tr("Value is empty,please click Read Button to acquire reading."));
        return;
    }
    const int low = lowText.toInt();
    const int high = highText.toInt();
    // The extreme int values are treated as invalid readings. They need their own test, because a
    // low of INT_MIN or a high of INT_MAX would otherwise pass the comparison below.
    if (low == INT_MIN || high == INT_MAX) {
        KivoPrompts::instance()->platformMessage(this, KivoPrompts::Tone::Warning, tr("Warning"),
                                                 tr("Value is invalid,Please click Read Button to re-acquire."));
        return;
    }
    if (low < high) {
        emit sendFactoryCommand(32, low, high);
        return;
    }
    KivoPrompts::instance()->platformMessage(this, KivoPrompts::Tone::Warning, tr("Warning"),
                                             tr("High Threshold must be greater than Low Threshold."));
}

// Bottle replies have their own type and a single display field, so this read leaves m_readTarget
// alone.
void FactorySetting::readCalibrate_b()
{
    emit sendFactoryCommand(5);
}

// The bottle's counterpart of calibrate_p: the last raw bottle reading is sent and becomes the
// offset that getBottleRlt subtracts from then on.
void FactorySetting::calibrate_b()
{
    emit sendFactoryCommand(6, m_lastBottle);
    m_pBottleCal->setText(QString::number(m_lastBottle));
}

void FactorySetting::readMax_b()
{
    m_readTarget = 4;
    emit sendFactoryCommand(5);
}
void FactorySetting::readMin_b()
{
    m_readTarget = 5;
    emit sendFactoryCommand(5);
}
void FactorySetting::setZPositive()
{
    emit sendFactoryCommand(16);
}
void FactorySetting::setZNegative()
{
    emit sendFactoryCommand(17);
}
void FactorySetting::setZStop()
{
    emit sendFactoryCommand(18);
}
void FactorySetting::setWaterPumpStart()
{
    emit sendFactoryCommand(20);
}
void FactorySetting::setWaterPumpStop()
{
    emit sendFactoryCommand(21);
}
void FactorySetting::setCoolFanHigh()
{
    emit sendFactoryCommand(23);
}
void FactorySetting::setCoolFanLow()
{
    emit sendFactoryCommand(24);
}
void FactorySetting::setCleanFanOpen()
{
    emit sendFactoryCommand(25);
}
void FactorySetting::setCleanFanClose()
{
    emit sendFactoryCommand(26);
}
void FactorySetting::readSlienceSwitch()
{
    emit sendFactoryCommand(27);
}
void FactorySetting::setButtonRed()
{
    emit sendFactoryCommand(29);
}

void FactorySetting::testCamera()
{
    emit sendFactoryCommand(31);
    // Stays disabled until testCameraRlt reports a result, so a second test cannot be started from
    // here while one is running. setCameraBtnEnable lets other code change the state as well.
    m_pBtnCamera->setEnabled(false);
}

void FactorySetting::readRFID()
{
    emit sendFactoryCommand(15);
}
void FactorySetting::readMicromotion()
{
    emit sendFactoryCommand(19);
}
void FactorySetting::readTemperature()
{
    emit sendFactoryCommand(22);
}
void FactorySetting::readH3Temperature()
{
    emit sendFactoryCommand(33);
}
void FactorySetting::readLidStatus()
{
    emit sendFactoryCommand(30);
}
void FactorySetting::readResetSwitch()
{
    emit sendFactoryCommand(28);
}

// --- Replies --------------------------------------------------------------------------------

void FactorySetting::receiveFactoryFeedback(int type)
{
    // Handles replies that carry no value. Types without a case are ignored here and in the other
    // overloads, so the receiver may announce more than this dialog displays.
    switch (type) {
    case FactoryLedOn:
        openLightRlt();
        break;
    case FactoryAutoLevelAdjusted:
        // The decoder reports only the printer's acknowledgement of success on this overload.
        setAutoLevelRlt(1);
        break;
    case FactorySerialNumberSet:
        setSNRlt();
        break;
    default:
        break;
    }
}

void FactorySetting::receiveFactoryFeedback(int type, int value)
{
    switch (type) {
    case FactoryBottle:
        getBottleRlt(value);
        break;
    case FactoryLevel:
        getLevelRlt(value);
        break;
    case FactoryMicromotion:
        getMicroMitionRlt(value);
        break;
    case FactoryTemperature:
        getTemperatureRlt(value);
        break;
    case FactoryH3Temperature:
        getH3TemperatureRlt(value);
        break;
    case FactoryResetSwitch:
        getResetSwitchRlt(value);
        break;
    case FactoryLid:
        getLidRlt(value);
        break;
    case FactoryCamera:
        testCameraRlt(value);
        break;
    // The same type also arrives without a value on the overload above, where it means success.
    // Here the value decides, and 0 is reported as a failure.
    case FactoryAutoLevelAdjusted:
        setAutoLevelRlt(value);
        break;
    default:
        break;
    }
}

// Attached to the receiver's general feedback, so replies about other matters pass through here
// too. The type test keeps their numbers from being taken for a version.
void FactorySetting::receiveFactoryFeedback(int type, int first, int second)
{
    if (type == FeedbackFirmwareVersion)
        setFirmWareVersion(first, second);
}

void FactorySetting::receiveFactoryFeedback(int type, QString text)
{
    switch (type) {
    case FactoryRfid:
        getRFIDRlt(text);
        break;
    case FactorySerialNumber:
        getSNRlt(text);
        break;
    // The text holds SSID, password and IP address separated by semicolons. Empty parts are kept
    // so that a network without a password still splits into three, with an empty middle part. Any
    // other number of parts is dropped, which also protects the at() calls below.
    case FactoryWlan: {
        const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
        if (parts.size() == 3)
            getWLANRlt(parts.at(0), parts.at(1), parts.at(2));
        break;
    }
    default:
        break;
    }
}

// Shows as current what the two entry fields hold when the acknowledgement arrives; the reply
// itself carries no values.
void FactorySetting::openLightRlt()
{
    m_pCurPower->setText(m_pSetPower->text());
    m_pCurCal->setText(m_pSetCal->text());
}

// Keeps the raw value for calibrate_b and shows it relative to the calibration: raw 500 with an
// offset of 480 appears as 20.
void FactorySetting::getBottleRlt(int value)
{
    m_lastBottle = value;
    m_pBottleReading->setText(QString::number(value - m_pBottleCal->text().toInt()));
}

// Stores the raw value and writes the calibrated one into the field chosen by the last tank read.
// Keeping the raw value matters for calibrate_p: with an offset of 120 and a raw 150 the field
// shows 30, but pressing Cal sends 150, so offsets replace each other instead of adding up.
void FactorySetting::getLevelRlt(int value)
{
    m_lastLevel = value;
    const QString shown = QString::number(value - m_pTankCal->text().toInt());
    switch (m_readTarget) {
    case 0:
        m_pTankReading->setText(shown);
        break;
    case 1:
        m_pTankHigh->setText(shown);
        break;
    case 2:
        m_pTankLow->setText(shown);
        break;
    default:
        break;
    }
}

void FactorySetting::getMicroMitionRlt(int value)
{
    m_pTopLimit->setText(QString::number(value));
}

// Values from -150 to 150, both included, are taken as degrees. Others are divided as integers,
// which drops the fraction: 68000 / 1500 gives 45 and is shown as "45.00". The decimals are
// formatting only and are always zero.
QString FactorySetting::temperatureText(int value)
{
    // Raw readings outside the plausible range are scaled by the sensor's factor.
    const int degrees = (value >= -150 && value <= 150) ? value : value / 1500;
    return QString::number(static_cast<double>(degrees), 'f', 2);
}

// Only 1 and 0 have a text. Any other value gives an empty string, which leaves the field blank
// instead of showing a state that was not reported.
QString FactorySetting::switchText(int value)
{
    if (value == 1)
        return tr("ON");
    if (value == 0)
        return tr("OFF");
    return QString();
}

void FactorySetting::getTemperatureRlt(int value)
{
    m_pLedTemp->setText(temperatureText(value));
}

void FactorySetting::getH3TemperatureRlt(int value)
{
    m_pCpuTemp->setText(temperatureText(value));
}

void FactorySetting::getResetSwitchRlt(int value)
{
    m_pSoftReset->clear();
    m_pSoftReset->setText(switchText(value));
}

void FactorySetting::getLidRlt(int value)
{
    m_pCover->clear();
    m_pCover->setText(switchText(value));
}

void FactorySetting::testCameraRlt(int value)
{
    // Enabled again before the result is looked at, so the test can be repeated after a failure as
    // well as after a success.
    m_pBtnCamera->setEnabled(true);
    if (value != 0)
        KivoPrompts::instance()->info(nullptr, QPoint(), tr("Info"), tr("Executed successfully."), tr("OK"));
    else
        KivoPrompts::instance()->warning(nullptr, QPoint(), tr("Warning"),
                                         tr("Failed to test camera, please try again."), tr("OK"));
}

// Reached from two overloads: with a fixed 1 when the reply has no value, otherwise with the
// reply's own value. Zero means failure and everything else success.
void FactorySetting::setAutoLevelRlt(int value)
{
    if (value != 0)
        KivoPrompts::instance()->info(nullptr, QPoint(), tr("Info"), tr("Executed successfully."), tr("OK"));
    else
        KivoPrompts::instance()->warning(nullptr, QPoint(), tr("Warning"),
                                         tr("Failed to calibrate level, please try again."), tr("OK"));
}

void FactorySetting::getRFIDRlt(QString text)
{
    m_pRfid->setText(text);
}

// --- Printer information and registration ---------------------------------------------------

void FactorySetting::getInfo()
{
    // Empties all six fields first, so that values from an earlier read are not mistaken for the
    // new answer when a step of the chain fails.
    for (QLineEdit* field : {m_pSnField, m_pSsidField, m_pPwdField, m_pUrlField, m_pIpField, m_pVersionField})
        field->clear();
    // Forgetting the serial number makes getWLANRlt refuse to upload until getSNRlt has stored a
    // fresh one. It also means registerRM is refused in the meantime.
    m_serialNumber.clear();
    // Starts the chain: this asks for the serial number, getSNRlt then asks for the network data,
    // and getWLANRlt uploads the whole and fills the remaining fields. The general command after
    // it is sent independently of that chain.
    emit sendFactoryCommand(11);
    emit sendGeneralCommand(7);
}

// Second step of the chain begun by getInfo. An empty serial number ends it here, so the network
// data is not requested and nothing is uploaded.
void FactorySetting::getSNRlt(QString sn)
{
    if (sn.isEmpty()) {
        KivoPrompts::instance()->error(nullptr, QPoint(), tr("Error"), tr("S/N is NULL, please try again."), tr("OK"));
        return;
    }
    m_pSnField->setText(sn);
    // Stored before the next command goes out, because the handler of that command's reply needs
    // it.
    m_serialNumber = sn;
    emit sendFactoryCommand(12);
}

// Joins the numbers with a dot, so 2 and 13 become "2.13". The text is kept in a member as well as
// shown, since getWLANRlt uploads it together with the network data.
void FactorySetting::setFirmWareVersion(int major, int minor)
{
    m_firmwareVersion = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    m_pVersionField->setText(m_firmwareVersion);
}

// Last step of the chain. The URL, SSID, password and IP fields are filled only after the service
// has accepted the upload; if it fails they stay empty, while the serial number set earlier
// remains visible.
void FactorySetting::getWLANRlt(QString ssid, QString password, QString ip)
{
    if (m_serialNumber.isEmpty()) {
        KivoPrompts::instance()->error(nullptr, QPoint(), tr("Error"), tr("S/N is NULL, please try again."), tr("OK"));
        return;
    }
    // updatePrintInfo runs an event loop, in which the dialog may be deleted. The guarded pointer
    // is tested before any member is touched again.
    QPointer<FactorySetting> self(this);
    // A local copy, because a new Read during the wait clears m_serialNumber. The URL shown
    // afterwards must belong to the serial number that was uploaded.
    const QString serial = m_serialNumber;
    const bool uploaded = updatePrintInfo(serial, ssid, password, m_firmwareVersion);
    if (!self || !uploaded)
        return;
    m_pUrlField->setText(KivoSharedConstants::URL_MORVO.toString() + serial);
    m_pSsidField->setText(ssid);
    m_pPwdField->setText(password);
    m_pIpField->setText(ip);
}

// Posts the request and waits for its end, keeping the window responsive through a nested event
// loop. answered becomes true only for a reply that finished without an error; a timeout, an
// error, or a dialog or reply deleted meanwhile leaves it false with an empty result. Callers must
// check that they still exist before using members.
QByteArray FactorySetting::postAndWait(const QNetworkRequest& request, const QByteArray& body, bool* answered)
{
    *answered = false;
    // The manager owns the reply and may be deleted along with the dialog during the wait, so it
    // is held by a guarded pointer that turns null.
    QPointer<QNetworkReply> reply = m_pNetwork->post(request, body);
    KivoStore::Impl::boundReply(reply, 0);
    QPointer<FactorySetting> self(this);
    {
        // Three events end the loop: the timeout, the reply finishing and the reply being
        // destroyed. Without the last one, deleting the dialog during the wait would hold this
        // call until the timer ran out. Loop and timer are local to the block, so they are gone
        // before the reply is examined.
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(s_factoryWaitMs);
        // A reply that has already finished will not emit finished again; entering the loop then
        // would waste the full timeout.
        if (!reply->isFinished())
            loop.exec();
    }
    // Comes before everything else, because after the loop neither the dialog nor the reply can be
    // assumed to exist.
    if (!self || !reply)
        return QByteArray();
    if (!reply->isFinished()) {
        // Too late: whatever comes now has no effect.
        reply->abort();
        // The reply is released here and on the normal path below. deleteLater defers the deletion
        // to the event loop, so signals still being delivered by the reply do not meet a deleted
        // object.
        reply->deleteLater();
        return QByteArray();
    }
    // An HTTP error status is no answer, whatever its body says.
    *answered = reply->error() == QNetworkReply::NoError;
    const QByteArray answer = *answered ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return answer;
}

// Uploads the printer data as a JSON object and returns true only if the service answers with code
// 1. A timeout, an HTTP error, a body that is not a JSON object and any other code all lead to the
// same prompt and false. If the dialog was deleted while waiting, it returns false without a
// prompt.
bool FactorySetting::updatePrintInfo(QString sn, QString ssid, QString password, QString version)
{
    const QJsonObject info{{QStringLiteral("sn"), sn},
                           {QStringLiteral("ssid"), ssid},
                           {QStringLiteral("wifi_pwd"), password},
                           {QStringLiteral("v_id"), version}};
    // Built at each upload, so a login since the dialog opened counts.
    const QNetworkRequest request =
        KivoStore::Impl::makeRequest(KivoSharedConstants::URL_PRINTER_SOFT, QByteArrayLiteral("application/json"));
    QPointer<FactorySetting> self(this);
    bool answered = false;
    const QByteArray answer = postAndWait(request, QJsonDocument(info).toJson(QJsonDocument::Compact), &answered);
    if (!self)
        return false;
    // An empty answer parses to a null document, for which isObject is false, so a failed request
    // needs no separate branch.
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    int code = 0;
    if (answered && document.isObject()
        && KivoStore::JsonParse::readCode(document.object().value(QStringLiteral("code")), &code) && code == 1)
        return true;
    KivoPrompts::instance()->error(
        nullptr, QPoint(), tr("Network Error"),
        tr("Failed to connect to KIVO server, please check the network and try again later."), tr("OK"));
    return false;
}

// Serves all four Copy buttons and finds the field through the object name of the sender. It
// therefore works only when invoked by a signal; a direct call, or a button with another name,
// copies nothing.
void FactorySetting::copy2Clipboard()
{
    const QString name = sender() ? sender()->objectName() : QString();
    QLineEdit* field = name == QLatin1String("sn") ? m_pSnField
        : name == QLatin1String("ssid")            ? m_pSsidField
        : name == QLatin1String("pwd")             ? m_pPwdField
        : name == QLatin1String("url")             ? m_pUrlField
                                                   : nullptr;
    if (field)
        QGuiApplication::clipboard()->setText(field->text());
}

// Sends a new serial number after checking it and asking the user. It does not change
// m_serialNumber or the S/N field, which take their value from the printer at the next Read.
void FactorySetting::setSN()
{
    const QString entry = m_pSnEntry->text();
    if (entry.isEmpty()) {
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Error"),
                                       tr("S/N is empty, please re-entry."), tr("OK"));
        return;
    }
    // The length must be exactly 32, counted on the text as typed: nothing is trimmed, so a
    // leading or trailing blank counts as a character.
    if (entry.size() != 32) {
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Error"),
                                       tr("The length of S/N must be equal to 32 characters, please re-entry."),
                                       tr("OK"));
        return;
    }
    // The question may keep events running while it is open, so the dialog is checked again before
    // the command is emitted. Only the answer 1 sends it; every other answer leaves the printer
    // unchanged.
    QPointer<FactorySetting> self(this);
    const int answer =
        KivoPrompts::instance()->choise(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Reset S/N"),
                                        tr("Are you sure to reset printer's S/N ?"), tr("Yes"), tr("No"), QString());
    if (!self || answer != 1)
        return;
    emit sendFactoryCommand(34, entry);
}

void FactorySetting::setSNRlt()
{
    KivoPrompts::instance()->info(nullptr, QPoint(), tr("Info"), tr("Printer's S/N reset successfully."), tr("OK"));
}

// Registers the printer with the online service and passes the credentials it returns on to the
// printer. The serial number must have more than 20 characters: 20 are refused, 21 go through. The
// prompt points to the Read button because that is what fills m_serialNumber again.
void FactorySetting::registerRM()
{
    if (m_serialNumber.isEmpty() || m_serialNumber.size() <= 20) {
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Register Error"),
                                       tr("S/N is NULL,please click Read Button to acquire it"), tr("OK"));
        return;
    }
    // Form values are percent-encoded: a "+" of the Base64 text would otherwise arrive as a blank.
    const QString serial = QString::fromLatin1(m_serialNumber.toUtf8().toBase64());
    const QByteArray body = KivoStore::Impl::formBody({{QStringLiteral("sn"), serial}});
    const QNetworkRequest request = KivoStore::Impl::makeRequest(
        KivoSharedConstants::URL_PRINTER_REGISTER, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Same precaution as in getWLANRlt: if the dialog disappears during the wait, the slot returns
    // without a prompt and without sending anything.
    QPointer<FactorySetting> self(this);
    bool answered = false;
    const QByteArray answer = postAndWait(request, body, &answered);
    if (!self)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    // Covers the case of no usable answer and reports a connection problem. A readable answer that
    // refuses the registration is handled at the end, with the service's own message.
    if (!answered || !document.isObject()) {
        KivoPrompts::instance()->error(
            KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Register Error"),
            tr("Failed to connect to the server. Please check your network connection and try again later."), tr("OK"));
        return;
    }
    const QJsonObject reply = document.object();
    // A missing or differently typed "data" gives an empty object, so the lookups below yield
    // empty strings instead of failing.
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    int code = 0;
    if (KivoStore::JsonParse::readCode(reply.value(QStringLiteral("code")), &code) && code == 1) {
        // The secret goes first and the device name second. Both are strings, so the compiler
        // would not notice if they were swapped.
        emit sendUserCommand(9, data.value(QStringLiteral("DeviceSecret")).toString(),
                             data.value(QStringLiteral("DeviceName")).toString());
        return;
    }
    // Reached when the code is unreadable or not 1. The message text comes from the service and is
    // empty if the answer has none.
    KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Register Error"),
                                   data.value(QStringLiteral("ErrorMessage")).toString(), tr("OK"));
}

// --- Frame ------------------------------------------------------------------------------------

void FactorySetting::mousePressEvent(QMouseEvent* event)
{
    // The window has no system frame, so the press, release and move events are all handed to
    // m_frame. The base class handlers are not called.
    m_frame.mousePress(event);
}

void FactorySetting::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void FactorySetting::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void FactorySetting::paintEvent(QPaintEvent* event)
{
    // The event is not needed, since m_frame paints without being told which region has to be
    // redrawn.
    Q_UNUSED(event);
    m_frame.paint();
}
