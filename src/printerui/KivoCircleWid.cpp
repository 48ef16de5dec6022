/*
 * Draws a progress ring and stacks three face buttons and a hidden overlay with an animation on
 * top of it. The show methods switch the faces, while paintEvent works only from the stored
 * progress and colour code. The setters for these two just store the value, so a change appears
 * with the next repaint.
 */
#include "KivoCircleWid.h"

#include "KivoButton.h"

#include <QLabel>
#include <QMovie>
#include <QPainter>

namespace {

// A face starts disabled, and the show methods don't enable it. At (10, 10) the 160-pixel start
// face ends at 170, inside the ring's square from 5 to 175.
KivoButton* makeFace(QWidget* parent, const QString& picture, const QString& toolTip)
{
    auto* face = new KivoButton(parent);
    face->loadPixmap(picture);
    face->setToolTip(toolTip);
    face->move(10, 10);
    face->setEnabled(false);
    return face;
}

} // namespace

KivoCircleWid::KivoCircleWid(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_pStartBtn = makeFace(this, QStringLiteral(":/image/printprocess_start.png"), tr("Start"));
    m_pStartBtn->setFixedSize(160, 160);
    m_pResumeBtn = makeFace(this, QStringLiteral(":/image/printprocess_resume.png"), tr("Resume"));
    m_pResumeBtn->hide();
    m_pPauseBtn = makeFace(this, QStringLiteral(":/image/printprocess_stop.png"),
                           tr("Reminder: It is NOT recommended to use the PAUSE function unless you have to. Pause "
                              "printing may leave traces on the surface of the model or even cause a print failure."));
    m_pPauseBtn->hide();

    // Created after the faces, so it stacks above them and covers the ring once shown.
    m_pOverlay = new QWidget(this);
    m_pOverlay->setFixedSize(180, 180);
    m_pOverlay->setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255);"));
    m_pOverlayLabel = new QLabel(m_pOverlay);
    m_pOverlayLabel->setGeometry(0, 0, 180, 180);
    m_pOverlayLabel->setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255);"));
    m_pOverlayLabel->setScaledContents(true);
    m_pMovie = new QMovie(QStringLiteral(":/image/connect.gif"), QByteArray(), this);
    m_pOverlayLabel->setMovie(m_pMovie);
    m_pOverlay->hide();
}

void KivoCircleWid::showStartBtn()
{
    m_pStartBtn->show();
    m_pResumeBtn->hide();
    m_pPauseBtn->hide();
}

void KivoCircleWid::showResumeBtn()
{
    m_pStartBtn->hide();
    m_pResumeBtn->show();
    m_pPauseBtn->hide();
}

void KivoCircleWid::showPauseBtn()
{
    m_pStartBtn->hide();
    m_pResumeBtn->hide();
    m_pPauseBtn->show();
}

// Runs the movie only; the overlay must be shown separately through overlay().
void KivoCircleWid::animationStart()
{
    m_pMovie->start();
}

void KivoCircleWid::animationStop()
{
    m_pMovie->stop();
}

void KivoCircleWid::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(5, 5, 170, 170);

    if (m_colorCode == 0)
        painter.setBrush(QColor(0, 255, 0));
    else if (m_colorCode == 1)
        painter.setBrush(QColor(70, 70, 250));
    else
        painter.setBrush(Qt::NoBrush);
    // Width 0 is Qt's cosmetic pen, still one pixel wide, not an absent outline.
    painter.setPen(QPen(Qt::black, 0));
    const QRectF ring(5.0, 5.0, 170.0, 170.0);
    // QPainter counts in sixteenths of a degree: 25 percent gives 25 * 3.6 * 16 = 1440, a quarter
    // of the full 5760.
    const int angle = static_cast<int>(m_progress * 3.6 * 16);
    // 1440 is also the start angle, 90 degrees or twelve o'clock; a negative span runs clockwise.
    painter.drawPie(ring, 1440, -angle);
    painter.setBrush(QColor(41, 41, 41));
    // Continues where the coloured pie ended: at 25 percent it starts at 0 and spans -4320,
    // closing the circle.
    painter.drawPie(ring, 1440 - angle, -(5760 - angle));
}
