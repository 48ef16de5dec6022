/*
 * Builds and runs a frameless dialog around one QStandardItemModel, whose items carry the data the
 * slots work from: kKeyRole tells which resin, preference or parameter a row stands for, and
 * kKindRole its kind. Attaching the configuration model fills the tree from the top down: resin
 * rows, the two default sets under each, then the stored user preferences, with
 * createSliceParameter adding the parameter rows at the bottom. After that, slots for model
 * signals, buttons and in-place edits change single rows. Edits by the user go to the tree and to
 * m_preferenceModel, if one is set. Add takes its resin and values from the last
 * onReceiveCurrentSliceInfo, not from the tree selection.
 */
#include "KivoSlicePreferenceDialog.h"

#include "KivoPrompts.h"
#include "KivoShownNumber.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Reserved name: checkPreferenceName refuses it, compared letter by letter, so "default" in lower
// case is still accepted.
const QString kDefaultText = QStringLiteral("Default");
// These two texts do double duty: createResinItem writes them into column 1, and
// modifyResinDefaultSetting later finds the default rows by comparing that column with them. They
// are therefore not translated, and both methods must use the same constants.
const QString kFirstThreeText = QStringLiteral("FirstThree");
const QString kOthersText = QStringLiteral("Others");

// The parameter rows in the order they are appended: label (translated unless RVM) and key.
struct ParameterRow
{
    const char* label;
    const char* key;
};

// QT_TRANSLATE_NOOP only marks a label for the translation tools; the lookup happens in
// createSliceParameter through tr(), so the context must stay the class name. A new row also needs
// a branch in rawValue and in displayText: without them it would store flickerRatio as its value
// and show an empty text.
const ParameterRow kParameterRows[] = {
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Thickness"), "thickness"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Exposure Time"), "exposure"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Cool Down Time"), "cooldown"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Shrink"), "shrink"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "LED Power"), "led_power"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Motor Speed"), "speed"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Rise Height"), "lift_height"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Infill"), "infill"},
    {"RVM", "rvm"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Edge Flickering"), "flicker"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Edge Mask"), "flickerValue"},
    {QT_TRANSLATE_NOOP("KivoSlicePreferenceDialog", "Edge Edgexposure Dosage"), "flickerRatio"},
};

// Gives the untouched value behind a parameter row, which createSliceParameter keeps beside the
// formatted text. The last return serves "flickerRatio" and also catches a key without a branch
// above.
QVariant rawValue(const QString& key, const SliceParameter& p)
{
    if (key == QLatin1String("thickness"))
        return QVariant(p.thickness);
    if (key == QLatin1String("exposure"))
        return QVariant(p.exposure);
    if (key == QLatin1String("cooldown"))
        return QVariant(p.cooldown);
    if (key == QLatin1String("shrink"))
        return QVariant(p.pixelShrink);
    if (key == QLatin1String("led_power"))
        return QVariant(p.ledPower);
    if (key == QLatin1String("speed"))
        return QVariant(p.speed);
    if (key == QLatin1String("lift_height"))
        return QVariant(p.liftHeight);
    if (key == QLatin1String("infill"))
        return QVariant(p.infill);
    if (key == QLatin1String("rvm"))
        return QVariant(p.rvm);
    if (key == QLatin1String("flicker"))
        return QVariant(p.flicker);
    if (key == QLatin1String("flickerValue"))
        return QVariant(p.flickerValue);
    return QVariant(p.flickerRatio);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A fixed, never selectable or editable item of the given kind.
QStandardItem* fixedItem(const QString& text, int kind)
{
    auto* item = new QStandardItem(text);
    item->setData(kind, KivoSlicePreferenceDialog::kKindRole);
    // Enabled alone leaves out the selectable and editable flags, so a fixed item can be neither
    // renamed in place nor picked for Remove.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

// The order matters: setupUi makes the tree view and buttons used below, the model must exist
// before initHeader writes to it, and the display maps must be filled before any parameter row is
// formatted.
KivoSlicePreferenceDialog::KivoSlicePreferenceDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    m_dragging = false;
    // Without the system frame there is no native title bar, so the mouse handlers below move the
    // window and m_pBtnAboutusClose closes it.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog{border: 2px solid #BDBDBD;}"));
    initDisplayMaps();

    m_model = new QStandardItemModel(0, 2, this);
    m_treeView->header()->setVisible(true);
    m_treeView->setModel(m_model);
    // The width can be set only after setModel, because the header has no columns until a model is
    // attached.
    m_treeView->setColumnWidth(1, 100);
    initHeader();

    connect(m_addButton, &QPushButton::clicked, this, &KivoSlicePreferenceDialog::onAddButtonClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &KivoSlicePreferenceDialog::onDeleteButtonClicked);
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &KivoSlicePreferenceDialog::onCloseButtonClicked);
    // itemChanged fires for every item of the model and for changes made by code as well as by the
    // user; onItemChanged filters out what is not a rename.
    connect(m_model, &QStandardItemModel::itemChanged, this, &KivoSlicePreferenceDialog::onItemChanged);
}

