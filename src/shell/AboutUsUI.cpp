/*
 * Builds and runs a frameless, application-modal about box. Ui_AboutKivoDialog creates the widgets
 * and sets their texts, then AboutUsUI adjusts the window and writes the version. The OK button
 * reaches its slot by name alone, so the button's object name and the slot's name have to change
 * together.
 */
#include "AboutUsUI.h"

#include "KivoInfoDialogForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using KivoInfoDialogForm::calibri;

namespace {

// One on each side of a row shares the spare width equally and so centres what is between them.
// The layout that receives the item owns it.
QSpacerItem* hSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QLabel* centredLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Header, logo, name and version, rights notice, contact line, OK footer.
class Ui_AboutKivoDialog
{
public:
    // These pointers are filled by setupUi() and own nothing: the widgets belong to the dialog's
    // object tree and are deleted with it.
    QVBoxLayout* verticalLayout;
    KivoInfoDialogForm::Header header;
    QWidget* widget_2;
    QLabel* m_pAboutusLogo;
    QWidget* m_pWidgetCompanyInfo;
    QLabel* label;
    QLabel* m_pLabelSoftVersion;
    QLabel* m_pAboutusRight;
    QLabel* m_pAboutusContactus;
    QPushButton* About_OK;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("AboutKivoDialog");
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->resize(417, 288);
        QPalette palette;
        const QBrush white(QColor(255, 255, 255), Qt::SolidPattern);
        // Set for all three groups, so the background stays white when the window loses focus or
        // is disabled.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setBrush(group, QPalette::Base, white);
            palette.setBrush(group, QPalette::Window, white);
        }
        dialog->setPalette(palette);
        dialog->setAutoFillBackground(true);

        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName("verticalLayout");
        verticalLayout->setSpacing(2);
        // The 2 pixel margin keeps the content clear of the 2 pixel border that initWidget() adds
        // through the style sheet.
        verticalLayout->setContentsMargins(2, 2, 2, 2);
        // The returned header is kept because retranslateUi() writes its title, so it must be
        // filled before that call.
        header = KivoInfoDialogForm::addHeader(dialog, verticalLayout, QMargins(8, 6, 6, 3));

        widget_2 = new QWidget(dialog);
        widget_2->setObjectName("widget_2");
        auto* logoRow = new QHBoxLayout(widget_2);
        logoRow->setObjectName("horizontalLayout_5");
        logoRow->addItem(hSpacer());
        m_pAboutusLogo = new QLabel(widget_2);
        m_pAboutusLogo->setObjectName("m_pAboutusLogo");
        m_pAboutusLogo->setMinimumSize(250, 75);
        m_pAboutusLogo->setMaximumSize(360, 103);
        logoRow->addWidget(m_pAboutusLogo);
        logoRow->addItem(hSpacer());
        verticalLayout->addWidget(widget_2);

        const QFont small = calibri(10, 75);
        m_pWidgetCompanyInfo = new QWidget(dialog);
        m_pWidgetCompanyInfo->setObjectName("m_pWidgetCompanyInfo");
        auto* info = new QVBoxLayout(m_pWidgetCompanyInfo);
        info->setObjectName("verticalLayout_3");
        auto* nameRow = new QHBoxLayout;
        nameRow->setObjectName("horizontalLayout_3");
        nameRow->addItem(hSpacer());
        label = new QLabel(m_pWidgetCompanyInfo);
        label->setObjectName("label");
        label->setFont(small);
        nameRow->addWidget(label);
        m_pLabelSoftVersion = new QLabel(m_pWidgetCompanyInfo);
        m_pLabelSoftVersion->setObjectName("m_pLabelSoftVersion");
        m_pLabelSoftVersion->setFont(small);
        nameRow->addWidget(m_pLabelSoftVersion);
        nameRow->addItem(hSpacer());
        info->addLayout(nameRow);
        auto* empty = new QHBoxLayout;
        empty->setObjectName("horizontalLayout_4");
        info->addLayout(empty);
        verticalLayout->addWidget(m_pWidgetCompanyInfo);

        m_pAboutusRight = centredLabel(dialog, "m_pAboutusRight");
        m_pAboutusRight->setFont(small);
        verticalLayout->addWidget(m_pAboutusRight);
        m_pAboutusContactus = centredLabel(dialog, "m_pAboutusContactus");
        verticalLayout->addWidget(m_pAboutusContactus);

        About_OK = KivoInfoDialogForm::addOkFooter(dialog, verticalLayout, "m_pwidgetAboutUIUnder", "About_OK");

        // Both calls need the finished widget tree: the first writes to the labels and the button,
        // the second searches the dialog's children by object name. The button "About_OK" and its
        // clicked signal match on_About_OK_clicked(); a widget added after this would not be
        // connected.
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("AboutKivoDialog", "About"));
        header.title->setText(QCoreApplication::translate("AboutKivoDialog", "About Kivo"));
        label->setText(QCoreApplication::translate("AboutKivoDialog", "Kivo"));
        // initWidget() overwrites this with the version, so it has to run after setupUi(), and
        // again after any later retranslateUi().
        m_pLabelSoftVersion->setText(QCoreApplication::translate("AboutKivoDialog", "TextLabel"));
        m_pAboutusRight->setText(QCoreApplication::translate(
            "AboutKivoDialog", "Copyright \302\251 KIVO. All rights reserved.\nKivo is a trademark of KIVO."));
        About_OK->setText(QCoreApplication::translate("AboutKivoDialog", "OK"));
    }
};

// The order matters: setupUi() creates the label that initWidget() writes to.
AboutUsUI::AboutUsUI(QWidget* parent)
    : KivoInfoDialog(parent, kMeasuredDepth)
    , ui(new Ui_AboutKivoDialog)
{
    ui->setupUi(this);
    initWidget();
}

AboutUsUI::~AboutUsUI()
{
    // Frees only the struct of pointers; the widgets go with the dialog in the base destructors.
    delete ui;
}

// The version is cut by position, not by searching for the prefix: "VERSION:1.2.3" loses its first
// 8 characters and gives "1.2.3", and a text of 8 characters or fewer gives an empty label.
void AboutUsUI::initWidget()
{
    // Replaces the whole set of window flags. It runs in the constructor, before the dialog is
    // shown, because changing the flags of a visible window hides it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet("QDialog{border: 2px solid #FF0000;}");
    // The version text carries the prefix "VERSION:"; only the number is shown.
    ui->m_pLabelSoftVersion->setText(tr("%1").arg(QCoreApplication::applicationVersion().mid(8)));
}

// Called through connectSlotsByName(), so no explicit connect() names it.
void AboutUsUI::on_About_OK_clicked()
{
    close();
}
