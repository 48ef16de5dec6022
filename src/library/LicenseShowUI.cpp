/*
 * Shows the marks and the sentence of one content licence and reports whether the user agreed to
 * it. The constructor builds the form once and keeps the window hidden; setLicenseContents() then
 * fills it for a licence code and shows it. The Agree button emits agreeBtnClicked() and hides the
 * window, while a hide by the program or user without it emits sig_dismissed(). Both ways end in
 * hideEvent(), which tells them apart by m_agreeing, so that flag must be set before the window is
 * hidden.
 */
#include "LicenseShowUI.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The position is the licence code, 0 to 7, so the order must match kLicenceMarks. The macro only
// marks the texts for translation; tr() looks them up when they are shown.
const char* const kLicenceNames[] = {
    QT_TRANSLATE_NOOP("LicenseShowUI", "Unknown"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution - Share Alike"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution - No Derivatives"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution - Non-commercial"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution - Non-commercial - share Alike"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Attribution - Non-commercial - No Derivatives"),
    QT_TRANSLATE_NOOP("LicenseShowUI", "Creative Commons - Public Domain Dedication"),
};

// Marks per code as indices of the icon buttons: 0 CC, 1 BY, 2 NC, 3 SA, 4 Zero, 5 ND.
const QVector<int> kLicenceMarks[] = {
    {}, {0, 1}, {0, 1, 3}, {0, 1, 5}, {0, 1, 2}, {0, 1, 2, 3}, {0, 1, 2, 5}, {0, 4},
};

const char* const kAgreeStyle = "QPushButton{background-color: rgb(0, 161, 223); color: white;"
                                " font: bold 13px \"Calibri\"; border-radius: 4px;"
                                " border: 1px groove gray; border-style: outset;}"
                                "QPushButton:hover{background-color: rgb(0, 179, 248);}"
                                "QPushButton:checked, QPushButton:pressed{background-color: rgb(55, 200, 255);"
                                " border-style: inset;}"
                                "QPushButton:disabled{background-color: gray;}";

} // namespace

LicenseShowUI::LicenseShowUI(QString title, QWidget* parent)
    : KivoDialog(title, parent)
{
    buildForm();
    resize(300, 180);
    connect(pushButton_Agree, &QPushButton::clicked, this, &LicenseShowUI::on_m_BtnAgree_clicked);
    hide();
}

// Called while the window is visible, the hide() here passes through hideEvent() with m_agreeing
// false and so counts as a dismissal.
void LicenseShowUI::initWidget()
{
    resize(300, 180);
    hide();
}

void LicenseShowUI::buildForm()
{
    QWidget* content = contentWidget();
    m_form = new QWidget(content);
    m_form->setObjectName(QStringLiteral("licenseShow"));
    m_form->resize(298, 179);
    m_form->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\ncolor: rgb(0, 0, 0);"));
    auto* grid = new QGridLayout(m_form);
    grid->setSpacing(6);
    grid->setContentsMargins(10, 10, 10, 10);
    auto* icons = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(m_form);
        button->setObjectName(QStringLiteral("pushButton_icon%1").arg(i + 1));
        // The marks are pictures only: disabled and flat, they take no clicks.
        button->setEnabled(false);
        button->setFlat(true);
        button->setFixedSize(40, 40);
        // Image files count from 1 and the array from 0: button 0 loads license1.png, button 5
        // loads license6.png.
        button->setStyleSheet(QStringLiteral("border-image: url(:/img/image/licenseicons/license%1.png);").arg(i + 1));
        icons->addWidget(button);
        pushButton_icon[i] = button;
    }
    icons->addStretch();
    grid->addLayout(icons, 0, 0);
    auto* text = new QVBoxLayout;
    textBrowser = new QTextBrowser(m_form);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    textBrowser->setEnabled(false);
    textBrowser->setMaximumHeight(90);
    textBrowser->setOpenExternalLinks(true);
    textBrowser->setFont(QFont(QStringLiteral("SimSun"), 9));
    text->addWidget(textBrowser);
    grid->addLayout(text, 1, 0);
    auto* agree = new QHBoxLayout;
    agree->setContentsMargins(0, 0, 0, 0);
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    pushButton_Agree = new QPushButton(tr("AGREE && DOWNLOAD"), m_form);
    pushButton_Agree->setObjectName(QStringLiteral("pushButton_Agree"));
    pushButton_Agree->setFixedHeight(30);
    pushButton_Agree->setMaximumWidth(130);
    pushButton_Agree->setStyleSheet(QString::fromLatin1(kAgreeStyle));
    agree->addWidget(pushButton_Agree);
    grid->addLayout(agree, 2, 0);
    setContent(m_form);
}

const char* LicenseShowUI::licenseName(int code)
{
    return code >= 0 && code <= 7 ? kLicenceNames[code] : "";
}

void LicenseShowUI::setLicenseContents(int id)
{
    // The window is reused, so marks left from the previous licence go first. Code 5 then shows
    // buttons 0, 1, 2 and 3.
    for (QPushButton* icon : pushButton_icon)
        icon->hide();
    if (id == 0) {
        textBrowser->clear();
        textBrowser->setText(tr(kLicenceNames[0]));
        show();
        return;
    }
    QString name;
    if (id >= 1 && id <= 7) {
        for (int mark : kLicenceMarks[id])
            pushButton_icon[mark]->show();
        name = tr(kLicenceNames[id]);
    }
    textBrowser->setText(tr("This production is licensed under the ") + name + QLatin1Char(' ') + tr("license"));
    show();
}

void LicenseShowUI::on_m_BtnAgree_clicked()
{
    // hide() delivers the hide event before it returns, so the flag has to stay up until then. It
    // also covers a slot of agreeBtnClicked() that hides the window itself.
    m_agreeing = true;
    emit agreeBtnClicked();
    hide();
    m_agreeing = false;
}

void LicenseShowUI::showEvent(QShowEvent* event)
{
    KivoDialog::showEvent(event);
}

// A spontaneous hide comes from the window system, for example on minimising, and is no answer
// from the user, so it sends no signal.
void LicenseShowUI::hideEvent(QHideEvent* event)
{
    KivoDialog::hideEvent(event);
    // Closing without agreeing forgets every Download click, so a later agreement given for
    // another row starts only that row.
    if (!m_agreeing && !event->spontaneous())
        emit sig_dismissed();
}