void KivoSlicePreferenceDialog::setupUi()
{
    setObjectName(QStringLiteral("KivoSlicePreferenceDialog"));
    resize(582, 462);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("widget"));
    // The selector names the object, so the blue background applies to the bar itself and is not
    // handed down to the label and the button in it. It must match the object name set above.
    titleBar->setStyleSheet(QStringLiteral("QWidget#widget{ background-color:rgb(0,161,223)}"));
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(0, 0, 12, 0);
    titleLayout->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLabelTitle = new QLabel(tr("Preferences Editor"), titleBar);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setWordWrap(true);
    // The frame is hidden, but the desktop can still show the window title, for example in a task
    // bar, so it repeats the visible label.
    setWindowTitle(m_pLabelTitle->text());
    titleLayout->addWidget(m_pLabelTitle);
    titleLayout->addStretch();
    m_pBtnAboutusClose = new QPushButton(titleBar);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setStyleSheet(
        QStringLiteral("QPushButton{min-width:15px; max-width:15px; min-height:15px; max-height:15px;"
                       " border-image:url(:/image/msb_close.png);}"
                       "QPushButton:hover{border-image:url(:/image/msb_close_hover.png);}"
                       "QPushButton:pressed{border-image:url(:/image/msb_close.png);}"));
    titleLayout->addWidget(m_pBtnAboutusClose);
    layout->addWidget(titleBar);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    // Set on the body, this style reaches Add and Remove but not the close button, which sits in
    // the title bar with a style of its own.
    body->setStyleSheet(
        QStringLiteral("QPushButton{background-color: rgb(0,161,223); color: white; font: bold 13px \"Calibri\";"
                       " border-radius: 2px; border: 1px groove gray; border-style: outset;}"
                       "QPushButton:hover{background-color: rgb(0,179,248);}"
                       "QPushButton:pressed{background-color: rgb(55,200,255); border-style: inset;}"
                       "QPushButton:disabled{background-color: gray;}"));
    auto* bodyLayout = new QHBoxLayout(body);
    m_treeView = new QTreeView(body);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setFont(QFont(QStringLiteral("Calibri"), 12));
    m_treeView->setAlternatingRowColors(true);
    m_treeView->setUniformRowHeights(true);
    m_treeView->header()->setDefaultSectionSize(200);
    m_treeView->header()->setMinimumSectionSize(32);
    bodyLayout->addWidget(m_treeView);
    auto* buttons = new QVBoxLayout;
    // The stretch takes the free height and so pushes both buttons to the bottom of the column.
    buttons->addStretch();
    m_addButton = new QPushButton(tr("Add"), body);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    m_addButton->setMinimumSize(75, 23);
    m_deleteButton = new QPushButton(tr("Remove"), body);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setMinimumSize(75, 23);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    bodyLayout->addLayout(buttons);
    layout->addWidget(body, 1);
}

// Fills the tables from stored number to shown text that displayText reads. In the cool down,
// speed and lift tables the key -1 means "Auto". tr() is evaluated here once, so the texts keep
// the language in force when the dialog was made.
void KivoSlicePreferenceDialog::initDisplayMaps()
{
    m_cooldownMap = {{-1, tr("Auto")},
                     {0, QStringLiteral("0 s")},
                     {1, QStringLiteral("1 s")},
                     {2, QStringLiteral("2 s")},
                     {3, QStringLiteral("3 s")},
                     {5, QStringLiteral("5 s")},
                     {10, QStringLiteral("10 s")},
                     {15, QStringLiteral("15 s")},
                     {20, QStringLiteral("20 s")}};
    m_speedMap = {{-1, tr("Auto")}, {3, tr("High")}, {5, tr("Medium")}, {10, tr("Low")}};
    m_liftMap = {{-1, tr("Auto")},
                 {0, QStringLiteral("0 mm")},
                 {3, QStringLiteral("3 mm")},
                 {8, QStringLiteral("8 mm")},
                 {15, QStringLiteral("15 mm")}};
    // Key n stands for one part in n + 1.
    const QVector<QPair<int, int>> dosage = {{0, 100}, {1, 50}, {2, 33}, {3, 25}, {4, 20}, {5, 17}, {6, 14},
                                             {7, 12},  {8, 11}, {9, 10}, {10, 9}, {11, 8}, {13, 7}, {16, 6},
                                             {19, 5},  {24, 4}, {32, 3}, {49, 2}, {99, 1}};
    // The percentages are rounded to whole numbers: key 5 is one part in 6, or 16.7 %, shown as
    // "17%", and key 32 is one part in 33, shown as "3%".
    for (const auto& entry : dosage)
        m_dosageMap.insert(entry.first, QString::number(entry.second) + QLatin1Char('%'));
}

