/*
 * Collects a resin and a folder for a conversion and emits them together when OK is clicked. The
 * combo box keeps each resin's id as item data, so the model's signals find an entry by id even
 * after a rename. The folder is loaded from the settings, replaced there and in the line edit when
 * a new one is chosen, and read back from the line edit on OK. The box neither converts nor hides
 * itself on OK; both are left to the receiver of the signal.
 */
#include "convertFileParamWidget.h"

#include "KivoCrossOS.h"
#include "KivoPrompts.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const QString kSlcOutputKey = QStringLiteral("DefaultFolders/convertSLCToSlicesOutputFolder");

} // namespace

convertFileParamWidget::convertFileParamWidget(QWidget* parent)
    : QWidget(parent)
    , m_model(KivoSliceSettingManager::getInstance()->getSliceConfigModel())
{
    setObjectName(QStringLiteral("convertFileParamWidget"));
    resize(350, 156);
    setWindowTitle(tr("Convert Setting"));
    setStyleSheet(QStringLiteral("QWidget#convertFileParamWidget{background-color: white;}"
                                 "QWidget#slcTitleBand{background-color: rgb(0, 163, 224);}"
                                 "QLabel#m_pLabelTitle{color: white;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("slcTitleBand"));
    // A plain QWidget needs this attribute to paint the band colour from the style sheet.
    band->setAttribute(Qt::WA_StyledBackground);
    auto* bandRow = new QHBoxLayout(band);
    m_pLabelTitle = new QLabel(tr("Convert Settings"), band);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(40);
    bandRow->addWidget(m_pLabelTitle);
    bandRow->addStretch();
    m_pBtnAboutusClose = new QPushButton(band);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setFixedSize(16, 16);
    bandRow->addWidget(m_pBtnAboutusClose);
    column->addWidget(band);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(10, 6, 10, 10);
    label_resinType = new QLabel(tr("Resin Type"), this);
    label_resinType->setObjectName(QStringLiteral("label_resinType"));
    comboBox_resinType = new QComboBox(this);
    comboBox_resinType->setObjectName(QStringLiteral("comboBox_resinType"));
    comboBox_resinType->setFixedHeight(25);
    label_saveDir = new QLabel(tr("Output Folder"), this);
    label_saveDir->setObjectName(QStringLiteral("label_saveDir"));
    lineEdit_saveDir = new QLineEdit(this);
    lineEdit_saveDir->setObjectName(QStringLiteral("lineEdit_saveDir"));
    // Typing is disabled; the user changes the folder through the button, which also stores it.
    lineEdit_saveDir->setEnabled(false);
    lineEdit_saveDir->setFixedHeight(25);
    pushButton_saveDir = new QPushButton(QStringLiteral("..."), this);
    pushButton_saveDir->setObjectName(QStringLiteral("pushButton_saveDir"));
    pushButton_saveDir->setFixedSize(30, 20);
    pushButton_saveDir->setToolTip(tr("Change Output Folder"));
    pushButton_OK = new QPushButton(tr("OK"), this);
    pushButton_OK->setObjectName(QStringLiteral("pushButton_OK"));
    pushButton_OK->setFixedSize(70, 25);
    grid->addWidget(label_resinType, 0, 0);
    grid->addWidget(comboBox_resinType, 0, 1, 1, 2);
    grid->addWidget(label_saveDir, 1, 0);
    grid->addWidget(lineEdit_saveDir, 1, 1);
    grid->addWidget(pushButton_saveDir, 1, 2);
    grid->addWidget(pushButton_OK, 2, 1, 1, 2, Qt::AlignRight);
    column->addLayout(grid);

    // Without a model the list stays empty, and further down no resin signal is connected, so the
    // resin slots may use m_model unchecked when a signal calls them.
    if (m_model) {
        for (const QPair<QString, int>& resin : m_model->getResinNamePairList())
            comboBox_resinType->addItem(resin.first, resin.second);
    }
    const QString documents = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("DOCUMENTS_DIR"));
    // The documents folder is only the fallback for a key that has not been stored yet.
    lineEdit_saveDir->setText(QSettings().value(kSlcOutputKey, documents).toString());
    // Qt::Tool makes the box a window of its own although it has a parent. setWindowFlags() also
    // hides a widget, so the box has to be shown explicitly afterwards.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);

    connect(pushButton_OK, &QPushButton::clicked, this, &convertFileParamWidget::m_pConvertOkBtn_clicked);
    connect(pushButton_saveDir, &QPushButton::clicked, this, &convertFileParamWidget::m_pSaveDirBtn_clicked);
    // close() only hides the box, as WA_DeleteOnClose is not set here, so it can be shown again.
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &QWidget::close);
    if (m_model) {
        connect(m_model, &KivoSliceConfigureModel::resinSettingAdded, this,
                &convertFileParamWidget::onResinSettingAdded);
        connect(m_model, &KivoSliceConfigureModel::resinSettingRemoved, this,
                &convertFileParamWidget::onResinSettingRemoved);
        connect(m_model, &KivoSliceConfigureModel::resinSettingModified, this,
                &convertFileParamWidget::onResinSettingModified);
    }
}

// Searches from the end, so of two entries with the same id the later one is found; with ids 4, 7,
// 4 a search for 4 gives index 2. The result is -1 when no entry has the id.
int convertFileParamWidget::lastIndexOf(int resinId) const
{
    for (int i = comboBox_resinType->count() - 1; i >= 0; --i) {
        if (comboBox_resinType->itemData(i).toInt() == resinId)
            return i;
    }
    return -1;
}

void convertFileParamWidget::onResinSettingAdded(int resinId)
{
    comboBox_resinType->addItem(m_model->getResinSetting(resinId).name, resinId);
}

void convertFileParamWidget::onResinSettingRemoved(int resinId)
{
    const int index = lastIndexOf(resinId);
    if (index >= 0)
        comboBox_resinType->removeItem(index);
}

// Only the shown text is renewed; position, id and current selection stay, and an id the list
// lacks is ignored.
void convertFileParamWidget::onResinSettingModified(int resinId)
{
    const int index = lastIndexOf(resinId);
    if (index >= 0)
        comboBox_resinType->setItemText(index, m_model->getResinSetting(resinId).name);
}

void convertFileParamWidget::m_pSaveDirBtn_clicked()
{
    const QString title = tr("Open Directory");
    const QString chosen = m_chooser ? m_chooser(title, lineEdit_saveDir->text())
                                     : KivoPrompts::instance()->chooseFolder(title, lineEdit_saveDir->text());
    // Empty means the choice was cancelled: the stored and the shown folder both stay as they
    // were.
    if (chosen.isEmpty())
        return;
    QSettings().setValue(kSlcOutputKey, chosen);
    lineEdit_saveDir->setText(chosen);
}

// With an empty list currentData() is invalid, so the signal carries an empty name and the id 0.
void convertFileParamWidget::m_pConvertOkBtn_clicked()
{
    emit sig_ConvertParam(lineEdit_saveDir->text(), comboBox_resinType->currentText(),
                          comboBox_resinType->currentData().toInt());
}

void convertFileParamWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A drag starts only near the top edge: y = 30.4 rounds to 30 and counts, 30.6 rounds to
        // 31 and does not.
        m_dragging = qRound(event->localPos().y()) <= 30;
        m_pressOffset = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void convertFileParamWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Positions are relative to the window: pressed at (50, 10) with the cursor now at (60, 15),
    // the window moves by (10, 5), which puts (50, 10) under the cursor again.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(pos() + event->pos() - m_pressOffset);
    QWidget::mouseMoveEvent(event);
}

void convertFileParamWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
