/*
 * Builds the panel's widgets in code and fills two dependent combo boxes from the model. Resin
 * entries carry their id as item data, and on_ResinType_Changed() looks up the thickness list by
 * the id of the current entry. The model's signals add, remove or rename single entries of the
 * resin box, the last two found by id. A click on the enabled button disables it first and then
 * signals the owner, which enables it again through setOnePrintDone().
 */
#include "KivoOneClickPrintWidget.h"

#include "KivoSliceConfigureModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The form's texts keep the form's translation context, "KivoOnePrintWid".
const char* const kQuickPrint = QT_TRANSLATE_NOOP("KivoOnePrintWid", "Quick Print");

// The button is checkable, so after a first click it is both checked and disabled. Of equally
// specific rules Qt applies the last, so the disabled rule has to stay at the end for the button
// to turn gray.
const char* const kButtonStyle =
    "QPushButton{background-color:rgb(0,161,223);color:white;font:bold 13px \"Calibri\";border-radius:4px;"
    "border:1px groove gray;border-style:outset;}"
    "QPushButton:hover{background-color:rgb(0,179,248);}"
    "QPushButton:checked,QPushButton:pressed{background-color:rgb(55,200,255);border-style:inset;}"
    "QPushButton:disabled{background-color:gray;}";
} // namespace

KivoOneClickPrintWidget::KivoOneClickPrintWidget(QWidget* parent, KivoSliceConfigureModel* model)
    : KivoFrameWidget(parent)
    , m_model(model)
{
    // The model and m_defaultThickness must be set by now, as filling the boxes uses both. The
    // signals are connected afterwards and carry only later changes.
    initWidget();
    connect(m_model, &KivoSliceConfigureModel::resinSettingAdded, this, &KivoOneClickPrintWidget::onResinSettingAdded);
    connect(m_model, &KivoSliceConfigureModel::resinSettingRemoved, this,
            &KivoOneClickPrintWidget::onResinSettingRemoved);
    connect(m_model, &KivoSliceConfigureModel::resinSettingModified, this,
            &KivoOneClickPrintWidget::onResinSettingModified);
}

void KivoOneClickPrintWidget::initWidget()
{
    setObjectName(QStringLiteral("KivoOnePrintWid"));
    setWindowTitle(QCoreApplication::translate("KivoOnePrintWid", "Form"));
    resize(224, 141);

    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(6);
    vertical->setContentsMargins(16, 8, 16, 8);

    auto* titleRow = new QHBoxLayout();
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->setSpacing(0);
    titleRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_title = new QLabel(QCoreApplication::translate("KivoOnePrintWid", "One Click Print"), this);
    m_title->setObjectName(QStringLiteral("title_label"));
    m_title->setFixedHeight(30);
    m_title->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    titleRow->addWidget(m_title);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(titleRow);

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    auto* resinLabel = new QLabel(QCoreApplication::translate("KivoOnePrintWid", "Resin Type:"), this);
    resinLabel->setObjectName(QStringLiteral("label_Resintype"));
    resinLabel->setMinimumHeight(25);
    m_resinBox = new QComboBox(this);
    m_resinBox->setObjectName(QStringLiteral("comboBox_ResinType"));
    m_resinBox->setMinimumHeight(25);
    m_resinBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* thicknessLabel = new QLabel(QCoreApplication::translate("KivoOnePrintWid", "Thickness:"), this);
    thicknessLabel->setObjectName(QStringLiteral("label_Thickness"));
    thicknessLabel->setMinimumHeight(25);
    m_thicknessBox = new QComboBox(this);
    m_thicknessBox->setObjectName(QStringLiteral("comboBox_Thickness"));
    m_thicknessBox->setMinimumHeight(25);
    m_thicknessBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(resinLabel, 0, 0);
    grid->addWidget(m_resinBox, 0, 1);
    grid->addWidget(thicknessLabel, 1, 0);
    grid->addWidget(m_thicknessBox, 1, 1);
    vertical->addLayout(grid);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_okButton = new QPushButton(QCoreApplication::translate("KivoOnePrintWid", kQuickPrint), this);
    m_okButton->setObjectName(QStringLiteral("pushButton_OK"));
    m_okButton->setCheckable(true);
    m_okButton->setFixedHeight(23);
    m_okButton->setMinimumWidth(50);
    m_okButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_okButton->setStyleSheet(QString::fromLatin1(kButtonStyle));
    buttonRow->addWidget(m_okButton);
    vertical->addLayout(buttonRow);

    resize(224, 142);
    connect(m_okButton, &QPushButton::clicked, this, &KivoOneClickPrintWidget::on_m_BtnOK_clicked);
    // textActivated comes from a user's choice, not from clear(), addItem() or setCurrentIndex(),
    // so code that refills the box has to call the slot itself.
    connect(m_resinBox, &QComboBox::textActivated, this, &KivoOneClickPrintWidget::on_ResinType_Changed);
    resetResinType();
    hide();
}