void KivoSlicePreferenceDialog::initHeader()
{
    // The model accepts a header text only for a column it has, which is why it is created with
    // two columns while still empty.
    m_model->setHeaderData(0, Qt::Horizontal, tr("Title"), Qt::DisplayRole);
    m_model->setHeaderData(1, Qt::Horizontal, tr("Description"), Qt::DisplayRole);
    QFont font(QStringLiteral("Calibri"), 12, 75);
    m_treeView->header()->setFont(font);
}

// Only keeps the pointer; no row is added or refreshed here. Stored preferences enter the tree
// when initCustomPreferences runs, while rename, Add and Remove use the pointer at the time of the
// click or edit.
void KivoSlicePreferenceDialog::setCustomPreferenceModel(KivoSlicePreferenceModel* model)
{
    m_preferenceModel = model;
}

// To be called once with a real model: each such call appends the resin rows and connects the
// signals again. A null model is just stored, and nothing is built or connected.
void KivoSlicePreferenceDialog::setDefaultPreferenceModel(KivoSliceConfigureModel* model)
{
    m_configModel = model;
    if (!model)
        return;
    // Defaults come first because initCustomPreferences walks the resin rows made here and hangs
    // the user's preferences under them.
    initDefaultPreferences();
    initCustomPreferences();
    connect(model, &KivoSliceConfigureModel::resinSettingAdded, this, &KivoSlicePreferenceDialog::onResinSettingAdded);
    connect(model, &KivoSliceConfigureModel::resinSettingModified, this,
            &KivoSlicePreferenceDialog::onResinSettingModified);
    connect(model, &KivoSliceConfigureModel::resinSettingRemoved, this,
            &KivoSlicePreferenceDialog::onResinSettingRemoved);
}

QString KivoSlicePreferenceDialog::displayText(const QString& key, const SliceParameter& p) const
{
    if (key == QLatin1String("thickness"))
        return KivoShownNumber::text(p.thickness, 'f', 3) + QStringLiteral(" mm");
    if (key == QLatin1String("exposure"))
        return KivoShownNumber::text(double(p.exposure), 'f', 1) + QStringLiteral(" s");
    // The table supplies "Auto" for -1; a number it does not list is still shown, so 7 becomes "7
    // s".
    if (key == QLatin1String("cooldown"))
        return m_cooldownMap.contains(p.cooldown) ? m_cooldownMap.value(p.cooldown)
                                                  : QString::number(p.cooldown) + QStringLiteral(" s");
    if (key == QLatin1String("shrink"))
        return KivoShownNumber::text(double(p.pixelShrink)) + QStringLiteral(" mm");
    if (key == QLatin1String("led_power"))
        return QString::number(p.ledPower);
    // The speed has names only, without a numeric fallback: 5 gives "Medium", and a value outside
    // the table gives an empty text.
    if (key == QLatin1String("speed"))
        return m_speedMap.value(p.speed);
    // Same fallback as for the cool down time: -1 gives "Auto" and an unlisted 12 gives "12 mm".
    if (key == QLatin1String("lift_height"))
        return m_liftMap.contains(p.liftHeight) ? m_liftMap.value(p.liftHeight)
                                                : QString::number(p.liftHeight) + QStringLiteral(" mm");
    if (key == QLatin1String("infill"))
        return QString::number(p.infill) + QStringLiteral(" mm");
    if (key == QLatin1String("rvm"))
        return boolText(p.rvm);
    if (key == QLatin1String("flicker"))
        return boolText(p.flicker);
    if (key == QLatin1String("flickerValue"))
        return KivoShownNumber::text(double(p.flickerValue)) + QStringLiteral(" px");
    // The ratio is turned into an int to serve as the table key, so 4 is shown as "20%". A key
    // that is not in the table gives an empty text.
    if (key == QLatin1String("flickerRatio"))
        return m_dosageMap.value(int(p.flickerRatio));
    return QString();
}

