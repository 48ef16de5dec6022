/*
 * Builds a dialog of four picture pages and one page of release notes, and moves between them.
 * Ui_HellowDialog creates and names the widgets, while HellowDialog owns that object and reacts to
 * the buttons. Construction runs setupUi, which ends by wiring the on_..._clicked slots by object
 * name, then sets the window flags, then calls init to bring the notes to the front and hide the
 * navigation. The navigation slots go through selectPage, so the current page and the checked
 * selector change together. Page and selector numbers do not match throughout, so both are passed.
 */
#include "HellowDialog.h"

#include "KivoInfoDialogForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The What's New dialog draws its frame at a fixed depth instead of measuring the depth image.
constexpr int kFrameDepth = 20;

// Wraps a page title in centred 16pt markup; this inline size and alignment take the place of the
// 13pt font and left alignment that setupPages gives the label. The text goes in unescaped, so a
// "<" or "&" in a translation is read as markup.
QString titleHtml(const QString& text)
{
    return QStringLiteral("<html><head/><body><p align=\"center\"><span style=\" font-size:16pt;\">") + text
        + QStringLiteral("</span></p></body></html>");
}

using KivoInfoDialogForm::calibri;

} // namespace

// The dialog's form: a header with title and close button, five stacked pages and a footer with
// the page selectors between two arrows.
class Ui_HellowDialog
{
public:
    // Carries the whole form: verticalLayout is installed on this widget, not on the dialog, and
    // stacks header, pages and footer.
    QWidget* verticalLayoutWidget;
    QVBoxLayout* verticalLayout;
    QWidget* widget_header;
    QWidget* layoutWidget;
    QHBoxLayout* horizontalLayout_8;
    QLabel* m_pLabelTitle;
    QPushButton* m_pBtnAboutusClose;
    QStackedWidget* stackedWidget;
    // In these three arrays, entry i belongs to stack page i, 0 to 3. The fifth page has no entry
    // and uses label_P5_title and label instead.
    QLabel* pageTitle[4];
    QLabel* pageContent[4];
    QLabel* pagePicture[4];
    QLabel* label_P5_title;
    QLabel* label;
    QWidget* widget_footer;
    QWidget* horizontalLayoutWidget;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_pre;
    // Indexed by selector, not by page: page 1 answers to selectors 1 and 2, page 3 to selector 4.
    QPushButton* pushButton_selected[5];
    QPushButton* pushButton_next;

    // Creates the widgets in the order they stand from top to bottom, since each part appends
    // itself to verticalLayout. Texts come after that because retranslateUi writes into labels
    // that must already exist.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("HellowDialog");
        dialog->resize(815, 613);
        // White is inherited by the child widgets, so the labels of the notes page have to set
        // black for themselves.
        dialog->setStyleSheet("color: rgb(255, 255, 255);\n");

        verticalLayoutWidget = new QWidget(dialog);
        verticalLayoutWidget->setObjectName("verticalLayoutWidget");
        // A fixed rectangle: the content does not follow a resize of the dialog. Of the 815 by 613
        // pixels, 14 stay free at the right and 12 at the bottom.
        verticalLayoutWidget->setGeometry(QRect(0, 0, 801, 601));
        verticalLayout = new QVBoxLayout(verticalLayoutWidget);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        setupHeader();
        setupPages();
        setupFooter();

