/*
 * Builds the model form as a title row over three white panels: the model's details, the guideline
 * with its consent box, and the error line with the buttons. setupUi creates and names the
 * widgets, then has retranslateUi fill in the texts, and last connects the host's slots by name;
 * that order matters, because both later steps need the finished widgets. Widgets are children of
 * the host or of a panel, so nothing is deleted here. A language change needs only retranslateUi,
 * which builds nothing.
 */
#include "Ui_KivoUploadModelWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Shared by the Submit and Upload buttons. The disabled rule replaces only the background, so the
// text stays white on grey.
const char* const kUploadFormBlueButton =
    "QPushButton{background-color:rgb(0, 161, 223);color:rgb(255, 255, 255);border:none;}"
    "QPushButton:disabled{background-color:rgb(200, 200, 200);}";

// The panel is a child of the host, which deletes it; the caller still has to add it to a layout.
QWidget* uploadFormPanel(QWidget* host, const char* name)
{
    auto* panel = new QWidget(host);
    panel->setObjectName(QString::fromLatin1(name));
    // Without a selector the sheet also reaches the panel's children, and being nearer to them
    // than the host's sheet it overrides the blue and white set there. A child with its own sheet,
    // such as error_label, overrides it in turn.
    panel->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);color: rgb(0, 0, 0);"));
    return panel;
}

} // namespace

QString Ui_KivoUploadModelWin::guidelineText()
{
    // The pieces join into one literal, so each must keep its own line feed or two rules run
    // together. The last line feed makes the text box hold nine lines, the ninth empty.
    return QStringLiteral(
        "KivoHub is a digital model sharing platform created by KIVO. \n"
        "Users need to comply with the following rules when uploading models to KivoHub:\n"
        "    The digital files of the models must be valid, printing parameters must be reliable.\n"
        "    The model must be originally created by the uploader or partially participated.\n"
        "    You can upload open source or licensed models if you provide the source of the model.\n"
        "    Pornographic or violent models are prohibited.\n"
        "    Please do not upload weapon models.\n"
        "    Free models will be available online for at least 90 days after the review is approved.\n");
}