// Shared by the first build and by onResinSettingAdded. The id under kKeyRole is what
// getResinItemById searches for and what the edit slots pass to the store, so it is set before the
// row enters the model.
void KivoSlicePreferenceDialog::appendResinRow(const QString& name, int id)
{
    QStandardItem* nameItem = fixedItem(name, kResinRow);
    nameItem->setData(id, kKeyRole);
    m_model->appendRow({nameItem, fixedItem(QString(), kResinRow)});
    createResinItem(nameItem, id);
}

void KivoSlicePreferenceDialog::initDefaultPreferences()
{
    for (const auto& pair : m_configModel->getResinNamePairList())
        appendResinRow(pair.first, pair.second);
}

void KivoSlicePreferenceDialog::createResinItem(QStandardItem* resinItem, int resinId)
{
    // This local copy must live until the loop ends, since defaults holds pointers into it.
    const ResinSetting setting = m_configModel->getResinSetting(resinId);
    const SlicePreference* defaults[] = {&setting.firstThreePreference, &setting.othersPreference};
    const QString descriptions[] = {kFirstThreeText, kOthersText};
    for (int i = 0; i < 2; ++i) {
        QStandardItem* item = fixedItem(tr("Default"), kDefaultPreferenceRow);
        // Column 1 tells the two default sets apart, because column 0 reads the same for both. The
        // parameters hang under the column 0 item, where the tree view looks for children.
        resinItem->appendRow({item, fixedItem(descriptions[i], kDefaultPreferenceRow)});
        createSliceParameter(item, defaults[i]->parameter);
    }
}

// Adds one row per entry of kParameterRows under a default or user preference. Column 0 keeps the
// parameter key under kKeyRole, and column 1 shows the formatted text while keeping the raw value
// under the same role, so the number need not be parsed back from a text such as "0.050 mm".
void KivoSlicePreferenceDialog::createSliceParameter(QStandardItem* parent, const SliceParameter& parameter)
{
    for (const ParameterRow& row : kParameterRows) {
        const QString key = QString::fromLatin1(row.key);
        const QString label = key == QLatin1String("rvm") ? QString::fromLatin1(row.label) : tr(row.label);
        QStandardItem* labelItem = fixedItem(label, kParameterRow);
        labelItem->setData(key, kKeyRole);
        QStandardItem* valueItem = fixedItem(displayText(key, parameter), kParameterRow);
        valueItem->setData(rawValue(key, parameter), kKeyRole);
        parent->appendRow({labelItem, valueItem});
    }
}

// Does nothing without resin rows or without a store, which is why both the store and the default
// rows have to be in place before it runs.
void KivoSlicePreferenceDialog::initCustomPreferences()
{
    if (m_model->rowCount() == 0 || !m_preferenceModel)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* resinItem = m_model->item(row, 0);
        const int id = resinItem->data(kKeyRole).toInt();
        initCustomPreferenceList(resinItem, m_preferenceModel->getPreferenceListById(id).preferences);
    }
}

// Used for stored preferences and for new ones from Add. The name is held twice: as the text,
// which the user can edit, and under kKeyRole as the name the store knows, so onItemChanged can
// still tell the old name after an edit.
void KivoSlicePreferenceDialog::appendPreferenceRow(QStandardItem* resinItem, const QString& name,
                                                    const SliceParameter& parameter)
{
    auto* nameItem = new QStandardItem(name);
    nameItem->setData(name, kKeyRole);
    nameItem->setData(kUserPreferenceRow, kKindRole);
    // Flags and roles are set before the item joins the model, so none of these calls emits
    // itemChanged. Only this item becomes selectable and editable; its column 1 cell stays fixed.
    nameItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    resinItem->appendRow({nameItem, fixedItem(QString(), kUserPreferenceRow)});
    createSliceParameter(nameItem, parameter);
}

void KivoSlicePreferenceDialog::initCustomPreferenceList(QStandardItem* resinItem,
                                                         const QVector<SlicePreference>& preferences)
{
    for (const SlicePreference& preference : preferences)
        appendPreferenceRow(resinItem, preference.name, preference.parameter);
}