void KivoOneClickPrintWidget::setOnePrintDone(bool done)
{
    m_okButton->setEnabled(done);
    m_okButton->setText(QCoreApplication::translate("KivoOnePrintWid", kQuickPrint));
}

QString KivoOneClickPrintWidget::getUserSetResintype() const
{
    return m_resinBox->currentText();
}

QString KivoOneClickPrintWidget::getUserSetThickness() const
{
    return m_thicknessBox->currentText();
}

void KivoOneClickPrintWidget::resetResinType()
{
    m_resinBox->clear();
    for (const auto& pair : m_model->getResinNamePairList())
        m_resinBox->addItem(pair.first, pair.second);
    // The first entry added to an empty box becomes current by itself. With no resins the index is
    // -1 and the thickness box ends up empty.
    on_ResinType_Changed(m_resinBox->currentText());
}

void KivoOneClickPrintWidget::on_ResinType_Changed(QString)
{
    m_thicknessBox->clear();
    if (m_resinBox->currentIndex() < 0)
        return;
    // The id decides, not the text passed in, so two resins of the same name keep their own
    // thickness lists.
    const QStringList thicknesses = m_model->getThicknessList(m_resinBox->currentData().toInt());
    m_thicknessBox->addItems(thicknesses);
    // The match is on exact text: in a list of 0.05, 0.1 and 0.2 index 1 is chosen, while 0.10
    // would not match and the first entry would stay current.
    const int preferred = thicknesses.indexOf(m_defaultThickness);
    if (preferred >= 0)
        m_thicknessBox->setCurrentIndex(preferred);
}

int KivoOneClickPrintWidget::lastIndexOfResin(int resinId) const
{
    for (int i = m_resinBox->count() - 1; i >= 0; --i) {
        if (m_resinBox->itemData(i).toInt() == resinId)
            return i;
    }
    return -1;
}

void KivoOneClickPrintWidget::onResinSettingAdded(int resinId)
{
    m_resinBox->addItem(m_model->getResinSetting(resinId).name, resinId);
}

void KivoOneClickPrintWidget::onResinSettingRemoved(int resinId)
{
    const int index = lastIndexOfResin(resinId);
    if (index >= 0)
        m_resinBox->removeItem(index);
}

void KivoOneClickPrintWidget::onResinSettingModified(int resinId)
{
    const int index = lastIndexOfResin(resinId);
    if (index < 0)
        return;
    const QString name = m_model->getResinSetting(resinId).name;
    m_resinBox->setItemText(index, name);
    // setItemText() does not emit textActivated, so it is emitted here to rebuild the thickness
    // list. The slot reads the current entry, which need not be the modified resin, and selects
    // the default thickness again where the list has it.
    emit m_resinBox->textActivated(name);
}

void KivoOneClickPrintWidget::on_m_BtnOK_clicked()
{
    if (m_okButton->text() == QCoreApplication::translate("KivoOnePrintWid", kQuickPrint)) {
        m_okButton->setText(QCoreApplication::translate("KivoOnePrintWid", "Cancle"));
        setOnePrintDone(false);
        // The button is already disabled here, so a directly connected slot that ends the run at
        // once and calls setOnePrintDone(true) has the last word. Disabling after the signal would
        // leave the button gray with no run going.
        emit OkBtnClicked();
    } else {
        m_okButton->setText(QCoreApplication::translate("KivoOnePrintWid", kQuickPrint));
        setOnePrintDone(true);
        emit CancelLayout();
    }
}
