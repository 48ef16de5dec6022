/*
 * Drives the calibration of a printer's resin level sensors from a frameless dialog with two
 * pages. The constructor builds both pages, the two calibration dialogs and the link that brings
 * the session's factory replies to receiveFeedback. setSN then wires the outgoing commands to the
 * page's session. setPrinterType chooses the visible page and has to follow setSN, which hides the
 * level page again. Replies repaint the cells, turn the Cal button on or go to a calibration
 * dialog, until stopListening cuts the link.
 */
#include "KivoResinLevelDialog.h"

#include "KivoCalBottleDialog.h"
#include "KivoCalPoolDialog.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoPushButton.h"
#include "KivoTextButton.h"
#include "PrinterFeedbackTypes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <type_traits>

namespace {

const char* const kResinCellGrey = "background-color:rgb(230,230,230)";
const char* const kResinCellGreen = "background-color:rgb(144,238,144)";
const char* const kResinCellRed = "background-color:rgb(220,20,60)";

} // namespace

KivoResinLevelDialog::KivoResinLevelDialog(KivoPrintProcessWid* page, QWidget* parent, KivoPrinterSession* session)
    : QDialog(parent)
    , m_pPage(page)
    , m_pSession(session)
{
    // Without a window frame there is no system title bar, so initWidget builds a title row with
    // its own close button and the mouse events go to m_frame.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    initWidget();
}

KivoResinLevelDialog::~KivoResinLevelDialog() = default;