// Searches the top-level rows from the start and returns null when no resin has this id, so
// callers must check the result.
QStandardItem* KivoSlicePreferenceDialog::getResinItemById(int id) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row, 0);
        if (item->data(kKeyRole).toInt() == id)
            return item;
    }
    return nullptr;
}

int KivoSlicePreferenceDialog::findResinRowById(int id)
{
    QStandardItem* item = getResinItemById(id);
    return item ? item->row() : -1;
}

QStandardItem* KivoSlicePreferenceDialog::getCurrentResinItem() const
{
    return getResinItemById(m_currentResinId);
}

// Called before a rename is accepted. The validator matches the whole text, so the pattern needs
// no anchors: "a=b" fails because of one forbidden character, and a name of 49 characters fails on
// length.
bool KivoSlicePreferenceDialog::checkPreferenceName(const QString& name)
{
    if (name == kDefaultText)
        return false;
    static const QRegularExpression expression(QStringLiteral(R"([^%&',;=?$*/\\<>|:"]{1,48})"));
    QRegularExpressionValidator validator(expression);
    // validate() takes its arguments by non-const reference, so it gets a copy of the name.
    QString text = name;
    int position = 0;
    // An empty name does not match the pattern, and a merely intermediate result counts as a
    // refusal too.
    return validator.validate(text, position) == QValidator::Acceptable;
}

// Tries the base name, then the base with 1, 2 and so on, against the column 0 text of all rows of
// the resin. With "New Preference" and "New Preference1" present it returns "New Preference2"; a
// number freed by Remove is used again. The loop ends because a finite number of rows can block
// only as many candidates. resinItem must not be null.
QString KivoSlicePreferenceDialog::allocateName(const QString& baseName, QStandardItem* resinItem) const
{
    for (int n = 0;; ++n) {
        const QString candidate = n == 0 ? baseName : baseName + QString::number(n);
        bool taken = false;
        for (int row = 0; row < resinItem->rowCount() && !taken; ++row)
            taken = resinItem->child(row, 0)->text() == candidate;
        if (!taken)
            return candidate;
    }
}

// Remembers the sender's resin and values as the source for the next Add. It must therefore run
// before the user clicks Add, and a later call replaces the earlier values completely.
void KivoSlicePreferenceDialog::onReceiveCurrentSliceInfo(SliceInfo info)
{
    m_currentResinId = info.resinId;
    SliceParameter& p = m_currentParameter;
    p.thickness = info.thickness;
    p.exposure = info.exposure;
    p.cooldown = info.cooldown;
    p.pixelShrink = info.pixelShrink;
    p.flicker = info.flicker;
    p.flickerValue = info.flickerValue;
    p.flickerRatio = info.flickerRatio;
    p.ledPower = info.ledPower;
    p.speed = info.speed;
    p.liftHeight = info.liftHeight;
    p.infill = info.infill;
    p.pause = info.pause;
    p.rvm = info.rvm;
    // Unfolds the current resin and folds the others. An id without a row leaves all resins
    // folded.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        m_treeView->setExpanded(index, index.data(kKeyRole).toInt() == info.resinId);
    }
}

// Handles the renaming of a user preference. The first test drops other row kinds, the column 1
// cell, which has the same kind, and items without a parent, because the resin id is read from the
// parent.
void KivoSlicePreferenceDialog::onItemChanged(QStandardItem* item)
{
    if (!item || item->data(kKindRole).toInt() != kUserPreferenceRow || item->column() != 0 || !item->parent())
        return;
    const QString newName = item->text();
    const QString oldName = item->data(kKeyRole).toString();
    const int resinId = item->parent()->data(kKeyRole).toInt();
    // hasPreferenceName is asked while the store still has the old name. A refused name, or a
    // missing store, puts the old text back.
    if (!checkPreferenceName(newName) || !m_preferenceModel || m_preferenceModel->hasPreferenceName(resinId, newName)) {
        // This fires itemChanged again and re-enters the slot. The nested call finds text and
        // kKeyRole equal, and setting an equal value emits nothing, so the recursion stops there.
        item->setText(oldName);
        return;
    }
    m_preferenceModel->modifyPreferenceNameById(resinId, oldName, newName);
    // Brings the remembered name in line with the store; otherwise the next rename would look up a
    // name that no longer exists. It also re-enters the slot, which ends in the same way.
    item->setData(newName, kKeyRole);
}

