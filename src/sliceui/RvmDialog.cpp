/*
 * Shows a modal, frameless help dialog that leads through pages on RVM mode, each with a title, a
 * picture and a text. The constructor builds and names the widgets, connects the click slots
 * through those names, then loads the pictures and opens the first page. Every page change goes
 * through showPage(), which keeps the stack and the row of page buttons in step. Having no system
 * title bar, the dialog passes its mouse events to a drag helper and its painting to a shared
 * frame helper.
 */
#include "RvmDialog.h"

#include "KivoFixedDialogFrame.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSize>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A picture's resource path and the size its label is fixed to; the image is stretched to that
// size whatever its own proportions.
struct PageLook
{
    const char* picture;
    QSize size;
};

// Indexed by page number, like the titles and texts in setupUi(), so the three lists must keep the
// same order. A page added without a row here would get a null path.
const PageLook kPages[RvmDialog::kPageCount] = {
    {":/image/rvm_designrole/rvm_designrole_0.png", QSize(450, 150)},
    {":/image/rvm_designrole/rvm_designrole_1.png", QSize(400, 100)},
    {":/image/rvm_designrole/rvm_designrole_2.jpg", QSize(350, 200)},
    {":/image/rvm_designrole/rvm_designrole_3.jpg", QSize(380, 200)},
};

} // namespace

RvmDialog::RvmDialog(QWidget* parent)
    : QDialog(parent)
{
    // Must run before init(), which fills the labels created here.
    setupUi();
    // Replaces the flags QDialog chose itself. Qt::Window keeps the dialog a top-level window
    // although it has a parent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    init();
}

void RvmDialog::setupUi()
{
    setObjectName(QStringLiteral("RvmDialog"));
    resize(542, 413);

    // Translated once, while the dialog is being built.
    const QString titles[kPageCount] = {
        tr("RVM Mode Requirements"),
        tr("Suitable Models For RVM Printing"),
        tr("Maximum Printing Height For Continuous Printing In The Same Spot"),
        tr("Maximum Joined Wall Thickness"),
    };
    const QString texts[kPageCount] = {
        tr("RVM mode can only be used when the following requirements are met:\n1. A printer with RVM mode "
           "support is connected and selected in the interface, such as MORVO PLUS RVM.\n2. RVM resin is loaded "
           "and the corresponding resin type is selected in the interface, such as kRVM ORANGE\n3. A slice "
           "thickness supporting RVM mode is selected, such as 0.100mm."),
        tr("Due to physical limitations, models with solid cross-sections cannot be printed with RVM mode. Fully "
           "enclosed shapes will also start producing problems past a certain height. Hollow objects with a "
           "vertical release slot are recommended. For models that require 100% infill, normal mode is "
           "recommended."),
        tr("To prevent overheating the separation film, printing on the same location on the build platform for "
           "over a 50mm height should be avoided. Always tilt by a small angle when printing long models and "
           "supports."),
        tr("Thicker walls require more time for resin to flow across underneath. A wall thickness over 2mm is not "
           "recommended."),
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("widget_header"));
    header->setFixedHeight(35);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(12, 0, 12, 0);
    m_pLabelTitle = new QLabel(tr("RVM Mode"), header);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    // The frameless window draws no caption, but the window system can still use this title, for
    // instance in a task bar.
    setWindowTitle(m_pLabelTitle->text());
    QFont titleFont(QStringLiteral("Calibri"));
    titleFont.setBold(true);
    m_pLabelTitle->setFont(titleFont);
    m_pBtnAboutusClose = new QPushButton(header);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setFixedSize(15, 15);
    m_pBtnAboutusClose->setIconSize(QSize(22, 22));
    headerLayout->addWidget(m_pLabelTitle);
    headerLayout->addStretch();
    headerLayout->addWidget(m_pBtnAboutusClose);
    layout->addWidget(header);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    QFont textFont(QStringLiteral("Calibri"), 10);
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget(m_stackedWidget);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        auto* pageLayout = new QVBoxLayout(page);
        // Title and picture labels are kept as members because init() styles and fills them later;
        // the text label is complete here and needs only its parent.
        m_titles[i] = new QLabel(titles[i], page);
        m_titles[i]->setObjectName(QStringLiteral("label_title%1").arg(i));
        m_titles[i]->setAlignment(Qt::AlignCenter);
        pageLayout->addWidget(m_titles[i], 0, Qt::AlignHCenter);
        m_pictures[i] = new QLabel(page);
        m_pictures[i]->setObjectName(QStringLiteral("label_rvmdesign_role%1").arg(i));
        m_pictures[i]->setFixedSize(kPages[i].size);
        m_pictures[i]->setScaledContents(true);
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        m_pictures[i]->setAutoFillBackground(true);
        pageLayout->addWidget(m_pictures[i], 0, Qt::AlignHCenter);
        auto* text = new QLabel(texts[i], page);
        text->setObjectName(QStringLiteral("label_RVM_content%1").arg(i));
        text->setFont(textFont);
        text->setWordWrap(true);
        // The first page holds a numbered list, so it is aligned left and may grow in height. The
        // other pages have short texts, centred in a fixed area.
        if (i == 0) {
            text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            text->setMinimumWidth(450);
        } else {
            text->setAlignment(Qt::AlignCenter);
            text->setFixedSize(450, 60);
        }
        pageLayout->addWidget(text, 0, Qt::AlignHCenter);
        m_stackedWidget->addWidget(page);
    }
    layout->addWidget(m_stackedWidget);

    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("widget_footer"));
    footer->setFixedHeight(30);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(20, 0, 20, 10);
    // Needs no member: the footer owns the button, and its object name alone ties it to its slot.
    auto* previous = new QPushButton(footer);
    previous->setObjectName(QStringLiteral("pushButton_pre"));
    previous->setMaximumSize(8, 14);
    footerLayout->addWidget(previous);
    footerLayout->addStretch();
    for (int i = 0; i < kPageCount; ++i) {
        m_pageButtons[i] = new QPushButton(footer);
        m_pageButtons[i]->setObjectName(QStringLiteral("pushButton_selected%1").arg(i));
        m_pageButtons[i]->setMaximumSize(7, 7);
        // Checkable so that the button of the page on show can be marked; showPage() sets the
        // marks.
        m_pageButtons[i]->setCheckable(true);
        m_pageButtons[i]->setCursor(Qt::PointingHandCursor);
        footerLayout->addWidget(m_pageButtons[i]);
    }
    footerLayout->addStretch();
    auto* next = new QPushButton(footer);
    next->setObjectName(QStringLiteral("pushButton_next"));
    next->setMaximumSize(8, 14);
    footerLayout->addWidget(next);
    layout->addWidget(footer);

    m_stackedWidget->setCurrentIndex(0);
    // Connects slots named on_<object name>_<signal> to the children carrying those names, so it
    // has to come after every button is created and named. Renaming a button or its slot on one
    // side only still compiles, but the click then does nothing.
    QMetaObject::connectSlotsByName(this);
}