        retranslateUi(dialog);
        // Index 4 is the notes page, which setupPages adds last. Without this the stack would show
        // page 0, the first one added.
        stackedWidget->setCurrentIndex(4);
        // Has to follow the creation of the buttons: it searches the dialog's children by object
        // name and connects, for example, the clicked signal of pushButton_pre to
        // on_pushButton_pre_clicked. Renaming a button object without its slot silently breaks the
        // link.
        QMetaObject::connectSlotsByName(dialog);
    }

    // Sets the texts only, so it can run again after a language change without rebuilding a
    // widget.
    void retranslateUi(QDialog* dialog)
    {
        m_pLabelTitle->setText(QCoreApplication::translate("HellowDialog", "What's New?"));
        dialog->setWindowTitle(m_pLabelTitle->text());
        // Order matters: titles[i] goes to stack page i, whose picture is p(i+1)_i1.jpg.
        const QString titles[4] = {
            QCoreApplication::translate("HellowDialog", "The segment of slices change to be colorful"),
            QCoreApplication::translate("HellowDialog", "Added the function of Edge Flickering in slice"),
            QCoreApplication::translate("HellowDialog",
                                        "Optimized the liquid level calibration process of the first generation printer"),
            QCoreApplication::translate("HellowDialog", "Show and hide the  Manipulators "),
        };
        for (int i = 0; i < 4; ++i)
            pageTitle[i]->setText(titleHtml(titles[i]));
        // The whole HTML document is the lookup key for the translation. Changing even one
        // character here makes an existing translation miss, and the English source is shown
        // instead.
        label_P5_title->setText(QCoreApplication::translate(
            "HellowDialog",
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
            "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
            "p, li { white-space: pre-wrap; }\n"
            "</style></head><body style=\" font-family:'Calibri'; font-size:13pt; font-weight:600; font-style:normal;\">\n"
            "<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; "
            "text-indent:0px;\"><span style=\" font-size:14pt; font-weight:400;\">1. Update slice parameters of Morvo C "
            "</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "1) Added the new function of Edge Flickering.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "2) The motor speed is locked to &quot;LOW&quot;.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "2. Optimize supports editing </span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "1) The prompt line is no longer hidden by translucent supports.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "2) Re-edited supports of a .kivo project no longer hide the model.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "3. Optimize print management logic </span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "1) The printer list shows every printer model on the network, not only the selected type.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "2) Choosing a printer in the list changes the 3D view to match it.</span></p>\n"
            "<p style=\" margin-top:12px; margin-bottom:12px;\"><span style=\" font-size:14pt; font-weight:400;\">"
            "4. Update the Resin List on slice view </span></p></body></html>"));
        label->setText(QCoreApplication::translate("HellowDialog", "VERSION 2.4.0 NOTES\nFEATURES AND IMPROVEMENTS"));
    }

