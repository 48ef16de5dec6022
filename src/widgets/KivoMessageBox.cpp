#include "KivoMessageBox.h"

#include "ui_KivoMessageBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QWindow>

namespace {
const char* const kVersionKey = "Version";
const char* const kLayoutGroup = "USERLAYOUT";
const char* const kMessageBoxGroup = "MESSAGEBOX";
const char* const kKeyPrefix = "KIVO/Gui/messageBox/";
constexpr int kBoxWidth = 440;
} // namespace

QString KivoMessageBox::m_str_RegsItem;

KivoMessageBox::KivoMessageBox(QString title, QString text, QWidget* parent, QString yesText,
                               QString cancelText, QString noText)
    : QDialog(parent)
    , ui(new Ui::KivoMessageBox)
{
    ui->setupUi(this);
    setFocusPolicy(Qt::StrongFocus);
    ui->m_pMessageboxBtnCancel->hide();
    ui->m_pMessageboxBtnNo->hide();
    ui->m_pMessageboxBtnYes->hide();
    ui->m_pMessageboxLabelTitle->setText(title);
    // The task bar and the window list name the box by its title; a box without one by the
    // application.
    setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    ui->m_pMessageboxLabelText->setText(text);
    if (!yesText.isEmpty()) {
        ui->m_pMessageboxBtnYes->setDefault(true);
        ui->m_pMessageboxBtnYes->setText(yesText);
        ui->m_pMessageboxBtnYes->show();
    }
    if (!cancelText.isEmpty()) {
        ui->m_pMessageboxBtnCancel->setText(cancelText);
        ui->m_pMessageboxBtnCancel->show();
    }
    if (!noText.isEmpty()) {
        ui->m_pMessageboxBtnNo->setText(noText);
        ui->m_pMessageboxBtnNo->show();
    }
    initWidget();
}

KivoMessageBox::~KivoMessageBox()
{
    delete ui;
}

void KivoMessageBox::initWidget()
{
    // Wrapping first: sized while the message is still one line, the form would keep that line's
    // width as its minimum.
    QLabel* text = ui->m_pMessageboxLabelText;
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignTop);
    // The message scrolls inside the box: a word longer than a line (a file path) or a text longer
    // than the screen would otherwise widen the box past the screen or run off its bottom, and
    // the end of it (the file name) would be lost.
    if (QLayout* holder = text->parentWidget()->layout()) {
        m_textArea = new QScrollArea(text->parentWidget());
        m_textArea->setObjectName(QStringLiteral("m_pMessageboxTextArea"));
        m_textArea->setFrameShape(QFrame::NoFrame);
        m_textArea->setWidgetResizable(true);
        m_textArea->setSizePolicy(text->sizePolicy());
        m_textArea->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        delete holder->replaceWidget(text, m_textArea);
        m_textArea->setWidget(text);
        m_textArea->viewport()->setAutoFillBackground(false);
        text->setAutoFillBackground(false);
    }
    ui->m_pCBWidget->hide();
    adjustSize();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ui->m_pMessageboxBtnYes->setFocus();
}

QScreen* KivoMessageBox::screenShownOn() const
{
    // Its parent's window's screen, else the one under the pointer, as the standard dialog
    // placement chooses.
    QScreen* shownOn = nullptr;
    if (const QWidget* over = parentWidget())
        shownOn = over->window()->screen();
    if (!shownOn)
        shownOn = QGuiApplication::screenAt(QCursor::pos());
    return shownOn ? shownOn : QGuiApplication::primaryScreen();
}

QRect KivoMessageBox::room() const
{
    const QScreen* shownOn = screenShownOn();
    return shownOn ? shownOn->availableGeometry() : QRect(0, 0, 1024, 768);
}

int KivoMessageBox::fittedWidth() const
{
    ensurePolished();
    // The layout's minimum width holds the button row (the message scrolls where a word is
    // longer than a line); the screen is the limit.
    const int width = qMax(kBoxWidth, layout()->totalMinimumSize().width());
    return qMin(width, room().width());
}