void RvmDialog::init()
{
    const QString titleStyle =
        QStringLiteral("QLabel{font-size:16px; font-family: Calibri;font: bold; color:rgb(30,30,30);}");
    for (int i = 0; i < kPageCount; ++i) {
        m_pictures[i]->setPixmap(QPixmap(QString::fromLatin1(kPages[i].picture)));
        m_titles[i]->setStyleSheet(titleStyle);
    }
    // The stack already stands at page 0; this call is needed to mark the first page button as
    // well.
    showPage(0);
}

// The stack is the only record of the current page, so there is no second counter to keep in step.
int RvmDialog::currentPage() const
{
    return m_stackedWidget->currentIndex();
}

// Sets all the marks, not just the new one. A click on a checkable button flips it before the slot
// runs, so clicking the button of the page already shown would unmark it; this marks it again.
// Callers pass a number from 0 to kPageCount - 1.
void RvmDialog::showPage(int page)
{
    m_stackedWidget->setCurrentIndex(page);
    for (int i = 0; i < kPageCount; ++i)
        m_pageButtons[i]->setChecked(i == page);
}

// Each page button has its own slot because the connection goes by object name; a further page
// needs a further slot of this pattern.
void RvmDialog::on_pushButton_selected0_clicked()
{
    showPage(0);
}

void RvmDialog::on_pushButton_selected1_clicked()
{
    showPage(1);
}

void RvmDialog::on_pushButton_selected2_clicked()
{
    showPage(2);
}

void RvmDialog::on_pushButton_selected3_clicked()
{
    showPage(3);
}

void RvmDialog::on_pushButton_pre_clicked()
{
    // Adding kPageCount first keeps the left side from going negative: from page 0 of four, (0 + 4
    // - 1) % 4 = 3, the last page, whereas -1 % 4 would be -1 in C++.
    showPage((currentPage() + kPageCount - 1) % kPageCount);
}

void RvmDialog::on_pushButton_next_clicked()
{
    // Wraps from the last page to the first: (3 + 1) % 4 = 0.
    showPage((currentPage() + 1) % kPageCount);
}

void RvmDialog::on_m_pBtnAboutusClose_clicked()
{
    // Hiding the dialog this way also ends the exec() loop in execFor().
    close();
}

// Blocks until the dialog is closed. The dialog lives on the stack, so it is built afresh for each
// call, opens at the first page and is destroyed on return; the result of exec() is not used.
void RvmDialog::execFor(QWidget* parent)
{
    RvmDialog dialog(parent);
    dialog.exec();
}

void RvmDialog::drawShadow(QPainter& painter)
{
    KivoFixedDialogFrame::drawShadow(painter, size());
}

// Press, move and release together let the user drag the window: m_drag carries the state from one
// event to the next, so all three have to be forwarded.
void RvmDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void RvmDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void RvmDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

// Paints the background and frame only; Qt paints the child widgets afterwards, on top of it.
void RvmDialog::paintEvent(QPaintEvent*)
{
    KivoFixedDialogFrame::paint(this);
}