// Call it once, on a host that has no layout yet: a widget takes only one layout, and a second
// call would build a second set of widgets and point the members away from the first.
void Ui_KivoUploadModelWin::setupUi(QWidget* host)
{
    // A name the window chose beforehand is kept.
    if (host->objectName().isEmpty())
        host->setObjectName(QStringLiteral("KivoUploadModelWin"));
    host->resize(687, 617);
    // The blue is left to the title row: the panels paint over it, and the zero margins and
    // spacing let them reach the edges.
    host->setStyleSheet(QStringLiteral("background-color: rgb(0, 163, 224);color: rgb(255, 255, 255);"));

    gridLayout = new QGridLayout(host);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(15, 0, 15, 0);
    title_label = new QLabel(host);
    title_label->setObjectName(QStringLiteral("title_label"));
    title_label->setMinimumHeight(40);
    QFont titleFont;
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title_label->setFont(titleFont);
    horizontalLayout->addWidget(title_label);
    // The stretch takes the spare width and holds the close button at the right, inside the 15
    // pixel margin.
    horizontalLayout->addStretch();
    close_btn = new QPushButton(host);
    close_btn->setObjectName(QStringLiteral("close_btn"));
    close_btn->setFixedSize(15, 15);
    close_btn->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/image/msb_close.png);}"
                                            "QPushButton:hover{border-image:url(:/image/msb_close_hover.png);}"));
    horizontalLayout->addWidget(close_btn);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widget_ModelInfo = uploadFormPanel(host, "widget_ModelInfo");
    gridLayout_2 = new QGridLayout(widget_ModelInfo);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setVerticalSpacing(6);
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(13);
    horizontalLayout_5->setContentsMargins(0, 0, 0, 8);
    // The strip starts with an empty layout. It stands before the add button, so widgets put into
    // horizontalLayout_6 move that button to the right.
    m_pWidgetEditPicture = new QWidget(widget_ModelInfo);
    m_pWidgetEditPicture->setObjectName(QStringLiteral("m_pWidgetEditPicture"));
    horizontalLayout_6 = new QHBoxLayout(m_pWidgetEditPicture);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    horizontalLayout_6->setSpacing(13);
    horizontalLayout_6->setContentsMargins(0, 1, 0, 1);
    horizontalLayout_5->addWidget(m_pWidgetEditPicture);
    m_pBtnEditPicUIAddPic = new QPushButton(widget_ModelInfo);
    m_pBtnEditPicUIAddPic->setObjectName(QStringLiteral("m_pBtnEditPicUIAddPic"));
    m_pBtnEditPicUIAddPic->setFixedSize(47, 47);
    m_pBtnEditPicUIAddPic->setFlat(true);
    m_pBtnEditPicUIAddPic->setStyleSheet(
        QStringLiteral("QPushButton{background-color:rgb(225,225,225);image:url(:/img/image/add_pic.png);}"
                       "QPushButton:hover{image:url(:/img/image/add_pic_hover.png);}"));
    horizontalLayout_5->addWidget(m_pBtnEditPicUIAddPic);
    // Takes the width left over, which keeps the strip and the add button at the left.
    horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout_2->addLayout(horizontalLayout_5, 0, 0, 1, 2);

    modelname_label = new QLabel(widget_ModelInfo);
    modelname_label->setObjectName(QStringLiteral("modelname_label"));
    gridLayout_2->addWidget(modelname_label, 1, 0);
    modelname_lineedit = new QLineEdit(widget_ModelInfo);
    modelname_lineedit->setObjectName(QStringLiteral("modelname_lineedit"));
    gridLayout_2->addWidget(modelname_lineedit, 1, 1);
    category_label = new QLabel(widget_ModelInfo);
    category_label->setObjectName(QStringLiteral("category_label"));
    gridLayout_2->addWidget(category_label, 2, 0);
    // Left empty here and not touched by retranslateUi, so the window that fills it must also
    // renew its texts after a language change.
    category_combobox = new QComboBox(widget_ModelInfo);
    category_combobox->setObjectName(QStringLiteral("category_combobox"));
    gridLayout_2->addWidget(category_combobox, 2, 1);
    llicense_label = new QLabel(widget_ModelInfo);
    llicense_label->setObjectName(QStringLiteral("llicense_label"));
    gridLayout_2->addWidget(llicense_label, 3, 0);
    license_combobox = new QComboBox(widget_ModelInfo);
    license_combobox->setObjectName(QStringLiteral("license_combobox"));
    license_combobox->setEditable(false);
    gridLayout_2->addWidget(license_combobox, 3, 1);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    licensefee_label = new QLabel(widget_ModelInfo);
    licensefee_label->setObjectName(QStringLiteral("licensefee_label"));
    horizontalLayout_3->addWidget(licensefee_label);
    // Ticking the box has no effect on dollar_lineedit by itself; nothing here links the two.
    free_btn = new QCheckBox(widget_ModelInfo);
    free_btn->setObjectName(QStringLiteral("free_btn"));
    horizontalLayout_3->addWidget(free_btn);
    dollars_label = new QLabel(widget_ModelInfo);
    dollars_label->setObjectName(QStringLiteral("dollars_label"));
    dollars_label->setMaximumWidth(20);
    dollars_label->setAlignment(Qt::AlignCenter);
    horizontalLayout_3->addWidget(dollars_label);
    dollar_lineedit = new QLineEdit(widget_ModelInfo);
    dollar_lineedit->setObjectName(QStringLiteral("dollar_lineedit"));
    // The stretch factor of 1 gives the spare width to the amount, while the label, the box and
    // the currency sign keep their own size.
    horizontalLayout_3->addWidget(dollar_lineedit, 1);
    // Spans both columns, so the fee row divides its width by itself and does not widen the label
    // column of the other rows.
    gridLayout_2->addLayout(horizontalLayout_3, 4, 0, 1, 2);

    description_label = new QLabel(widget_ModelInfo);
    description_label->setObjectName(QStringLiteral("description_label"));
    gridLayout_2->addWidget(description_label, 5, 0);
    description_lineedit = new QTextEdit(widget_ModelInfo);
    description_lineedit->setObjectName(QStringLiteral("description_lineedit"));
    // A text edit takes whatever height it is offered; the cap leaves the extra height of a taller
    // window to the guideline box, which has only a minimum.
    description_lineedit->setMaximumHeight(100);
    gridLayout_2->addWidget(description_lineedit, 5, 1);
    verticalLayout->addWidget(widget_ModelInfo);

    widget_Guidline = uploadFormPanel(host, "widget_Guidline");
    gridLayout_3 = new QGridLayout(widget_Guidline);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setHorizontalSpacing(6);
    gridLayout_3->setVerticalSpacing(4);
    gridLayout_3->setContentsMargins(9, 9, 9, 9);
    label = new QLabel(widget_Guidline);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_3->addWidget(label, 0, 0);
    plainTextEdit = new QPlainTextEdit(widget_Guidline);
    plainTextEdit->setObjectName(QStringLiteral("plainTextEdit"));
    // Disabled, the guideline takes no focus or typing; retranslateUi can still set its text.
    plainTextEdit->setEnabled(false);
    plainTextEdit->setMinimumHeight(120);
    QFont guideFont;
    guideFont.setPointSize(10);
    plainTextEdit->setFont(guideFont);
    gridLayout_3->addWidget(plainTextEdit, 1, 0);
    agree_checkbox = new QCheckBox(widget_Guidline);
    agree_checkbox->setObjectName(QStringLiteral("agree_checkbox"));
    // With an alignment the box keeps its own width and is centred instead of filling the cell.
    gridLayout_3->addWidget(agree_checkbox, 2, 0, Qt::AlignHCenter);
    verticalLayout->addWidget(widget_Guidline);

    widget_Oprate = uploadFormPanel(host, "widget_Oprate");
    widget_Oprate->setMinimumHeight(70);
    gridLayout_4 = new QGridLayout(widget_Oprate);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setHorizontalSpacing(6);
    gridLayout_4->setVerticalSpacing(3);
    gridLayout_4->setContentsMargins(9, 9, 9, 9);
    error_label = new QLabel(widget_Oprate);
    error_label->setObjectName(QStringLiteral("error_label"));
    // Sets the text colour only; the white background still comes from the panel's sheet.
    error_label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    gridLayout_4->addWidget(error_label, 0, 0, Qt::AlignHCenter);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    cancel_btn = new QPushButton(widget_Oprate);
    cancel_btn->setObjectName(QStringLiteral("cancel_btn"));
    cancel_btn->setMinimumSize(60, 30);
    cancel_btn->setStyleSheet(
        QStringLiteral("QPushButton{background-color:rgb(255, 255, 255);color:rgb(51, 51, 51);}"));
    m_pBtnEditPicUISubmit = new QPushButton(widget_Oprate);
    m_pBtnEditPicUISubmit->setObjectName(QStringLiteral("m_pBtnEditPicUISubmit"));
    m_pBtnEditPicUISubmit->setMinimumSize(60, 30);
    m_pBtnEditPicUISubmit->setStyleSheet(QString::fromLatin1(kUploadFormBlueButton));
    upload_btn = new QPushButton(widget_Oprate);
    upload_btn->setObjectName(QStringLiteral("upload_btn"));
    upload_btn->setMinimumSize(60, 30);
    upload_btn->setStyleSheet(QString::fromLatin1(kUploadFormBlueButton));
    // Equal stretches at both ends centre the buttons. A hidden button takes no room in the
    // layout, so those left stay centred when a window hides one.
    horizontalLayout_2->addStretch();
    horizontalLayout_2->addWidget(cancel_btn);
    horizontalLayout_2->addWidget(m_pBtnEditPicUISubmit);
    horizontalLayout_2->addWidget(upload_btn);
    horizontalLayout_2->addStretch();
    gridLayout_4->addLayout(horizontalLayout_2, 1, 0);
    verticalLayout->addWidget(widget_Oprate);
    gridLayout->addLayout(verticalLayout, 1, 0);

    // Runs after the last widget is made, because it uses the member pointers unchecked. It also
    // runs before the slots are connected, so filling the licence box does not yet reach a host
    // slot connected by name; on later calls it can.
    retranslateUi(host);
    // Matches host slots named on_, object name, _ and signal to the host's children, so
    // on_upload_btn_clicked would answer upload_btn. Only children that exist and are named by now
    // are found, and renaming one silently breaks such a link at compile time.
    QMetaObject::connectSlotsByName(host);
}