void KivoSlicePreferenceDialog::onAddButtonClicked()
{
    QStandardItem* resinItem = getCurrentResinItem();
    // Null until a panel has reported a resin that has a row, and again after that resin is
    // removed.
    if (!resinItem) {
        KivoPrompts::instance()->warning(nullptr, QPoint(0, 0), tr("Warning"), tr("Please select a resin first."),
                                         tr("OK"), this);
        return;
    }
    // The name is chosen before the row is appended, since the new row would otherwise count as
    // already taking it.
    const QString name = allocateName(QStringLiteral("New Preference"), resinItem);
    appendPreferenceRow(resinItem, name, m_currentParameter);
    if (!m_preferenceModel)
        return;
    SlicePreference preference;
    preference.name = name;
    preference.parameter = m_currentParameter;
    // The store receives the same name that the row keeps under kKeyRole, so a later rename finds
    // the entry. Without a store, the new row exists in the tree only.
    m_preferenceModel->addPreferenceById(resinItem->data(kKeyRole).toInt(), preference);
}

// Removes at most one preference per click: the first selected column 0 item is handled and the
// loop is left.
void KivoSlicePreferenceDialog::onDeleteButtonClicked()
{
    const QModelIndexList selected = m_treeView->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : selected) {
        if (index.column() != 0)
            continue;
        QStandardItem* item = m_model->itemFromIndex(index);
        QStandardItem* parent = item->parent();
        // An item without a parent is a top-level resin row, which is not deleted here.
        if (!parent)
            return;
        const QString name = item->text();
        if (m_preferenceModel)
            m_preferenceModel->removePreferenceByid(parent->data(kKeyRole).toInt(), name);
        // This deletes the item together with its parameter rows, so item and the remaining
        // indexes must not be used afterwards; hence the immediate return.
        parent->removeRow(item->row());
        return;
    }
}

void KivoSlicePreferenceDialog::onCloseButtonClicked()
{
    // Nothing needs saving at this point, because Add, rename and Remove have already passed their
    // changes to the store.
    close();
}

// The new resin goes to the end of the tree with its two default sets; rows already there are left
// alone.
void KivoSlicePreferenceDialog::onResinSettingAdded(int resinId)
{
    if (!m_configModel)
        return;
    const ResinSetting setting = m_configModel->getResinSetting(resinId);
    appendResinRow(setting.name, setting.id);
}

// Refreshes the default sets of one resin in place. User preferences have an empty description,
// match neither text and so keep their rows.
void KivoSlicePreferenceDialog::modifyResinDefaultSetting(QStandardItem* resinItem, const ResinSetting& setting)
{
    for (int row = 0; row < resinItem->rowCount(); ++row) {
        QStandardItem* description = resinItem->child(row, 1);
        const QString text = description ? description->text() : QString();
        const SlicePreference* preference = nullptr;
        if (text == kFirstThreeText)
            preference = &setting.firstThreePreference;
        else if (text == kOthersText)
            preference = &setting.othersPreference;
        if (!preference)
            continue;
        QStandardItem* item = resinItem->child(row, 0);
        // Only the parameter rows are replaced. The default row itself stays, so its position and
        // the texts that identify it are kept.
        item->removeRows(0, item->rowCount());
        createSliceParameter(item, preference->parameter);
    }
}

void KivoSlicePreferenceDialog::onResinSettingModified(int resinId)
{
    const int row = findResinRowById(resinId);
    // A resin without a row is ignored, since row is then -1 and must not reach item().
    if (row < 0 || !m_configModel)
        return;
    modifyResinDefaultSetting(m_model->item(row, 0), m_configModel->getResinSetting(resinId));
}

void KivoSlicePreferenceDialog::onResinSettingRemoved(int resinId)
{
    const int row = findResinRowById(resinId);
    // Takes the whole subtree along, user preferences included. m_currentResinId is left as it is,
    // so Add then finds no row for it and asks for a resin.
    if (row >= 0)
        m_model->removeRow(row);
}

void KivoSlicePreferenceDialog::mousePressEvent(QMouseEvent* event)
{
    // Dragging starts only when the left button alone is down. The point is relative to the
    // dialog, as mouseMoveEvent expects.
    if (event->buttons() == Qt::LeftButton) {
        m_dragging = true;
        m_pressPoint = event->localPos().toPoint();
    }
}

void KivoSlicePreferenceDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && event->buttons() == Qt::LeftButton)
        move(pos() + event->localPos().toPoint() - m_pressPoint);
}

void KivoSlicePreferenceDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_pressPoint = QPoint(0, 0);
}
