/*
 * Runs the settings popup that belongs to one printer page. The popup draws its rows from plain
 * labels, and an event filter turns mouse presses on them into actions. Network rows are handed to
 * KivoPrinterNetworkRows and the monitoring switch to KivoRemoteMonitorSwitch; both reach back
 * through callbacks for the printer's state, waiting pictures and prompts. Commands leave through
 * the page's session, and answers return through the page's signals connected in initConn. Each
 * show resets the rows to "Checking..." and asks the printer again. A row counts as waiting while
 * its icon holds a movie.
 */
#include "SettingDialog.h"

#include "KivoLogCategories.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterNetworkRows.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoRemoteMonitorSwitch.h"
#include "KivoShellAccess.h"
#include "KivoWearPartHours.h"
#include "WIFIModel.h"
#include "WifiItemWidget.h"

#include <QDebug>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>
#include <QSlider>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// Milliseconds, so a Wi-Fi check may take 20 seconds by default. The value is shared by the popups
// of all pages and is read at each show.
int s_watchdogMs = 20000;
// Shared by the popups of every printer; the popup that made it deletes it.
QMovie* s_waitMovie = nullptr;
// Compared by address and not dereferenced. It tells the destructor whether this popup created the
// movie.
const SettingDialog* s_waitMovieOwner = nullptr;

// font() gives a copy, so the change has to be written back with setFont. Word wrap lets a long
// translation or network name grow downwards, as the popup's width is fixed.
QLabel* textLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    QFont font = label->font();
    font.setUnderline(false);
    label->setFont(font);
    return label;
}

// The fixed size keeps the row steady while the label changes between a picture, the waiting movie
// and nothing.
QLabel* iconLabel(QWidget* parent, const char* name, QSize size)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    return line;
}

} // namespace

// The order of the steps matters. setupUi makes the labels that the network host is given,
// m_network must exist before signals can reach the handlers that forward to it, and
// setResetAccessoriesUI needs the finished accessory rows. The page pointer is used without a null
// test throughout and so must be valid.
SettingDialog::SettingDialog(KivoPrintProcessWid* page, QWidget* parent)
    : QWidget(parent)
    , m_pPage(page)
{
    // Registered by name so that the page's signals can carry these types through a queued
    // connection as well.
    qRegisterMetaType<WIFI_COMMAND>("WIFI_COMMAND");
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    qRegisterMetaType<ETHNET_COMMAND>("ETHNET_COMMAND");
    QFile style(QStringLiteral(":/qss/qss/printersetting.qss"));
    if (style.open(QIODevice::ReadOnly | QIODevice::Text))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    setupUi();
    KivoPrinterNetworkRows::Host network;
    network.page = m_pPage;
    network.popup = this;
    network.wifiText = m_pLabelSetWifi;
    network.wifiIcon = m_pLabelSetwifiImg;
    network.fixedIPText = m_pLabelFixedIP;
    network.fixedIPIcon = m_pLabelFixedIPImage;
    network.idle = [this] { return idle(); };
    network.startWaiting = [this](QLabel* icon, QLabel* text, const QString& message) {
        setLabelMovie(icon, text, message);
    };
    network.sendStatistics = [this](int code) { sendStatistics(code); };
    m_network = std::make_unique<KivoPrinterNetworkRows>(std::move(network));
    initUI();
    initConn();
    setResetAccessoriesUI();
}

// Unregisters from both singletons first, so they do not call a popup that is going away.
// m_network goes next, while the labels and the object its callbacks refer to still exist; the
// child widgets are removed later by the base class.
SettingDialog::~SettingDialog()
{
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    m_network.reset();
    delete m_pArrow;
    if (s_waitMovieOwner == this) {
        delete s_waitMovie;
        s_waitMovie = nullptr;
        s_waitMovieOwner = nullptr;
    }
}

// Changes the settings for all popups, not for one. A watchdog already started by an earlier show
// keeps its old time.
void SettingDialog::setTimings(int watchdogMs, int pollIntervalMs)
{
    s_watchdogMs = watchdogMs;
    KivoPrinterNetworkRows::setPollInterval(pollIntervalMs);
}