void KivoMessageBox::fitText()
{
    if (!m_textArea)
        return;
    // Lays the box out at its final width first: the message wraps at the width the text area
    // has then, and at no other. A hidden box lays out no further than asked: its own layout,
    // then that of the message row, each once it is told its contents changed.
    QWidget* row = m_textArea->parentWidget();
    const auto relayout = [this, row] {
        for (QWidget* holder : {static_cast<QWidget*>(this), row}) {
            holder->layout()->invalidate();
            holder->layout()->activate();
        }
    };
    resize(width(), height());
    relayout();
    QLabel* text = ui->m_pMessageboxLabelText;
    // The viewport itself takes its size only once the area is shown.
    const int shownWidth = m_textArea->maximumViewportSize().width();
    // The longest word sets the least width the label takes; past the viewport it scrolls.
    const int textWidth = qMax(shownWidth, text->minimumSizeHint().width());
    int height = text->heightForWidth(textWidth);
    if (textWidth > shownWidth)
        height += m_textArea->horizontalScrollBar()->sizeHint().height();
    const QRect screen = room();
    // A box taller than three fifths of the screen is read more easily scrolled; and the title,
    // the check box and the buttons take what they need, so the whole box stays on the screen.
    int shown = qMin(height, screen.height() * 3 / 5);
    m_textArea->setFixedHeight(shown);
    relayout();
    const int over = layout()->totalSizeHint().height() - screen.height();
    if (over > 0) {
        shown = qMax(shown - over, fontMetrics().lineSpacing());
        m_textArea->setFixedHeight(shown);
    }
    // A text that fits gets no scroll bar: one shown while the area is laid out narrower on its
    // way to its size would stay and take the width the text was wrapped for.
    m_textArea->setVerticalScrollBarPolicy(shown < height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void KivoMessageBox::placeOnScreen()
{
    // Centred over the parent's window (or the screen), then moved inside the screen: a box
    // standing partly off it would hide its buttons.
    QScreen* shownOn = screenShownOn();
    // Where screens are apart (not one desktop), a position alone does not take the box to its
    // parent's screen.
    if (shownOn && !windowHandle())
        create();
    if (shownOn && windowHandle())
        windowHandle()->setScreen(shownOn);
    const QRect screen = room();
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect around = over && over->isVisible() ? over->frameGeometry() : screen;
    QRect box(QPoint(0, 0), size());
    box.moveCenter(around.center());
    box.moveLeft(qBound(screen.left(), box.left(), qMax(screen.left(), screen.right() + 1 - box.width())));
    box.moveTop(qBound(screen.top(), box.top(), qMax(screen.top(), screen.bottom() + 1 - box.height())));
    move(box.topLeft());
}

QSize KivoMessageBox::sizeHint() const
{
    // The form's own hint takes the label's preferred line length, which is wider than the box:
    // a height for that width would leave the lines wrapped at the box's width cut off.
    const int width = minimumWidth() == maximumWidth() ? minimumWidth() : fittedWidth();
    QLayout* form = layout();
    const int height = form->hasHeightForWidth() ? form->totalHeightForWidth(width) : form->totalSizeHint().height();
    return QSize(width, qMax(height, form->totalMinimumSize().height()));
}

void KivoMessageBox::setBoxType(MsgType type)
{
    const char* path = nullptr;
    switch (type) {
    case MsgChoise: path = ":/image/msg_choise.png"; break;
    case MsgError: path = ":/image/msg_error.png"; break;
    case MsgInfo: path = ":/image/msg_info.png"; break;
    case MsgRight: path = ":/image/msg_right.png"; break;
    case MsgWarn: path = ":/image/msg_warn.png"; break;
    }
    if (path)
        ui->m_pMessageboxLabelImg->setPixmap(QPixmap(QString::fromLatin1(path)));
}

int KivoMessageBox::run(MsgType type, QWidget* parent, const QString& title, const QString& text,
                        const QString& yesText, const QString& cancelText, const QString& noText,
                        QWidget* owner, bool withCheckBox)
{
    // On the heap and watched: a parent destroyed while the box is open deletes it as its child,
    // which must not hit a stack object. exec() notices the deletion and returns 0.
    QPointer<KivoMessageBox> box = new KivoMessageBox(title, text, parent, yesText, cancelText, noText);
    if (owner)
        connect(owner, &QObject::destroyed, box.data(), &QDialog::reject);
    box->setBoxType(type);
    box->ui->m_pCBWidget->setVisible(withCheckBox);
    box->setFixedWidth(box->fittedWidth());
    box->fitText();
    // adjustSize() asks the size hint, whose height is the wrapped message's at that width; the
    // box is placed only once it has that size.
    box->adjustSize();
    box->placeOnScreen();
    const int result = box->exec();
    if (!box)
        return 0;
    delete box.data();
    return result;
}

int KivoMessageBox::info(QWidget* parent, QPoint, QString title, QString text, QString buttonText,
                         QWidget* owner)
{
    m_str_RegsItem.clear();
    return run(MsgInfo, parent, title, text, buttonText, QString(), QString(), owner, false);
}

int KivoMessageBox::info(QString key, QWidget* parent, QPoint, QString title, QString text,
                         QString buttonText, QWidget* owner)
{
    m_str_RegsItem = QLatin1String(kKeyPrefix) + key;
    if (!isShowMessagebox())
        return 0;
    return run(MsgInfo, parent, title, text, buttonText, QString(), QString(), owner, true);
}

int KivoMessageBox::error(QWidget* parent, QPoint, QString title, QString text, QString buttonText,
                          QWidget* owner)
{
    m_str_RegsItem.clear();
    return run(MsgError, parent, title, text, buttonText, QString(), QString(), owner, false);
}

int KivoMessageBox::warning(QWidget* parent, QPoint, QString title, QString text, QString buttonText,
                            QWidget* owner)
{
    m_str_RegsItem.clear();
    return run(MsgWarn, parent, title, text, buttonText, QString(), QString(), owner, false);
}

int KivoMessageBox::submit(QWidget* parent, QPoint, QString title, QString text, QString buttonText,
                           QWidget* owner)
{
    m_str_RegsItem.clear();
    return run(MsgRight, parent, title, text, buttonText, QString(), QString(), owner, false);
}

int KivoMessageBox::choise(QWidget* parent, QPoint, QString title, QString text, QString yesText,
                           QString cancelText, QWidget* owner, QString noText)
{
    m_str_RegsItem.clear();
    return run(MsgChoise, parent, title, text, yesText, cancelText, noText, owner, false);
}

bool KivoMessageBox::isShowMessagebox()
{
    QSettings settings;
    const QString running = QCoreApplication::applicationVersion();
    if (settings.value(kVersionKey).toString() == running) {
        settings.beginGroup(kLayoutGroup);
        settings.beginGroup(kMessageBoxGroup);
        const QVariant stored = settings.value(m_str_RegsItem);
        settings.endGroup();
        settings.endGroup();
        return !stored.isValid() || stored.toBool();
    }
    settings.setValue(kVersionKey, running);
    QString prefixGroup = QLatin1String(kKeyPrefix);
    prefixGroup.chop(1);
    settings.beginGroup(kLayoutGroup);
    settings.beginGroup(kMessageBoxGroup);
    settings.beginGroup(prefixGroup);
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        settings.remove(key);
    return true;
}

void KivoMessageBox::updateRegedit()
{
    if (!m_str_RegsItem.isEmpty()) {
        QSettings settings;
        settings.beginGroup(kLayoutGroup);
        settings.beginGroup(kMessageBoxGroup);
        settings.setValue(m_str_RegsItem, !ui->m_pCBDontShow->isChecked());
    }
    m_str_RegsItem.clear();
}

void KivoMessageBox::on_m_pMessageboxBtnClose_clicked()
{
    updateRegedit();
    reject();
}

void KivoMessageBox::on_m_pMessageboxBtnNo_clicked()
{
    updateRegedit();
    done(3);
}

void KivoMessageBox::on_m_pMessageboxBtnYes_clicked()
{
    updateRegedit();
    accept();
}

void KivoMessageBox::on_m_pMessageboxBtnCancel_clicked()
{
    updateRegedit();
    done(2);
}

void KivoMessageBox::keyPressEvent(QKeyEvent* event)
{
    // Everything but Enter/Return is swallowed here, so Escape cannot dismiss a question.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ui->m_pMessageboxBtnYes->isHidden())
        ui->m_pMessageboxBtnYes->click();
}

void KivoMessageBox::mousePressEvent(QMouseEvent* event)
{
    m_bPressed = true;
    m_dragOffset = event->screenPos().toPoint() - pos();
    event->accept();
}

void KivoMessageBox::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bPressed) {
        move(event->screenPos().toPoint() - m_dragOffset);
        event->accept();
    }
}

void KivoMessageBox::mouseReleaseEvent(QMouseEvent*)
{
    m_bPressed = false;
}
