/*
 * Builds the shared wait overlay and puts it on the screen. The constructor only lays out the
 * picture and caption labels; getInstance() adds the pop-up flags and the running movie, so a
 * widget constructed directly has neither. Both showbysize() forms set the geometry first and then
 * show, and the caption is state shared between their calls.
 */
#include "WaitWidget.h"

#include "KivoShellAccess.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

WaitWidget::WaitWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WaitWidget"));
    resize(283, 189);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));
    setFont(font);

    auto* row = new QHBoxLayout(this);
    // The left and right margins keep the style's values; only top and bottom are replaced.
    row->setContentsMargins(row->contentsMargins().left(), 13, row->contentsMargins().right(), 0);
    row->addStretch();
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 11, 0, 0);
    column->addStretch();
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pLabel->setScaledContents(true);
    m_pLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_pLabel);
    m_pLabelTips = new QLabel(this);
    m_pLabelTips->setObjectName(QStringLiteral("m_pLabelTips"));
    m_pLabelTips->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    column->addWidget(m_pLabelTips);
    column->addStretch();
    row->addLayout(column);
    row->addStretch();
}

WaitWidget* WaitWidget::getInstance()
{
    // Deliberately never destroyed: pages of every subsystem may still hide it during shutdown.
    static WaitWidget* instance = [] {
        auto* widget = new WaitWidget(nullptr);
        // Translucency is set before the first show, because Qt needs it when the native window is
        // created.
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        widget->m_pMovie = new QMovie(QStringLiteral(":/img/image/wait.gif"), QByteArray(), widget);
        widget->m_pLabel->setMovie(widget->m_pMovie);
        widget->m_pMovie->start();
        widget->hide();
        return widget;
    }();
    return instance;
}

void WaitWidget::showbysize(QWidget* anchor, QString caption)
{
    // Without an anchor the overlay stays where it last was, and without a main window it keeps
    // its present size.
    QPoint topLeft = pos();
    if (anchor)
        topLeft = anchor->mapToGlobal(anchor->pos());
    QWidget* window = KivoShellAccess::dialogParent();
    const QSize size = window ? window->size() : this->size();
    setGeometry(QRect(topLeft, size));
    if (caption.isEmpty()) {
        // The overlay is shared, so the caption of an earlier call must go here or it would appear
        // over the next page.
        m_pLabelTips->clear();
        m_pLabelTips->setVisible(false);
    } else {
        m_pLabelTips->setText(caption);
        m_pLabelTips->setVisible(true);
    }
    show();
}

void WaitWidget::showbysize(int x, int y, int width, int height)
{
    setGeometry(x, y, width, height);
    show();
}