// Creates the full set of rows for any printer. Which of them stay visible is decided afterwards,
// in initUI and setResetAccessoriesUI, so other methods can use the labels without testing for
// null.
void SettingDialog::setupUi()
{
    setObjectName(QStringLiteral("SettingDialog"));
    resize(177, 382);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setWindowTitle(tr("Printer Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(5, 2, 2, 2);

    // Text and icon share a row without a gap, and the right margin lines up the icons. The 31
    // pixel wide switch gets a margin of 1 where the 16 pixel icons get 6.
    auto addRow = [&](QLabel* text, QLabel* icon, int rightMargin) {
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->setContentsMargins(0, 0, rightMargin, 0);
        row->addWidget(text);
        row->addWidget(icon);
        layout->addLayout(row);
    };
    m_pLabelSetWifi = textLabel(this, "m_pLabelSetWifi");
    // Shows the joined network's name.
    m_pLabelSetWifi->setTextFormat(Qt::PlainText);
    m_pLabelSetWifi->setText(tr("setwifi"));
    m_pLabelSetwifiImg = iconLabel(this, "m_pLabelSetwifiImg", QSize(16, 16));
    addRow(m_pLabelSetWifi, m_pLabelSetwifiImg, 6);
    m_pLineSettingDialog2 = separator(this, "m_pLineSettingDialog2");
    layout->addWidget(m_pLineSettingDialog2);
    m_pLabelFixedIP = textLabel(this, "m_pLabelFixedIP");
    m_pLabelFixedIP->setTextFormat(Qt::PlainText);
    m_pLabelFixedIP->setText(tr("Fixed IP"));
    m_pLabelFixedIPImage = iconLabel(this, "m_pLabelFixedIPImage", QSize(16, 16));
    addRow(m_pLabelFixedIP, m_pLabelFixedIPImage, 6);
    m_pLineSettingDialog5 = separator(this, "m_pLineSettingDialog5");
    layout->addWidget(m_pLineSettingDialog5);
    m_pLabelUpdate = textLabel(this, "m_pLabelUpdate");
    m_pLabelUpdate->setText(tr("update"));
    m_pLabelUpdateImg = iconLabel(this, "m_pLabelUpdateImg", QSize(16, 16));
    addRow(m_pLabelUpdate, m_pLabelUpdateImg, 6);
    m_pLineSettingDialog3 = separator(this, "m_pLineSettingDialog3");
    layout->addWidget(m_pLineSettingDialog3);
    m_pLabelRemoteMonitor = textLabel(this, "m_pLabelRemoteMonitor");
    m_pLabelRemoteMonitor->setText(tr("Remote Monitoring"));
    m_pLabelRemoteMonitorSwitch = iconLabel(this, "m_pLabelRemoteMonitorSwitch", QSize(31, 16));
    addRow(m_pLabelRemoteMonitor, m_pLabelRemoteMonitorSwitch, 1);
    m_pLineSettingDialog4 = separator(this, "m_pLineSettingDialog4");
    layout->addWidget(m_pLineSettingDialog4);

    // Fills one AccessoryRow: the name above a thin slider, the reset icon to the right of both,
    // and a separator below. The maximum sets the slider's full scale, and KivoWearPartHours later
    // moves the slider within it.
    auto accessory = [&](AccessoryRow& row, const char* name, const QString& text, const char* slider, int maximum,
                         const char* icon, const char* line) {
        row.name = textLabel(this, name);
        row.name->setText(text);
        row.slider = new QSlider(Qt::Horizontal, this);
        row.slider->setObjectName(QLatin1String(slider));
        row.slider->setMaximum(maximum);
        row.slider->setMaximumHeight(5);
        row.icon = iconLabel(this, icon, QSize(16, 15));
        row.icon->setScaledContents(true);
        auto* texts = new QVBoxLayout();
        texts->addWidget(row.name);
        texts->addWidget(row.slider);
        auto* h = new QHBoxLayout();
        h->setSpacing(0);
        h->setContentsMargins(0, 0, 6, 0);
        h->addLayout(texts);
        h->addWidget(row.icon);
        layout->addLayout(h);
        row.line = separator(this, line);
        layout->addWidget(row.line);
    };
    accessory(m_led, "mLabel_LED", tr("LED Panel"), "horizontalSlider_LED", 5000, "mLabel_LED_Img", "m_pLineLED");
    accessory(m_lcd, "mLabel_LCD", tr("LCD Screen"), "horizontalSlider_LCD", 5000, "mLabel_LCD_Img", "m_pLineLCD");
    accessory(m_airPump, "mLabel_AirPump", tr("Air Pump"), "horizontalSlider_AirPump", 500, "mLabel_AirPump_Img",
              "m_pLineAirpump");
    m_airPump.slider->setEnabled(false);
    accessory(m_waterPump, "mLabel_WaterPump", tr("Water Pump"), "horizontalSlider_WaterPump", 500,
              "mLabel_WaterPump_Img", "m_pLineWaterpump");
    accessory(m_resinPump, "mLabel_ResinPump", tr("Resin Pump Tube"), "horizontalSlider_ResinPump", 200,
              "mLabel_ResinPump_Img", "m_pLineResinpump");
    m_resinPump.slider->setEnabled(false);
}

// Registers for callbacks, turns the widget into a popup window, creates the arrow and the
// monitoring switch, and then hides the rows this printer type does not offer. The type is read
// once, so choosing another one later does not change an existing popup.
void SettingDialog::initUI()
{
    KivoStore::User::getInstance()->registerDelegate(this);
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
    // The splash screen flag makes this a frameless window of its own despite its parent. Its
    // position is therefore in screen coordinates, which moveEvent relies on. The fixed width on
    // the next line replaces the width given in setupUi.
    setWindowFlags(windowFlags() | Qt::SplashScreen);
    setFixedWidth(167);

    // The arrow is a separate small window too, since it sits outside the popup's edge. It does
    // not follow by itself: moveEvent places it, and showEvent and hideEvent show and hide it.
    m_pArrow = new QLabel(this);
    m_pArrow->setWindowFlags(m_pArrow->windowFlags() | Qt::SplashScreen);
    m_pArrow->setAttribute(Qt::WA_TranslucentBackground);
    m_pArrow->setFixedSize(5, 15);
    m_pArrow->setScaledContents(true);
    m_pArrow->setPixmap(QPixmap(QStringLiteral(":/image/images/observe_right_normal.png")));
    m_pArrow->raise();
    m_pArrow->show();

    m_needUpdate = false;

    // The switch knows neither the page nor the session, just these callbacks. They ask the page
    // at the time of each call, so a new serial number or firmware version is seen without further
    // notice.
    KivoRemoteMonitorSwitch::Host host;
    host.serialNumber = [this] { return m_pPage->getDeviceSerialNumber(); };
    host.firmwareMajor = [this] { return m_pPage->getFirmWareVersion_big(); };
    host.firmwareMinor = [this] { return m_pPage->getFirmWareVersion_small(); };
    host.remoteMonitorState = [this] { return m_pPage->getRemoteMonitor(); };
    host.connectionStatus = [this] { return m_pPage->getPrinterConnectionStatus(); };
    host.sendSwitch = [this](int on) { emit m_pPage->session()->sendUserCommand(10, on); };
    host.sendToken = [this](const QString& secret, const QString& name) {
        emit m_pPage->session()->sendUserCommand(9, secret, name);
    };
    host.login = [this] {
        // Hiding the page closes the login it opened, like every other window of the popup.
        QMetaObject::Connection closing;
        // The callback receives the login dialog and ties it to the page's closing signal. closing
        // is a local captured by reference, so the callback must have run by the time login
        // returns.
        const bool loggedIn = KivoPrompts::instance()->login([this, &closing](QDialog* login) {
            closing =
                connect(m_pPage, &KivoPrintProcessWid::sig_settingclose, login, &QDialog::reject, Qt::DirectConnection);
        });
        // Drops the link once the login is over. If no dialog was handed over, the connection is
        // empty and disconnecting it does nothing.
        disconnect(closing);
        return loggedIn;
    };
    host.startWaiting = [this] { setLabelMovie(m_pLabelRemoteMonitorSwitch, nullptr, QString()); };
    host.tell = [this](KivoRemoteMonitorSwitch::Notice notice, const QString& reason) {
        tellRemoteMonitor(notice, reason);
    };
    host.confirmRegistration = [this] { return confirmRemoteMonitorRegistration(); };
    host.popup = this;
    m_pRemoteMonitor = new KivoRemoteMonitorSwitch(m_pLabelRemoteMonitorSwitch, host, this);

    // A QLabel has no clicked signal, so presses are caught by the filter. A new clickable label
    // needs an entry here and a branch in eventFilter. The monitoring caption is not listed: only
    // its switch reacts.
    for (QLabel* label :
         {m_pLabelSetWifi, m_pLabelSetwifiImg, m_pLabelUpdate, m_pLabelUpdateImg, m_pLabelRemoteMonitorSwitch,
          m_pLabelFixedIP, m_led.name, m_led.icon, m_lcd.name, m_lcd.icon, m_airPump.name, m_airPump.icon,
          m_waterPump.name, m_waterPump.icon, m_resinPump.name, m_resinPump.icon})
        label->installEventFilter(this);

    // By the type chosen in the application, not the model of this page's printer.
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    auto hideRow = [](const AccessoryRow& row) {
        row.name->hide();
        row.icon->hide();
        row.line->hide();
        row.slider->hide();
    };
    if (!KivoPrinterTypeMgr::isSeriesOne(type))
        hideRow(m_airPump);
    if (type == QStringLiteral("MORVO C") || type == QStringLiteral("MORVO C BETA")) {
        m_pLabelRemoteMonitor->hide();
        m_pLabelRemoteMonitorSwitch->hide();
        hideRow(m_airPump);
        hideRow(m_resinPump);
        m_waterPump.line->hide();
        m_pLineSettingDialog3->hide();
        m_led.line->hide();
        m_lcd.line->hide();
    }
    // These rows are hidden for every type, after the rules above. The air pump row is left for
    // series one types and the resin pump row for types other than the two named ones, if the
    // firmware check in setResetAccessoriesUI lets them stay. The hidden labels still exist, as
    // the time setters and setUpdate write to them.
    hideRow(m_led);
    hideRow(m_lcd);
    hideRow(m_waterPump);
    m_pLabelUpdate->hide();
    m_pLabelUpdateImg->hide();
    m_pLineSettingDialog3->hide();
}

// The page sends three signals under one name that differ by the type of their first argument.
// QOverload picks the one meant; without it the address would be ambiguous.
void SettingDialog::initConn()
{
    using P = KivoPrintProcessWid;
    const bool update = connect(m_pPage, QOverload<UPDATE_COMMAND, void*, int>::of(&P::sig_recevicedCommand), this,
                                &SettingDialog::onHandleUpdateCommand);
    qCDebug(kivoPrinterUi) << (update ? "true" : "false");
    const bool wifi = connect(m_pPage, QOverload<WIFI_COMMAND, void*, int>::of(&P::sig_recevicedCommand), this,
                              &SettingDialog::onHandleWifiCommand);
    qCDebug(kivoPrinterUi) << (wifi ? "true" : "false");
    connect(m_pPage, QOverload<ETHNET_COMMAND, void*, int>::of(&P::sig_recevicedCommand), this,
            &SettingDialog::onHandleEthnetCommand);
}

// 32 is the single status treated as idle. It decides whether the Wi-Fi and update rows can be
// used, and the network rows ask for it through their host.
bool SettingDialog::idle() const
{
    return m_pPage->getPrinterStatus() == 32;
}

// There is no separate flag. Setting a pixmap or clearing the label drops its movie and so ends
// the waiting state.
bool SettingDialog::isWaiting(const QLabel* icon)
{
    return icon->movie() != nullptr;
}

// Disabling has a real effect beyond the grey look, because eventFilter ignores presses on
// disabled labels. The fixed IP, monitoring and accessory labels are left as they are.
void SettingDialog::setComponentEnable(bool enable)
{
    for (QLabel* label : {m_pLabelUpdate, m_pLabelUpdateImg, m_pLabelSetWifi, m_pLabelSetwifiImg})
        label->setEnabled(enable);
}

void SettingDialog::setReturnMonitored(int state)
{
    m_pRemoteMonitor->setReturnMonitored(state);
}

bool SettingDialog::getB_remoteMonitored() const
{
    return m_pRemoteMonitor->getB_remoteMonitored();
}

void SettingDialog::setB_remoteMonitored(bool on)
{
    m_pRemoteMonitor->setB_remoteMonitored(on);
}

// Closes the open network list first, so it does not stay over the prompts that switching may
// bring up. The returned value decides in eventFilter whether the press is consumed.
bool SettingDialog::onSwitchRemoteMonitor()
{
    closeWifiListIfVisible();
    return m_pRemoteMonitor->onSwitchRemoteMonitor();
}

// This setter and the four after it pass the minutes on unchanged. KivoWearPartHours turns them
// into the row's text and slider position.
void SettingDialog::setLEDTime(int minutes)
{
    KivoWearPartHours::show(KivoWearPartHours::LedPanel, minutes, m_led.name, m_led.slider);
}

void SettingDialog::setLCDTime(int minutes)
{
    KivoWearPartHours::show(KivoWearPartHours::LcdScreen, minutes, m_lcd.name, m_lcd.slider);
}

void SettingDialog::setAirPumpTime(int minutes)
{
    KivoWearPartHours::show(KivoWearPartHours::AirPump, minutes, m_airPump.name, m_airPump.slider);
}

void SettingDialog::setWaterPumpTime(int minutes)
{
    KivoWearPartHours::show(KivoWearPartHours::WaterPump, minutes, m_waterPump.name, m_waterPump.slider);
}

void SettingDialog::setResinPumpTime(int minutes)
{
    KivoWearPartHours::show(KivoWearPartHours::ResinPumpTube, minutes, m_resinPump.name, m_resinPump.slider);
}

// Hides the accessory rows for firmware below 4.5: 4.4 and 3.9 lose them, 4.5 and 5.0 keep them.
// It only hides, so a row removed by initUI does not come back here.
void SettingDialog::setResetAccessoriesUI()
{
    const int major = m_pPage->getFirmWareVersion_big();
    const int minor = m_pPage->getFirmWareVersion_small();
    // The loop below uses the index as a KivoWearPartHours::Part, so this order must match that
    // enum. Swapping two entries would put one part's icon on another part's row.
    const AccessoryRow* rows[] = {&m_led, &m_lcd, &m_airPump, &m_waterPump, &m_resinPump};
    if (major < 4 || (major == 4 && minor < 5)) {
        for (const AccessoryRow* row : rows) {
            row->name->hide();
            row->icon->hide();
            row->line->hide();
            row->slider->hide();
        }
        return;
    }
    for (int part = 0; part < 5; ++part)
        KivoWearPartHours::setRetimeIcon(static_cast<KivoWearPartHours::Part>(part), rows[part]->icon);
}

namespace {

// The switch's texts keep the translation context they were written in.
QString switchText(const char* source)
{
    return QCoreApplication::translate("KivoRemoteMonitorSwitch", source);
}

} // namespace

// Looks the notice up in a table and shows it as a warning or an error. A notice without an entry
// shows nothing, so a new one needs a line in the table.
void SettingDialog::tellRemoteMonitor(KivoRemoteMonitorSwitch::Notice notice, const QString& reason)
{
    using Notice = KivoRemoteMonitorSwitch::Notice;
    // The static table keeps the untranslated sources, marked for the translation tools. They are
    // translated at each call, so the prompt follows the language in use at that moment.
    static const struct
    {
        Notice notice;
        bool warning;
        const char* title;
        const char* text; // nullptr: the service's reason
    } notices[] = {
        {Notice::NoSerial, false, QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "NULL Error"),
         QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch",
                           "Printer' s SN is Null or empty. Please reconnect your printer.")},
        {Notice::FirmwareTooOld, true, QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Warning"),
         QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch",
                           "Current firmware does not support remote monitoring. Please update firmware to the "
                           "latest version.")},
        {Notice::UnknownRegistration, false, QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Error"),
         QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch",
                           "Failed to obtain printer registration status. Please check printer connection and try "
                           "again.")},
        {Notice::ServiceRefused, false, QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Error"), nullptr},
    };
    for (const auto& entry : notices) {
        if (entry.notice != notice)
            continue;
        const QString title = switchText(entry.title);
        const QString text = entry.text ? switchText(entry.text) : reason;
        const QString ok = switchText(QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "OK"));
        if (entry.warning)
            KivoPrompts::instance()->warning(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text, ok, this);
        else
            KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text, ok, this);
        return;
    }
}