void Ui_KivoUploadModelWin::retranslateUi(QWidget*)
{
    // The title is emptied, not translated: a window has to set its own title after setupUi and
    // again after each later call.
    title_label->clear();
    modelname_label->setText(tr("Model Name:"));
    category_label->setText(tr("Category:"));
    llicense_label->setText(tr("License:"));
    license_combobox->clear();
    // The entries carry no data of their own, so a choice is known only by its index, 0 to 6, or
    // by its translated text. Inserting or moving an entry changes what the indexes after it mean.
    license_combobox->addItems({
        tr("Creative Commons - Attribution"),
        tr("Creative Commons - Attribution - Share Alike"),
        tr("Creative Commons - Attribution - No Derivatives"),
        tr("Creative Commons - Attribution - Non-commercial"),
        tr("Creative Commons - Attribution - Non-commercial - share Alike"),
        tr("Creative Commons - Attribution - Non-commercial - No Derivatives"),
        tr("Creative Commons - Public Domain Dedication"),
    });
    licensefee_label->setText(tr("License Fee:  "));
    free_btn->setText(tr("Free"));
    dollars_label->setText(tr("$"));
    description_label->setText(tr("Summary:"));
    label->setText(tr("Submit Guideline"));
    plainTextEdit->setPlainText(guidelineText());
    agree_checkbox->setText(tr("Make sure to read the guideline of the community before uploading"));
    cancel_btn->setText(tr("Cancel"));
    m_pBtnEditPicUISubmit->setText(tr("Submit"));
    upload_btn->setText(tr("Upload"));
}