private:
    // Must run first of the three parts so that the header is the top entry of verticalLayout.
    void setupHeader()
    {
        widget_header = new QWidget(verticalLayoutWidget);
        widget_header->setObjectName("widget_header");
        widget_header->setMinimumHeight(39);
        widget_header->setMaximumHeight(39);
        layoutWidget = new QWidget(widget_header);
        layoutWidget->setObjectName("layoutWidget");
        // Placed by hand and taller than the 39 pixel header, but the bottom margin of 8 makes up
        // for it: 47 - 8 = 39, so the title and button end exactly at the header's lower edge.
        layoutWidget->setGeometry(QRect(0, 0, 801, 47));
        horizontalLayout_8 = new QHBoxLayout(layoutWidget);
        horizontalLayout_8->setObjectName("horizontalLayout_8");
        horizontalLayout_8->setContentsMargins(12, 10, 10, 8);
        m_pLabelTitle = new QLabel(layoutWidget);
        m_pLabelTitle->setObjectName("m_pLabelTitle");
        m_pLabelTitle->setFont(calibri(18, 75));
        m_pLabelTitle->setLayoutDirection(Qt::LeftToRight);
        m_pLabelTitle->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        horizontalLayout_8->addWidget(m_pLabelTitle);
        // The expanding spacer takes the spare width and so keeps the title at the left and the
        // close button at the right.
        horizontalLayout_8->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        m_pBtnAboutusClose = new QPushButton(layoutWidget);
        m_pBtnAboutusClose->setObjectName("m_pBtnAboutusClose");
        m_pBtnAboutusClose->setFixedSize(15, 15);
        m_pBtnAboutusClose->setIconSize(QSize(22, 22));
        horizontalLayout_8->addWidget(m_pBtnAboutusClose);
        verticalLayout->addWidget(widget_header);
    }

    // Fills the stack in index order: four pages of the same build in the loop, then the notes as
    // index 4. The constructor, init and the navigation slots rely on these positions.
    void setupPages()
    {
        stackedWidget = new QStackedWidget(verticalLayoutWidget);
        stackedWidget->setObjectName("stackedWidget");
        static const char* const layoutSuffix[4] = {"_3", "_5", "_6", "_4"};
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            // Created without a parent; addWidget at the end of the loop body hands the page to
            // the stack, which then owns it.
            auto* page = new QWidget;
            page->setObjectName("page" + n);
            pageTitle[i] = new QLabel(page);
            pageTitle[i]->setObjectName("label_P" + n + "_title");
            pageTitle[i]->setGeometry(QRect(60, 10, 691, 40));
            pageTitle[i]->setMinimumSize(108, 28);
            pageTitle[i]->setFont(calibri(13, 75));
            pageTitle[i]->setScaledContents(true);
            pageTitle[i]->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
            pageTitle[i]->setWordWrap(true);
            pageContent[i] = new QLabel(page);
            pageContent[i]->setObjectName("label_P" + n + "_content");
            pageContent[i]->setGeometry(QRect(265, i == 3 ? -10 : 0, 259, 0));
            pageContent[i]->setMinimumWidth(259);
            pageContent[i]->setFont(calibri(11));
            pageContent[i]->setTextFormat(Qt::RichText);
            pageContent[i]->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
            pageContent[i]->setWordWrap(true);
            auto* pictureBox = new QWidget(page);
            pictureBox->setObjectName(QStringLiteral("horizontalLayoutWidget") + layoutSuffix[i]);
            // Same size as the picture label below, and with zero margins the picture fills it.
            // Its centre is at 155 + 490 / 2 = 400, the middle of the 801 pixel wide container.
            pictureBox->setGeometry(QRect(155, 60, 490, 355));
            auto* pictureLayout = new QHBoxLayout(pictureBox);
            pictureLayout->setObjectName(QStringLiteral("horizontalLayout") + layoutSuffix[i]);
            pictureLayout->setSpacing(0);
            pictureLayout->setContentsMargins(0, 0, 0, 0);
            pagePicture[i] = new QLabel(pictureBox);
            pagePicture[i]->setObjectName("label_P" + n + "_I1");
            pagePicture[i]->setFixedSize(490, 355);
            pagePicture[i]->setScaledContents(true);
            // Resource names count from 1, so page 0 shows p1_i1.jpg and page 3 shows p4_i1.jpg.
            pagePicture[i]->setStyleSheet(QString("image: url(:/image/hellow/p%1_i1.jpg);").arg(i + 1));
            pictureLayout->addWidget(pagePicture[i]);
            stackedWidget->addWidget(page);
        }
        // The notes page is built apart because it has no picture and needs dark text of its own.
        auto* notes = new QWidget;
        notes->setObjectName("page5");
        label_P5_title = new QLabel(notes);
        label_P5_title->setObjectName("label_P5_title");
        label_P5_title->setGeometry(QRect(60, 80, 691, 411));
        label_P5_title->setStyleSheet("color: rgb(0, 0, 0);");
        label_P5_title->setScaledContents(true);
        label_P5_title->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
        label_P5_title->setWordWrap(true);
        label = new QLabel(notes);
        label->setObjectName("label");
        label->setGeometry(QRect(60, 10, 371, 51));
        label->setFont(calibri(16));
        // A font in a style sheet takes precedence over setFont, so a change of the heading's font
        // has to be made here.
        label->setStyleSheet("color: rgb(0, 0, 0);\nfont: 75 16pt \"Calibri\";");
        stackedWidget->addWidget(notes);
        verticalLayout->addWidget(stackedWidget);
    }

    // Lays out the previous arrow, the five selectors and the next arrow; the two expanding
    // spacers keep the selectors centred between the arrows.
    void setupFooter()
    {
        widget_footer = new QWidget(verticalLayoutWidget);
        widget_footer->setObjectName("widget_footer");
        widget_footer->setMinimumHeight(55);
        widget_footer->setMaximumHeight(55);
        horizontalLayoutWidget = new QWidget(widget_footer);
        horizontalLayoutWidget->setObjectName("horizontalLayoutWidget");
        // The bottom margin of 29 leaves 53 - 29 = 24 pixels of height for the buttons, in the
        // upper part of the footer.
        horizontalLayoutWidget->setGeometry(QRect(-1, 3, 801, 53));
        horizontalLayout = new QHBoxLayout(horizontalLayoutWidget);
        horizontalLayout->setObjectName("horizontalLayout");
        horizontalLayout->setContentsMargins(39, 0, 39, 29);
        pushButton_pre = arrow("pushButton_pre");
        horizontalLayout->addWidget(pushButton_pre);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        for (int i = 0; i < 5; ++i) {
            auto* selector = new QPushButton(horizontalLayoutWidget);
            // The number in the name is what ties selector i to its slot
            // on_pushButton_selected<i>_clicked.
            selector->setObjectName(QString("pushButton_selected%1").arg(i));
            selector->setMaximumSize(9, 9);
            selector->setCheckable(true);
            selector->setChecked(i == 0);
            selector->setFlat(false);
            if (i < 2)
                selector->setCursor(Qt::PointingHandCursor);
            pushButton_selected[i] = selector;
            horizontalLayout->addWidget(selector);
        }
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        pushButton_next = arrow("pushButton_next");
        horizontalLayout->addWidget(pushButton_next);
        verticalLayout->addWidget(widget_footer);
    }

    // Parents the button to horizontalLayoutWidget, so that widget must exist before the first
    // call. The name given has to match the slot's name.
    QPushButton* arrow(const char* name)
    {
        auto* button = new QPushButton(horizontalLayoutWidget);
        button->setObjectName(name);
        button->setMaximumSize(14, 18);
        return button;
    }
};