// Result 1 stands for the first button, here Register. Any other result counts as a refusal.
bool SettingDialog::confirmRemoteMonitorRegistration()
{
    return KivoPrompts::instance()->choise(
               KivoShellAccess::dialogParent(), QPoint(0, 0),
               switchText(QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Confirm")),
               switchText(QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch",
                                            "Are you sure to register your printer to use remote monitoring?")),
               switchText(QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Register")),
               switchText(QT_TRANSLATE_NOOP("KivoRemoteMonitorSwitch", "Cancel")), QString(), this)
        == 1;
}

// part is used as an index without a range check, so it must be 0 to 4, in the order of
// KivoWearPartHours::Part. The texts are only marked in the array and translated when one is
// shown.
bool SettingDialog::confirmRetime(int part)
{
    static const char* const questions[] = {
        QT_TR_NOOP("Are you sure you want to re-time the LED panel? \nNote: Please make sure "
                   "you have replace the LED panel before re-time."),
        QT_TR_NOOP("Are you sure you want to re-time the LCD Screen? \nNote: Please make sure "
                   "you have replace the LCD Screen before re-time."),
        QT_TR_NOOP("Are you sure you want to re-time the Air Pump? \nNote: Please make sure "
                   "you have replace the Air Pump before re-time."),
        QT_TR_NOOP("Are you sure you want to re-time the Water Pump? \nNote: Please make sure "
                   "you have replace the Water Pump before re-time."),
        QT_TR_NOOP("Are you sure you want to re-time the Resin Pump Tube? \nNote: Please make "
                   "sure you have replace the Resin Pump Tube before re-time.")};
    return KivoPrompts::instance()->choise(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Confirm"),
                                           tr(questions[part]), tr("Yes"), tr("No"), QString(), this)
        == 1;
}

// Common path of the five reset actions. Nothing is sent unless the user agrees; then the part's
// command goes to the printer and the action is counted in the statistics. The row's time is not
// changed here: it shows a new value when the matching setter is called.
void SettingDialog::retime(int part)
{
    closeWifiListIfVisible();
    const auto which = static_cast<KivoWearPartHours::Part>(part);
    if (!confirmRetime(part))
        return;
    const KivoWearPartHours::Row row = KivoWearPartHours::row(which);
    emit m_pPage->session()->sendUserCommand(row.command);
    sendStatistics(row.statistics);
}

// Called by eventFilter for a press on the row's name or icon, like the four handlers that follow.
void SettingDialog::on_LED_clicked()
{
    retime(KivoWearPartHours::LedPanel);
}

void SettingDialog::on_LCD_clicked()
{
    retime(KivoWearPartHours::LcdScreen);
}

void SettingDialog::on_AirPump_clicked()
{
    retime(KivoWearPartHours::AirPump);
}

void SettingDialog::on_WaterPump_clicked()
{
    retime(KivoWearPartHours::WaterPump);
}

void SettingDialog::on_ResinPump_clicked()
{
    retime(KivoWearPartHours::ResinPumpTube);
}

// From here to onSetPwd the methods pass straight through to m_network, which keeps the network
// state. They keep the popup's own interface in place for the page and for signal connections.
void SettingDialog::setCurrentWifi(WIFIModel* wifi)
{
    m_network->setCurrentWifi(wifi);
}

void SettingDialog::closeWifiListIfVisible()
{
    m_network->closeWifiListIfVisible();
}

void SettingDialog::setB_connectedWifi(bool connected)
{
    m_network->setConnectedWifi(connected);
}

bool SettingDialog::getB_connectedWifi() const
{
    return m_network->connectedWifi();
}

WIFIModel* SettingDialog::currentWifi() const
{
    return m_network->currentWifi();
}

// Can be null, so test the result before use, as moveEvent does.
WifiItemWidget* SettingDialog::wifiList() const
{
    return m_network->wifiList();
}

QTimer* SettingDialog::wifiPollTimer() const
{
    return m_network->wifiPollTimer();
}

QTimer* SettingDialog::ethernetPollTimer() const
{
    return m_network->ethernetPollTimer();
}

int SettingDialog::wifiPollCount() const
{
    return m_network->wifiPollCount();
}

int SettingDialog::ethernetPollCount() const
{
    return m_network->ethernetPollCount();
}

void SettingDialog::setWifiConnected(bool connected)
{
    m_network->setWifiConnected(connected);
}

void SettingDialog::setEthnetConnected(bool connected, QString ip)
{
    m_network->setEthnetConnected(connected, ip);
}

void SettingDialog::onShowwifiitem()
{
    m_network->onShowwifiitem();
}

bool SettingDialog::onSetFixedIP()
{
    return m_network->onSetFixedIP();
}

void SettingDialog::initWifiWidget()
{
    m_network->initWifiWidget();
}

void SettingDialog::setWifiWidgetItems()
{
    m_network->setWifiWidgetItems();
}

// Receives the page's Wi-Fi answers through initConn, including the reply to the state query sent
// in showEvent.
void SettingDialog::onHandleWifiCommand(WIFI_COMMAND commtype, void* data, int dataSize)
{
    m_network->onHandleWifiCommand(commtype, data, dataSize);
}

void SettingDialog::onHandleEthnetCommand(ETHNET_COMMAND commtype, void* data, int dataSize)
{
    m_network->onHandleEthnetCommand(commtype, data, dataSize);
}

void SettingDialog::onCheckWIFIState()
{
    m_network->onCheckWIFIState();
}

void SettingDialog::onCheckEthnetState()
{
    m_network->onCheckEthnetState();
}

void SettingDialog::onSetPwd(WIFIModel* wifi, QString pwd)
{
    m_network->onSetPwd(wifi, pwd);
}

// Puts a row into the waiting state. Both labels are disabled, so further presses are ignored
// until code that handles the answer enables them again. text may be null for a row without a
// caption, as with the monitoring switch.
void SettingDialog::setLabelMovie(QLabel* icon, QLabel* text, const QString& message)
{
    // The switch picture is wide, 31 by 16. The label is made square for the waiting movie, which
    // would otherwise be stretched out of shape by the scaling.
    if (icon == m_pLabelRemoteMonitorSwitch) {
        icon->setFixedSize(20, 20);
        adjustSize();
        icon->setScaledContents(true);
    }
    icon->setEnabled(false);
    if (text) {
        text->setEnabled(false);
        text->setText(message);
    }
    // One movie serves every waiting icon, so they turn in step. The first popup that needs it
    // becomes its owner and deletes it in its destructor. Calling start on a movie that already
    // runs does nothing.
    if (!s_waitMovie) {
        s_waitMovie = new QMovie(QStringLiteral(":/img/image/wait.gif"));
        s_waitMovie->setScaledSize(QSize(16, 16));
        s_waitMovieOwner = this;
    }
    icon->setMovie(s_waitMovie);
    s_waitMovie->start();
    adjustSize();
}

// Starts a fresh round of questions each time the popup appears. The rows are set to waiting
// before the query goes out, so that a quick answer is not overwritten by "Checking...".
void SettingDialog::showEvent(QShowEvent* event)
{
    // A printer that does not answer must not leave the row waiting for good. If the icon still
    // holds the movie when the time is up, it is cleared and the row is shown as not connected.
    // Passing this as context cancels the timer when the popup is destroyed.
    QTimer::singleShot(s_watchdogMs, this, [this] {
        if (isVisible() && isWaiting(m_pLabelSetwifiImg)) {
            m_pLabelSetwifiImg->clear();
            setWifiConnected(false);
        }
    });
    // initShow runs after this and disables the labels it puts into waiting, whatever the status
    // is. For the update row, setUpdate lifts that again if the printer is idle.
    const bool isIdle = idle();
    for (QLabel* label : {m_pLabelSetWifi, m_pLabelSetwifiImg, m_pLabelUpdate, m_pLabelUpdateImg})
        label->setEnabled(isIdle);
    initShow();
    if (m_pPage->Ethernet_Connect()) {
        m_pLabelFixedIP->setText(tr("Ethernet Connected"));
        m_pLabelFixedIPImage->setPixmap(QPixmap(QStringLiteral(":/image/images/enthnet.png")));
        emit m_pPage->session()->sendEthnetCommand(ETHNET_QUERY, nullptr, 0);
    } else {
        emit m_pPage->session()->sendWIFICommand(WIFI_QUERY_STATE, nullptr);
    }
    m_pArrow->show();
    QWidget::showEvent(event);
}

// Shows either the Ethernet row or the Wi-Fi row, since one connection is in use at a time. The
// height is fitted again at the end because the visible rows have changed.
void SettingDialog::initShow()
{
    if (m_pPage->Ethernet_Connect()) {
        m_pLabelSetWifi->hide();
        m_pLabelSetwifiImg->hide();
        m_pLabelFixedIP->show();
        m_pLabelFixedIPImage->show();
        m_pLineSettingDialog5->show();
    } else {
        setLabelMovie(m_pLabelSetwifiImg, m_pLabelSetWifi, tr("Checking..."));
        m_pLabelSetWifi->show();
        m_pLabelSetwifiImg->show();
        m_pLabelFixedIP->hide();
        m_pLabelFixedIPImage->hide();
        m_pLineSettingDialog5->hide();
    }
    setLabelMovie(m_pLabelUpdateImg, m_pLabelUpdate, tr("Checking..."));
    adjustSize();
}

// Leaves no trace of this showing: the arrow and the network list go with the popup, and the next
// show starts from "Disconnected" and a new query.
void SettingDialog::hideEvent(QHideEvent* event)
{
    m_pLabelSetWifi->setText(tr("Disconnected"));
    m_pArrow->hide();
    // The last state has to be looked at before forgetLastState drops it. Clearing the label also
    // removes a waiting movie.
    if (m_pRemoteMonitor->lastRemoteMonitorState() != -1)
        m_pLabelRemoteMonitorSwitch->clear();
    m_pRemoteMonitor->forgetLastState();
    m_network->dropWifiList();
    QWidget::hideEvent(event);
}

// Moving the pointer out has no effect, so the popup stays open.
void SettingDialog::leaveEvent(QEvent* event)
{
    Q_UNUSED(event);
}

void SettingDialog::moveEvent(QMoveEvent* event)
{
    if (m_network->wifiList() && m_network->wifiList()->isVisible())
        m_network->placeWifiList(true);
    // Places the arrow at the popup's right edge, overlapping it by one pixel. With the popup at
    // (100, 200) and a width of 167, the arrow goes to (266, 208).
    const QPoint topLeft = frameGeometry().topLeft();
    m_pArrow->move(topLeft.x() + width() - 1, topLeft.y() + 8);
    m_pArrow->raise();
    QWidget::moveEvent(event);
}

void SettingDialog::paintEvent(QPaintEvent* event)
{
    // Runs on each repaint, so the list is put in place again when the popup changes without
    // moving.
    m_network->placeWifiList(false);
    QWidget::paintEvent(event);
}

// Handles left presses on enabled labels and passes other events on. A filter sees an event before
// the widget does, so the enabled state has to be tested here. Most branches act and then let
// normal handling go on; the press is consumed only when the fixed IP or monitoring action returns
// false.
bool SettingDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!isEnabled() || event->type() != QEvent::MouseButtonPress || !label || !label->isEnabled()
        || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return QWidget::eventFilter(watched, event);
    if (label == m_pLabelSetWifi || label == m_pLabelSetwifiImg) {
        onShowwifiitem();
    } else if (label == m_pLabelUpdate || label == m_pLabelUpdateImg) {
        on_m_pBtnUpdate_clicked();
    } else if (label == m_pLabelFixedIP) {
        if (!onSetFixedIP())
            return true;
    } else if (label == m_pLabelRemoteMonitorSwitch) {
        // While a switch request is still waiting, the press is ignored, so a double click cannot
        // send two requests.
        if (!m_pRemoteMonitor->isWaiting() && !onSwitchRemoteMonitor())
            return true;
    } else if (label == m_led.name || label == m_led.icon) {
        on_LED_clicked();
    } else if (label == m_lcd.name || label == m_lcd.icon) {
        on_LCD_clicked();
    } else if (label == m_airPump.name || label == m_airPump.icon) {
        on_AirPump_clicked();
    } else if (label == m_waterPump.name || label == m_waterPump.icon) {
        on_WaterPump_clicked();
    } else if (label == m_resinPump.name || label == m_resinPump.icon) {
        on_ResinPump_clicked();
    }
    return QWidget::eventFilter(watched, event);
}