void KivoResinLevelDialog::initWidget()
{
    m_pLabelTitle = new QLabel(tr("Calibration of Resin Level Sensor"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setFixedHeight(23);
    m_pBtnClose = new KivoPushButton(this);
    m_pBtnClose->loadPixmap(QStringLiteral(":/image/logwin_close"), false);
    auto* titleRow = new QHBoxLayout();
    titleRow->addStretch(1);
    titleRow->addWidget(m_pLabelTitle, 0, Qt::AlignCenter);
    titleRow->addStretch(1);
    titleRow->addWidget(m_pBtnClose, 0, Qt::AlignRight);

    m_pCalibrationPage = new QWidget(this);
    auto* calibration = new QVBoxLayout(m_pCalibrationPage);
    calibration->setContentsMargins(30, 50, 30, 50);
    calibration->setSpacing(5);
    // Builds one caption and button row and returns the button, so that the caller can keep it and
    // connect it below.
    const auto levelRow = [this, calibration](const QString& text, const char* name) {
        auto* row = new QHBoxLayout();
        row->addWidget(new QLabel(text, m_pCalibrationPage));
        row->addStretch(1);
        auto* button = new QPushButton(tr("Calibrate"), m_pCalibrationPage);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(90, 25);
        row->addWidget(button);
        calibration->addLayout(row);
        return button;
    };
    m_pBtnTankLevel = levelRow(tr("Calibration Tank Level"), "m_pTankLevelBtn");
    calibration->addSpacing(5);
    m_pBtnBottleLevel = levelRow(tr("Calibration Bottle Level"), "m_pBottleLevelBtn");
    calibration->addSpacing(30);

    m_pLevelPage = new QWidget(this);
    auto* level = new QVBoxLayout(m_pLevelPage);
    auto* cellRow = new QHBoxLayout();
    cellRow->setSpacing(0);
    m_pBottleLabel = new QLabel(tr("Resin Bottle Level") + QStringLiteral("  "), m_pLevelPage);
    cellRow->addWidget(m_pBottleLabel);
    for (int number = 1; number <= 6; ++number) {
        auto* cell = new QLabel(QString::number(number), m_pLevelPage);
        cell->setFixedHeight(40);
        cell->setAlignment(Qt::AlignCenter);
        cell->setStyleSheet(QStringLiteral("background:rgb(230,230,230)"));
        // Cell n sits at index n - 1, which is also its bit in the sensor mask. levelCell and
        // setBottleReadValue_2 rely on this, whatever the order on screen.
        m_cells[static_cast<size_t>(number - 1)] = cell;
    }
    // Cell 6 next to the label, cell 1 at the right end: the top sensor first.
    for (int number = 6; number >= 1; --number)
        cellRow->addWidget(m_cells[static_cast<size_t>(number - 1)]);
    level->addLayout(cellRow);
    auto* buttonRow = new QHBoxLayout();
    m_pBtnRead = new KivoTextButton(m_pLevelPage);
    m_pBtnRead->setText(tr("Read"));
    m_pBtnRead->setFixedSize(40, 23);
    m_pBtnCal = new KivoTextButton(m_pLevelPage);
    m_pBtnCal->setText(tr("Cal"));
    m_pBtnCal->setFixedSize(40, 23);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_pBtnRead);
    buttonRow->addWidget(m_pBtnCal);
    buttonRow->addStretch(1);
    level->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addLayout(titleRow);
    layout->addWidget(m_pCalibrationPage, 0, Qt::AlignHCenter);
    layout->addWidget(m_pLevelPage, 0, Qt::AlignHCenter);

    connect(m_pBtnClose, &QPushButton::clicked, this, &KivoResinLevelDialog::on_cancle_clicked);
    connect(m_pBtnTankLevel, &QPushButton::clicked, this, &KivoResinLevelDialog::cal_pool);
    connect(m_pBtnBottleLevel, &QPushButton::clicked, this, &KivoResinLevelDialog::cal_bottle);
    connect(m_pBtnRead, &QPushButton::clicked, this, &KivoResinLevelDialog::readResinLevelSensorInfo_MORVO2);
    connect(m_pBtnCal, &QPushButton::clicked, this, &KivoResinLevelDialog::adjustResinLevelSensorInfo_MORVO2);
    // A dialog built without a session still works as a window, but no reply reaches it. This is
    // the one place where the reply link is made.
    if (m_pSession) {
        connect(m_pSession.data(), QOverload<int, int>::of(&KivoPrinterSession::factoryReplied), this,
                &KivoResinLevelDialog::receiveFeedback);
    }

    // The calibration page is what shows if setPrinterType is not called.
    m_pLevelPage->hide();
    m_pCalibrationPage->setFixedSize(300, 250);
    m_pLevelPage->setFixedSize(400, 300);

    // receiveFeedback and setSN use both dialogs without a null check, so they are created here
    // and kept as long as this dialog. With no parent, the unique_ptr is their only owner.
    m_pPoolDialog = std::make_unique<KivoCalPoolDialog>(nullptr);
    m_pBottleDialog = std::make_unique<KivoCalBottleDialog>(nullptr);
    setFixedSize(450, 300);
}

// Call it once per dialog: the connections are not marked unique, so a second successful call
// would deliver each command twice.
bool KivoResinLevelDialog::setSN(QString serialNumber)
{
    // Stored before the page is checked, because the error box names the serial number.
    m_serialNumber = std::move(serialNumber);
    // The QPointer turns null when the page is destroyed, so this also covers a page that went
    // away after construction.
    if (!m_pPage) {
        KivoPrompts::instance()->error(nullptr, QPoint(), tr("No Printer Error"),
                                       tr(" The printer ") + m_serialNumber + tr(" could not be detected."), tr("OK"));
        stopListening();
        close();
        return false;
    }
    using S = KivoPrinterSession;
    KivoPrintProcessWid* page = m_pPage.data();
    // One generic lambda serves both calibration dialogs: D is the concrete class, so each
    // QOverload picks that class's own signal. The factory command exists with one, two and three
    // arguments, and each form needs its own connection. Qt drops these connections when either
    // the dialog or the session is destroyed.
    const auto relay = [page](auto* dialog) {
        using D = std::remove_pointer_t<decltype(dialog)>;
        connect(dialog, QOverload<int>::of(&D::sendUserCommand), page->session(),
                QOverload<int>::of(&S::sendUserCommand));
        connect(dialog, QOverload<int>::of(&D::sendFactoryCommand), page->session(),
                QOverload<int>::of(&S::sendFactoryCommand));
        connect(dialog, QOverload<int, int>::of(&D::sendFactoryCommand), page->session(),
                QOverload<int, int>::of(&S::sendFactoryCommand));
        connect(dialog, QOverload<int, int, int>::of(&D::sendFactoryCommand), page->session(),
                QOverload<int, int, int>::of(&S::sendFactoryCommand));
    };
    relay(m_pPoolDialog.get());
    relay(m_pBottleDialog.get());
    connect(this, &KivoResinLevelDialog::sendFactoryCommand, page->session(),
            QOverload<int>::of(&S::sendFactoryCommand));
    // Undoes an earlier choice of the level page; setPrinterType shows it again where it applies.
    m_pLevelPage->hide();
    return true;
}

void KivoResinLevelDialog::setPrinterType(QString type)
{
    const bool sixSensors = type.contains(QStringLiteral("MORVO 2"), Qt::CaseSensitive);
    // The two pages get opposite visibility, so after this call just one of them takes part in the
    // layout.
    m_pLevelPage->setVisible(sixSensors);
    m_pCalibrationPage->setVisible(!sixSensors);
    if (layout())
        layout()->invalidate();
}

void KivoResinLevelDialog::cal_pool()
{
    // exec() runs its own event loop, so factory replies still arrive here and receiveFeedback can
    // pass the level on to the open dialog.
    m_pPoolDialog->exec();
}

void KivoResinLevelDialog::cal_bottle()
{
    m_pBottleDialog->exec();
}

void KivoResinLevelDialog::readResinLevelSensorInfo_MORVO2()
{
    emit sendFactoryCommand(9);
}

void KivoResinLevelDialog::adjustResinLevelSensorInfo_MORVO2()
{
    // Switched off before the command leaves: if the reply were handled during the emit, switching
    // off afterwards would undo its setEnabled(true) and leave the button off.
    m_pBtnCal->setEnabled(false);
    emit sendFactoryCommand(10);
}

// Sorts the session's replies by type. Levels go to the calibration dialogs whether or not they
// are open, and types not listed are ignored.
void KivoResinLevelDialog::receiveFeedback(int receiveType, int value)
{
    switch (receiveType) {
    case FactoryBottle:
        m_pBottleDialog->setLevel(value);
        break;
    case FactoryLevel:
        m_pPoolDialog->setLevel(value);
        break;
    case FactoryLevelSensorValue:
        // Only the low byte is kept, so 0x10F would be painted as 0x0F.
        setBottleReadValue_2(static_cast<unsigned char>(value & 0xFF));
        break;
    case FactoryLevelSensorAdjusted:
        m_pBtnCal->setEnabled(true);
        // Asks for a new reading with the same command as the Read button, so the cells need not
        // keep the values from before the calibration.
        emit sendFactoryCommand(9);
        break;
    default:
        break;
    }
}

void KivoResinLevelDialog::getBottleRlt(int value)
{
    m_pBottleDialog->setLevel(value);
}

void KivoResinLevelDialog::getLevelRlt(int value)
{
    m_pPoolDialog->setLevel(value);
}

void KivoResinLevelDialog::setBottleReadValue_2(unsigned char value)
{
    // All cells start from grey, so no colour of the previous reading survives; a value of 0
    // leaves them that way.
    for (QLabel* cell : m_cells)
        cell->setStyleSheet(QLatin1String(kResinCellGrey));
    for (int bit = 0; bit < 6; ++bit) {
        // For a clear bit, mask < value holds exactly when some higher bit is set. Example: value
        // 13 (binary 001101) turns cells 1, 3 and 4 green; cell 2 is clear and 2 < 13, so it turns
        // red; cells 5 and 6 have masks 16 and 32, above 13, and stay grey.
        const unsigned mask = 1u << bit;
        QLabel* cell = m_cells[static_cast<size_t>(bit)];
        // Dry below a sensor that reports resin is a fault: red. Above the highest wet one: grey.
        if (value & mask)
            cell->setStyleSheet(QLatin1String(kResinCellGreen));
        else if (mask < value)
            cell->setStyleSheet(QLatin1String(kResinCellRed));
    }
}

void KivoResinLevelDialog::on_cancle_clicked()
{
    // Nothing connects the replies again, so a dialog closed this way stays deaf to them even if
    // it is shown later.
    stopListening();
    close();
}

void KivoResinLevelDialog::stopListening()
{
    // The session can be destroyed before the dialog; Qt has then already removed the connection.
    if (m_pSession) {
        disconnect(m_pSession.data(), QOverload<int, int>::of(&KivoPrinterSession::factoryReplied), this,
                   &KivoResinLevelDialog::receiveFeedback);
    }
}

void KivoResinLevelDialog::mousePressEvent(QMouseEvent* event)
{
    m_frame.mousePress(event);
}

void KivoResinLevelDialog::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.mouseRelease(event);
}

void KivoResinLevelDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.mouseMove(event);
}

void KivoResinLevelDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Called from within paintEvent because Qt lets a widget be painted only there.
    m_frame.paint();
}