HellowDialog::HellowDialog(QWidget* parent)
    : KivoInfoDialog(parent, kFrameDepth)
    , ui(new Ui_HellowDialog)
{
    // Called in the constructor body, where the object already has this class's meta-object; the
    // wiring by name needs that to find the slots declared here.
    ui->setupUi(this);
    // Replaces the whole set of flags, including the dialog type QDialog starts with. Flags and
    // modality are set before the dialog is shown, because a change of modality has no effect on a
    // visible window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    init();
}

HellowDialog::~HellowDialog()
{
    // Frees only the struct of pointers. The widgets are children of the dialog and go with it in
    // the base destructor.
    delete ui;
}

void HellowDialog::init()
{
    // Only the page is reset; the checked state of the selectors stays as the last selectPage left
    // it.
    ui->stackedWidget->setCurrentIndex(4);
    for (QPushButton* selector : ui->pushButton_selected)
        selector->hide();
    ui->pushButton_pre->hide();
    ui->pushButton_next->hide();
}

// The callers pass pages 0 to 3 only, so the notes page is reached again through init, not through
// navigation.
void HellowDialog::selectPage(int index, int selector)
{
    ui->stackedWidget->setCurrentIndex(index);
    // Sets all five buttons, as they are checkable but not exclusive. It also undoes the toggle of
    // the click itself: clicking the selector that is already checked unchecks it first, and this
    // checks it again.
    for (int i = 0; i < 5; ++i)
        ui->pushButton_selected[i]->setChecked(i == selector);
}

void HellowDialog::on_pushButton_selected0_clicked()
{
    selectPage(0, 0);
}

// Selectors 2 to 4 lead to the page before their own number: the form has fewer feature pages
// than selectors.
void HellowDialog::on_pushButton_selected1_clicked()
{
    selectPage(1, 1);
}

void HellowDialog::on_pushButton_selected2_clicked()
{
    selectPage(1, 2);
}

void HellowDialog::on_pushButton_selected3_clicked()
{
    selectPage(2, 3);
}

void HellowDialog::on_pushButton_selected4_clicked()
{
    selectPage(3, 4);
}

void HellowDialog::on_pushButton_pre_clicked()
{
    // Maps a page to the selector to check. Page 1 has two selectors, and the arrow picks 2.
    static const int selectorOf[4] = {0, 2, 3, 4};
    const int index = ui->stackedWidget->currentIndex();
    // Keeps index - 1 within the table. From the notes, 4, it goes to page 3 with selector 4; from
    // page 1 to page 0 with selector 0; on page 0 nothing changes.
    if (index >= 1 && index <= 4)
        selectPage(index - 1, selectorOf[index - 1]);
}

void HellowDialog::on_pushButton_next_clicked()
{
    const int index = ui->stackedWidget->currentIndex();
    // The last page, index 4 of 5, wraps to the first. Pages 0 to 2 step forward, and index + 2
    // gives the same selector as the table of the previous arrow: page 0 leads to page 1 with
    // selector 2, page 2 to page 3 with selector 4. Page 3 meets neither condition and stays.
    if (index == ui->stackedWidget->count() - 1 || index < 0)
        selectPage(0, 0);
    else if (index <= 2)
        selectPage(index + 1, index + 2);
}