// Ends the waiting state of the update row, as setPixmap replaces the movie. The labels are
// enabled only on an idle printer; otherwise they stay as they were, while text and picture still
// change. These texts are looked up in the context "QObject", not "SettingDialog".
void SettingDialog::setUpdate(bool available)
{
    if (idle()) {
        m_pLabelUpdate->setEnabled(true);
        m_pLabelUpdateImg->setEnabled(true);
    }
    if (available) {
        const QString text = QObject::tr("Upgrade Available");
        m_pLabelUpdate->setText(text);
        m_pLabelUpdate->setToolTip(text);
        m_pLabelUpdateImg->setToolTip(text);
        m_pLabelUpdateImg->setPixmap(QPixmap(QStringLiteral(":/image/images/noactivate.png")));
    } else {
        m_pLabelUpdate->setStyleSheet(QStringLiteral("QLabel:hover{color:rgb(111,85,85);}"));
        const QString text = QObject::tr("Up To Date");
        m_pLabelUpdate->setText(text);
        m_pLabelUpdate->setToolTip(text);
        m_pLabelUpdateImg->setToolTip(text);
        m_pLabelUpdateImg->setPixmap(QPixmap(QStringLiteral(":/image/images/alreadyactivate.png")));
    }
}

void SettingDialog::on_m_pBtnUpdate_clicked()
{
    qCDebug(kivoPrinterUi) << "on_m_pBtnUpdate_clicked";
    closeWifiListIfVisible();
    // The row is never armed: the firmware updater belongs to the page.
}

// Called through the user delegate registered in initUI. The network list is a window of its own
// and is closed before the popup.
void SettingDialog::userLogout()
{
    closeWifiListIfVisible();
    close();
}

// Registering as an HTTP delegate calls for this method; the popup has no use for the results.
void SettingDialog::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    Q_UNUSED(type);
    Q_UNUSED(body);
}

void SettingDialog::onHandleUpdateCommand(UPDATE_COMMAND commtype, void* data, int dataSize)
{
    Q_UNUSED(commtype);
    Q_UNUSED(data);
    Q_UNUSED(dataSize);
}

// Reads the account, serial number and connection status at the moment of the call, so the record
// fits the action just taken. Both retime and the network rows report through it.
void SettingDialog::sendStatistics(int code)
{
    KivoStore::HttpOper::getInstance()->updateStatistics(KivoStore::User::getInstance()->email(),
                                                         m_pPage->getDeviceSerialNumber(), code,
                                                         m_pPage->getPrinterConnectionStatus());
}
