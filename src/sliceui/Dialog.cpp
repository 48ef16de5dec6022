/*
 * Lets the user edit one resin: its name, a table of layer thicknesses with two exposure times per
 * row, and default settings for the first three layers and for the others. m_resinSetting is the
 * working copy, and slots that Qt connects by object name write the fields' changes into it. The
 * table's rows, the stored thickness items and the entries of both thickness lists describe the
 * same thicknesses, so a change to one must reach the others. Number texts for computing sit under
 * Qt::UserRole, apart from the shown text. OK accepts the dialog once name and table pass the
 * checks.
 */
#include "Dialog.h"

#include "KivoFixedDialogFrame.h"
#include "KivoNumberFieldGuard.h"
#include "KivoNumberInput.h"
#include "KivoPrompts.h"
#include "KivoShownNumber.h"
#include "ThicknessEditDialog.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Shortest general form with up to 6 significant digits: 0.05 -> "0.05", 3.0 -> "3".
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// Three decimals keep the column even, so 0.05 is shown with the digits 0.050. The table also
// sorts by this text.
QString threeDecimals(double value)
{
    return KivoShownNumber::text(value, 'f', 3) + QStringLiteral(" mm");
}

// An exposure as the table and the fields show it; the stored text stays in C.
QString shownSeconds(const QString& exposure)
{
    return KivoShownNumber::text(exposure.toDouble()) + QStringLiteral(" s");
}

// Builds one table cell: the text to show and, under Qt::UserRole, the plain number text that the
// dialog reads back. In-place editing is off because a change must also reach the stored items and
// the lists, which goes through ThicknessEditDialog. The model takes ownership once the item is
// appended.
QStandardItem* tableItem(const QString& display, const QString& value)
{
    auto* item = new QStandardItem(display);
    item->setData(value, Qt::UserRole);
    item->setEditable(false);
    return item;
}

// The object name is what connectSlotsByName matches: a list named cooldownOthers reaches
// on_cooldownOthers_currentIndexChanged. Renaming one requires renaming the other.
QComboBox* valueCombo(const QString& name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setFixedWidth(85);
    return combo;
}

} // namespace

// One first character that is neither a lowercase k nor one of the listed signs, then 1 to 48
// characters outside those signs. A name is therefore 2 to 49 characters long: "a" is too short
// and "k1" is refused, while "K1" and "ak" pass.
const QString& Dialog::resinNamePattern()
{
    static const QString pattern = QStringLiteral(R"([^k%&',;=?$*/\\<>|:"][^%&',;=?$*/\\<>|:"]{1,48})");
    return pattern;
}

// The pattern itself has no anchors. Without anchoredPattern a name such as "a1?" would match
// through its valid beginning "a1".
bool Dialog::isValidResinName(const QString& name)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(resinNamePattern()));
    return whole.match(name).hasMatch();
}

// The order of the steps matters. setupUi creates the named children that connectSlotsByName looks
// for, and initResinSetting comes after initOtherWidgets because it reads its starting values from
// the filled lists.
Dialog::Dialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi();
    // With no system frame, the title bar built in setupUi supplies the close button and the mouse
    // handlers below move the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The three columns exist from the start, even without rows, because setHeaderData in
    // initHeader has no effect on a column the model does not have.
    m_model = new QStandardItemModel(0, 3, this);
    m_treeView->setModel(m_model);
    m_treeView->header()->setVisible(true);
    m_treeView->header()->setSectionResizeMode(QHeaderView::Stretch);

    // Refuses forbidden characters while the user types. A single character counts as incomplete,
    // and QLineEdit holds back editingFinished until the validator accepts the text.
    m_resinLineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(resinNamePattern()), m_resinLineEdit));
    initHeader();
    QFont headerFont(QStringLiteral("Calibri"), 12);
    headerFont.setBold(true);
    m_treeView->header()->setFont(headerFont);

    QMetaObject::connectSlotsByName(this);
    initOtherWidgets();
    initResinSetting();

    // The names of these two slots do not follow the pattern connectSlotsByName looks for, so they
    // are connected by hand.
    connect(m_treeView, &QTreeView::doubleClicked, this, &Dialog::onTreeViewDoubleClicked);
    connect(m_pBtnAboutusClose, &QPushButton::clicked, this, &Dialog::onCloseBtnClicked);
}

// Creates one group of default settings and stores its widgets in group for the slots and loading
// code. The suffix yields names such as cooldownFirstThree and powerOthers. The thickness name is
// passed whole because the two differ in their first letter's case: thicknessFirstThree and
// ThicknessOthers.
QWidget* Dialog::buildGroup(const QString& objectName, const QString& title, const QString& suffix,
                            const QString& thicknessName, Group& group)
{
    auto* box = new QGroupBox(title, this);
    box->setObjectName(objectName);
    auto* grid = new QGridLayout(box);
    group.cooldown = valueCombo(QStringLiteral("cooldown") + suffix, box);
    group.speed = valueCombo(QStringLiteral("speed") + suffix, box);
    group.height = valueCombo(QStringLiteral("height") + suffix, box);
    group.thickness = valueCombo(thicknessName, box);
    group.exposure = new QLineEdit(box);
    group.exposure->setObjectName(QStringLiteral("exposure") + suffix);
    group.exposure->setFixedWidth(85);
    group.exposure->setFrame(false);
    group.power = new QSpinBox(box);
    group.power->setObjectName(QStringLiteral("power") + suffix);
    group.power->setFixedWidth(85);
    group.power->setLocale(KivoNumberInput::locale(group.power->locale()));
    // The range must come before the value: a spin box starts with 0 to 99, so 250 would first be
    // cut to 99 and then raised to 100. The guard's text below also reads these limits and becomes
    // "100 to 300".
    group.power->setRange(100, 300);
    group.power->setValue(250);
    // The box goes back to its value by itself; the guard says why a key was refused.
    new KivoNumberFieldGuard(group.power, tr("%1 to %2").arg(group.power->minimum()).arg(group.power->maximum()));

    grid->addWidget(new QLabel(tr("Cool Down Time:"), box), 0, 0);
    grid->addWidget(group.cooldown, 0, 1);
    grid->addWidget(new QLabel(tr("Motor Speed:"), box), 1, 0);
    grid->addWidget(group.speed, 1, 1);
    grid->addWidget(new QLabel(tr("Rise Height:"), box), 2, 0);
    grid->addWidget(group.height, 2, 1);
    grid->addWidget(new QLabel(tr("Thickness:"), box), 0, 2);
    grid->addWidget(group.thickness, 0, 3);
    grid->addWidget(new QLabel(tr("Exposure Time:"), box), 1, 2);
    grid->addWidget(group.exposure, 1, 3);
    grid->addWidget(new QLabel(tr("LED Power:"), box), 2, 2);
    grid->addWidget(group.power, 2, 3);
    return box;
}

// The object names set here are used twice: the style sheet picks the blue buttons by them, and
// connectSlotsByName ties signals to slots through them. A mistyped name still compiles but loses
// its style or its slot.
void Dialog::setupUi()
{
    setObjectName(QStringLiteral("Dialog"));
    resize(477, 609);
    setStyleSheet(
        QStringLiteral("QDialog{background-color: rgb(255,255,255);}"
                       "QLineEdit{font: bold 13px \"Calibri\"; color: #555555; border: 1px groove rgb(218,218,218);"
                       " border-radius: 3px; padding: 2px 4px;}"
                       "QGroupBox{font: bold 12px \"Calibri\"; color: #555555;}")
        + KivoFixedDialogFrame::blueButtonStyle(
            {QStringLiteral("add"), QStringLiteral("pushButton_2"), QStringLiteral("ok"), QStringLiteral("cancel")}));

    auto* layout = new QVBoxLayout(this);
    // There is no top margin, so the title bar touches the upper edge of the window.
    layout->setContentsMargins(12, 0, 12, 12);

    auto* titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("widget"));
    auto* title = new QHBoxLayout(titleWidget);
    title->setContentsMargins(0, 0, 0, 0);
    m_pLabelTitle = new QLabel(tr("3rd Party Resin Parameters"), titleWidget);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pLabelTitle->setMinimumHeight(33);
    setWindowTitle(m_pLabelTitle->text());
    m_pBtnAboutusClose = new QPushButton(titleWidget);
    m_pBtnAboutusClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pBtnAboutusClose->setText(QString());
    title->addWidget(m_pLabelTitle);
    title->addStretch();
    title->addWidget(m_pBtnAboutusClose);
    titleWidget->setFixedHeight(50);
    layout->addWidget(titleWidget);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Resin Name:"), this));
    m_resinLineEdit = new QLineEdit(this);
    m_resinLineEdit->setObjectName(QStringLiteral("resinLineEdit"));
    nameRow->addWidget(m_resinLineEdit);
    layout->addLayout(nameRow);

    auto* tableBox = new QGroupBox(tr("Layer Thickness Settings"), this);
    tableBox->setObjectName(QStringLiteral("groupBox_3"));
    auto* tableLayout = new QVBoxLayout(tableBox);
    m_treeView = new QTreeView(tableBox);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setAlternatingRowColors(true);
    m_treeView->setRootIsDecorated(false);
    m_treeView->setStyleSheet(QStringLiteral("QTreeView{font: bold 13px \"Calibri\"; color: #555555;}"));
    tableLayout->addWidget(m_treeView);
    auto* tableButtons = new QHBoxLayout;
    tableButtons->addStretch();
    auto* add = new QPushButton(tr("Add"), tableBox);
    add->setObjectName(QStringLiteral("add"));
    add->setMinimumSize(70, 25);
    auto* remove = new QPushButton(tr("Remove"), tableBox);
    // This name connects the button to on_pushButton_2_clicked, which removes the selected row.
    remove->setObjectName(QStringLiteral("pushButton_2"));
    remove->setMinimumSize(70, 25);
    tableButtons->addWidget(add);
    tableButtons->addWidget(remove);
    tableLayout->addLayout(tableButtons);
    layout->addWidget(tableBox);

    auto* defaults = new QGroupBox(tr("Default Preference Settings"), this);
    defaults->setObjectName(QStringLiteral("groupBox_4"));
    auto* defaultsLayout = new QVBoxLayout(defaults);
    defaultsLayout->addWidget(buildGroup(QStringLiteral("groupBox"), tr("First 3 Layers"), QStringLiteral("FirstThree"),
                                         QStringLiteral("thicknessFirstThree"), m_firstThree));
    defaultsLayout->addWidget(buildGroup(QStringLiteral("groupBox_2"), tr("Other Layers"), QStringLiteral("Others"),
                                         QStringLiteral("ThicknessOthers"), m_others));
    layout->addWidget(defaults);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setMinimumSize(70, 25);
    // Return ends the editing with OK, never with the title bar's close button or a table button.
    ok->setDefault(true);
    for (QPushButton* other : {m_pBtnAboutusClose, add, remove})
        other->setAutoDefault(false);
    // Cancel keeps the auto-default property that buttons in a dialog have, so Return presses it
    // while it has the focus.
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setMinimumSize(70, 25);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void Dialog::initHeader()
{
    m_model->setHeaderData(0, Qt::Horizontal, tr("Thickness"));
    m_model->setHeaderData(1, Qt::Horizontal, tr("Exposure Time\n(Others)"));
    m_model->setHeaderData(2, Qt::Horizontal, tr("Exposure Time\n(First Three)"));
}

// Fills the lists of both groups. An entry carries its setting as decimal text, "5" for Medium
// speed or "-1" for Auto, because selectByData later searches for the QString::number form of a
// loaded value.
void Dialog::initOtherWidgets()
{
    const QVector<QPair<QString, int>> cooldowns = {{tr("Auto"), -1},
                                                    {QStringLiteral("0 s"), 0},
                                                    {QStringLiteral("1 s"), 1},
                                                    {QStringLiteral("2 s"), 2},
                                                    {QStringLiteral("3 s"), 3},
                                                    {QStringLiteral("5 s"), 5},
                                                    {QStringLiteral("10 s"), 10},
                                                    {QStringLiteral("15 s"), 15},
                                                    {QStringLiteral("20 s"), 20}};
    const QVector<QPair<QString, int>> speeds = {{tr("Auto"), -1}, {tr("High"), 3}, {tr("Medium"), 5}, {tr("Low"), 10}};
    const QVector<QPair<QString, int>> heights = {
        {tr("Auto"), -1}, {QStringLiteral("3 mm"), 3}, {QStringLiteral("8 mm"), 8}, {QStringLiteral("15 mm"), 15}};
    auto fill = [](QComboBox* combo, const QVector<QPair<QString, int>>& entries) {
        for (const auto& entry : entries)
            combo->addItem(entry.first, QString::number(entry.second));
        // Auto is the first entry of the three tables, so a new resin starts with -1 for cooldown,
        // speed and rise height.
        combo->setCurrentIndex(0);
    };
    for (Group* group : {&m_firstThree, &m_others}) {
        fill(group->cooldown, cooldowns);
        fill(group->speed, speeds);
        fill(group->height, heights);
        // The exposure belongs to the chosen thickness and is changed by editing that row of the
        // table, not in this field.
        group->exposure->setReadOnly(true);
    }
}

// Resets the parameter, then takes cooldown, speed, rise height and power from the group's
// widgets. Thickness 0.1 and exposure 3 are starting values, which onThicknessChosen replaces when
// a thickness from the table is selected.
void Dialog::initPreference(SlicePreference& preference, const QString& type, const Group& group)
{
    preference.type = type;
    preference.name = QStringLiteral("Default");
    SliceParameter& p = preference.parameter;
    p = SliceParameter();
    p.thickness = 0.1;
    p.exposure = 3.0f;
    p.cooldown = group.cooldown->currentData().toInt();
    p.speed = group.speed->currentData().toInt();
    p.liftHeight = group.height->currentData().toInt();
    p.ledPower = group.power->value();
    p.pixelShrink = 0.0f;
    p.flickerValue = 1.0f;
    p.flickerRatio = 0.0f;
    p.infill = 10;
}

// Starts the working copy afresh, dropping what the slots wrote into it while the lists were being
// filled.
void Dialog::initResinSetting()
{
    m_resinSetting = ResinSetting();
    m_resinSetting.name = m_resinLineEdit->text();
    m_resinSetting.bindPrinter = QStringLiteral("0");
    m_resinSetting.userDefined = true;
    initPreference(m_resinSetting.firstThreePreference, QStringLiteral("firstThree"), m_firstThree);
    initPreference(m_resinSetting.othersPreference, QStringLiteral("others"), m_others);
}

// A caller that edits an existing resin has to leave that resin's own name out of the list, or OK
// reports the unchanged name as taken.
void Dialog::setExistedResinNameList(const QVector<QString>& names)
{
    m_existedNames = names;
}

// Adds the row at the end of the table and does nothing else: sorting, the stored items and the
// thickness lists are left to the caller.
void Dialog::appendTableRow(const QString& thicknessDisplay, const QString& thickness, const QString& exposure,
                            const QString& firstThreeExposure)
{
    m_model->appendRow({tableItem(thicknessDisplay, thickness), tableItem(shownSeconds(exposure), exposure),
                        tableItem(shownSeconds(firstThreeExposure), firstThreeExposure)});
}

// Rewrites both the shown text and the stored value of the row's three cells, which must stay in
// step. The row number holds until the next sort.
void Dialog::setTableRow(int row, double thickness, double exposure, double firstThreeExposure)
{
    m_model->item(row, 0)->setText(threeDecimals(thickness));
    m_model->item(row, 0)->setData(general(thickness), Qt::UserRole);
    m_model->item(row, 1)->setText(shownSeconds(general(exposure)));
    m_model->item(row, 1)->setData(general(exposure), Qt::UserRole);
    m_model->item(row, 2)->setText(shownSeconds(general(firstThreeExposure)));
    m_model->item(row, 2)->setData(general(firstThreeExposure), Qt::UserRole);
}

// The data is compared as text, so "0.1" does not find an entry stored as "0.10". Without a match
// findData returns -1, and the list is left with no selection.
void Dialog::selectByData(QComboBox* combo, const QString& data)
{
    combo->setCurrentIndex(combo->findData(data));
}

// Loads a resin into the dialog. The working copy is assigned first because filling the lists
// already runs slots that search it and write to it. Rows and entries are added to those present,
// so the dialog is expected to hold none yet.
void Dialog::setResinSetting(const ResinSetting& setting)
{
    m_resinSetting = setting;
    for (const ThicknessItem& row : setting.thicknessSetting.items) {
        appendTableRow(threeDecimals(row.thickness.toDouble()), row.thickness, row.exposure, row.firstThreeExposure);
        // The first entry added to an empty list becomes current by itself, so the thickness slots
        // run here and set the working copy's default thickness to the first row's.
        for (QComboBox* combo : {m_firstThree.thickness, m_others.thickness})
            combo->addItem(KivoShownNumber::text(row.thickness.toDouble()) + QStringLiteral(" mm"), row.thickness);
    }
    // These refer to the argument and not to m_resinSetting, whose default thicknesses the slots
    // may have changed in the loop above.
    const SliceParameter& first = setting.firstThreePreference.parameter;
    const SliceParameter& others = setting.othersPreference.parameter;
    selectByData(m_firstThree.cooldown, QString::number(first.cooldown));
    selectByData(m_firstThree.speed, QString::number(first.speed));
    selectByData(m_firstThree.height, QString::number(first.liftHeight));
    selectByData(m_others.cooldown, QString::number(others.cooldown));
    selectByData(m_others.speed, QString::number(others.speed));
    selectByData(m_others.height, QString::number(others.liftHeight));
    // This needs the entries added above. A change of selection also runs onThicknessChosen, which
    // fills in the exposure.
    selectByData(m_firstThree.thickness, general(first.thickness));
    selectByData(m_others.thickness, general(others.thickness));
    // Setting power and name from code does not emit editingFinished, so their slots stay silent.
    // The working copy has both from the assignment at the top.
    m_firstThree.power->setValue(first.ledPower);
    m_others.power->setValue(others.ledPower);
    m_resinLineEdit->setText(setting.name);
}

// Looks at the stored name as well as the field, because the two can differ: the stored name is
// not updated while the validator finds the text incomplete.
bool Dialog::isResinNameEmpty() const
{
    return m_resinSetting.name.isEmpty() || m_resinLineEdit->text().isEmpty();
}

bool Dialog::isResinNameValid() const
{
    return isValidResinName(m_resinLineEdit->text());
}

// The comparison is exact and case-sensitive, so "Clear" and "clear" count as different names.
bool Dialog::isResinNameRepeated() const
{
    return m_existedNames.contains(m_resinSetting.name);
}

bool Dialog::isThicknessSettingEmpty() const
{
    return m_resinSetting.thicknessSetting.items.isEmpty();
}

// Inserts before the first larger entry, or at the end if there is none: with 0.05 and 0.1 listed,
// 0.08 goes to position 1. The position is worked out on the first list and used for both, so
// their entries must stay in the same order.
void Dialog::addThicknessComboBox(double thickness)
{
    int position = m_firstThree.thickness->count();
    for (int i = 0; i < m_firstThree.thickness->count(); ++i) {
        if (m_firstThree.thickness->itemData(i).toString().toDouble() > thickness) {
            position = i;
            break;
        }
    }
    const QString text = general(thickness);
    for (QComboBox* combo : {m_firstThree.thickness, m_others.thickness})
        combo->insertItem(position, text + QStringLiteral(" mm"), text);
}

// The index found in the first list serves both, which relies on the two having equal entries. An
// unknown thickness changes nothing.
void Dialog::removeThicknessComboBox(double thickness)
{
    const int index = m_firstThree.thickness->findData(general(thickness));
    if (index < 0)
        return;
    for (QComboBox* combo : {m_firstThree.thickness, m_others.thickness})
        combo->removeItem(index);
}

// Removes and inserts instead of renaming the entry, because the new thickness may belong at a
// different position.
void Dialog::modifyThicknessComboBox(double oldThickness, double newThickness)
{
    removeThicknessComboBox(oldThickness);
    addThicknessComboBox(newThickness);
}

// Makes the stored items follow the table's rows and their order, so it is called after a sort. It
// reads the values under Qt::UserRole, since the shown text carries a unit.
void Dialog::rebuildThicknessItems()
{
    QVector<ThicknessItem> items;
    items.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        ThicknessItem item;
        item.thickness = m_model->item(row, 0)->data(Qt::UserRole).toString();
        item.exposure = m_model->item(row, 1)->data(Qt::UserRole).toString();
        item.firstThreeExposure = m_model->item(row, 2)->data(Qt::UserRole).toString();
        items.append(item);
    }
    m_resinSetting.thicknessSetting.items = items;
}

void Dialog::on_add_clicked()
{
    QVector<double> existing;
    for (const ThicknessItem& row : m_resinSetting.thicknessSetting.items)
        existing.append(row.thickness.toDouble());
    ThicknessEditDialog editor;
    editor.setExistedThickness(existing);
    if (editor.exec() != QDialog::Accepted)
        return;
    const double t = editor.getThickness();
    const double e = editor.getExposure();
    const double f = editor.getFirstThreeExposure();
    appendTableRow(threeDecimals(t), general(t), general(e), general(f));
    // The model sorts by the shown text. With three fixed decimals, text order equals number order
    // as long as the whole parts have the same number of digits: 0.050 comes before 0.100.
    m_model->sort(0, Qt::AscendingOrder);
    // The stored items must be complete before the lists change. In an empty list the new entry
    // becomes current at once, and onThicknessChosen then looks for its row in these items.
    rebuildThicknessItems();
    addThicknessComboBox(t);
}

// Removes the row of the first selected cell from the table, both lists and the stored items.
// Nothing happens without a selection.
void Dialog::on_pushButton_2_clicked()
{
    const QModelIndexList selected = m_treeView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    // Has to be read before removeRow, which deletes the cells.
    const double thickness = m_model->item(row, 0)->data(Qt::UserRole).toString().toDouble();
    m_model->removeRow(row);
    removeThicknessComboBox(thickness);
    QVector<ThicknessItem>& items = m_resinSetting.thicknessSetting.items;
    for (int i = 0; i < items.size(); ++i) {
        // Comparing doubles exactly works here because the table and the stored items hold the
        // same text for a row, which parses to the same number.
        if (items[i].thickness.toDouble() == thickness) {
            items.remove(i);
            break;
        }
    }
}

// Edits a row in the thickness dialog and then takes one of two ways. A new thickness can move the
// row, so the table is sorted again, the items are rebuilt and the list entry is replaced. With
// the same thickness the order stays, and the new exposures go to the row, its stored item and the
// groups that have this thickness selected.
void Dialog::onTreeViewDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const double oldThickness = m_model->item(row, 0)->data(Qt::UserRole).toString().toDouble();
    const double oldExposure = m_model->item(row, 1)->data(Qt::UserRole).toString().toDouble();
    const double oldFirstThree = m_model->item(row, 2)->data(Qt::UserRole).toString().toDouble();
    QVector<double> existing;
    for (const ThicknessItem& item : m_resinSetting.thicknessSetting.items) {
        const double value = item.thickness.toDouble();
        // The row's own thickness is left out, so the editor is given the thicknesses of the other
        // rows.
        if (value != oldThickness)
            existing.append(value);
    }
    ThicknessEditDialog editor;
    editor.setThickness(oldThickness);
    editor.setExposure(oldExposure);
    editor.setFirstThreeExposure(oldFirstThree);
    editor.setExistedThickness(existing);
    if (editor.exec() != QDialog::Accepted)
        return;
    const double t = editor.getThickness();
    const double e = editor.getExposure();
    const double f = editor.getFirstThreeExposure();
    if (t != oldThickness) {
        // The row is written before the sort, after which the same number may refer to another
        // row.
        setTableRow(row, t, e, f);
        m_model->sort(0, Qt::AscendingOrder);
        rebuildThicknessItems();
        // Comes after the rebuild so that the slots find the new text. If 0.05 becomes 0.08 in a
        // table with one row, both lists run empty and 0.08 then becomes current, which looks up
        // its exposures.
        modifyThicknessComboBox(oldThickness, t);
        return;
    }
    for (int column : {1, 2}) {
        const QString value = general(column == 1 ? e : f);
        m_model->item(row, column)->setText(value + QStringLiteral(" s"));
        m_model->item(row, column)->setData(value, Qt::UserRole);
    }
    for (ThicknessItem& item : m_resinSetting.thicknessSetting.items) {
        if (item.thickness.toDouble() == t) {
            item.exposure = general(e);
            item.firstThreeExposure = general(f);
        }
    }
    // The selection has not changed, so no currentIndexChanged arrives to refresh the group; its
    // field and parameter are updated here. The first three layers take f, the others e.
    if (m_firstThree.thickness->currentIndex() >= 0
        && m_firstThree.thickness->currentData().toString().toDouble() == t) {
        m_firstThree.exposure->setText(shownSeconds(general(f)));
        m_resinSetting.firstThreePreference.parameter.exposure = float(f);
    }
    if (m_others.thickness->currentIndex() >= 0 && m_others.thickness->currentData().toString().toDouble() == t) {
        m_others.exposure->setText(shownSeconds(general(e)));
        m_resinSetting.othersPreference.parameter.exposure = float(e);
    }
}

// Finds the chosen thickness by its text in the stored items and copies it with its exposure to
// the preference. For a row with exposure 8 and first-three exposure 30, the first group gets 30
// and the other 8. Without a selection the field is cleared while the preference keeps its values;
// a thickness with no stored item changes nothing.
void Dialog::onThicknessChosen(const Group& group, SlicePreference& preference, bool firstThree, int index)
{
    if (index < 0) {
        group.exposure->clear();
        return;
    }
    const QString thickness = group.thickness->itemData(index).toString();
    for (const ThicknessItem& row : m_resinSetting.thicknessSetting.items) {
        if (row.thickness != thickness)
            continue;
        const QString exposure = firstThree ? row.firstThreeExposure : row.exposure;
        group.exposure->setText(shownSeconds(exposure));
        preference.parameter.thickness = thickness.toDouble();
        preference.parameter.exposure = exposure.toFloat();
        return;
    }
}

void Dialog::on_thicknessFirstThree_currentIndexChanged(int index)
{
    onThicknessChosen(m_firstThree, m_resinSetting.firstThreePreference, true, index);
}

void Dialog::on_ThicknessOthers_currentIndexChanged(int index)
{
    onThicknessChosen(m_others, m_resinSetting.othersPreference, false, index);
}

// Ignores the index -1 of a list without a selection, so a loaded value that has no entry is kept:
// a cooldown of 7 leaves the list blank, and the working copy still holds 7.
void Dialog::setIntFromCombo(const QComboBox* combo, int index, int& field)
{
    if (index >= 0)
        field = combo->itemData(index).toString().toInt();
}

void Dialog::on_cooldownFirstThree_currentIndexChanged(int index)
{
    setIntFromCombo(m_firstThree.cooldown, index, m_resinSetting.firstThreePreference.parameter.cooldown);
}

void Dialog::on_speedFirstThree_currentIndexChanged(int index)
{
    setIntFromCombo(m_firstThree.speed, index, m_resinSetting.firstThreePreference.parameter.speed);
}

void Dialog::on_heightFirstThree_currentIndexChanged(int index)
{
    setIntFromCombo(m_firstThree.height, index, m_resinSetting.firstThreePreference.parameter.liftHeight);
}

void Dialog::on_cooldownOthers_currentIndexChanged(int index)
{
    setIntFromCombo(m_others.cooldown, index, m_resinSetting.othersPreference.parameter.cooldown);
}

void Dialog::on_speedOthers_currentIndexChanged(int index)
{
    setIntFromCombo(m_others.speed, index, m_resinSetting.othersPreference.parameter.speed);
}

void Dialog::on_heightOthers_currentIndexChanged(int index)
{
    setIntFromCombo(m_others.height, index, m_resinSetting.othersPreference.parameter.liftHeight);
}

// Stored when editing ends and not on each change, so steps on the way to the final number do not
// reach the working copy.
void Dialog::on_powerFirstThree_editingFinished()
{
    m_resinSetting.firstThreePreference.parameter.ledPower = m_firstThree.power->value();
}

void Dialog::on_powerOthers_editingFinished()
{
    m_resinSetting.othersPreference.parameter.ledPower = m_others.power->value();
}

// Runs when the field loses the focus or Return is pressed, provided the validator accepts the
// text.
void Dialog::on_resinLineEdit_editingFinished()
{
    m_resinSetting.name = m_resinLineEdit->text();
}

void Dialog::warn(const QString& text)
{
    KivoPrompts::instance()->warning(this, QPoint(0, 0), tr("Warning"), text, tr("OK"));
}

// The first failed check shows its warning and leaves the dialog open. The empty name is tested
// before the pattern because it would fail that too and get the message about invalid characters.
void Dialog::on_ok_clicked()
{
    if (isResinNameEmpty()) {
        warn(tr("Resin Name is Null or empty. Please try again."));
        return;
    }
    if (!isResinNameValid()) {
        warn(tr("Resin Name contains invalid characters or starts with the occupied letter k. Please try again."));
        return;
    }
    if (isResinNameRepeated()) {
        warn(tr("Resin Name already exists. Please enter a different Resin Name."));
        return;
    }
    if (isThicknessSettingEmpty()) {
        warn(tr("Layer Thickness Settings must contain at least one layer thickness."));
        return;
    }
    accept();
}

void Dialog::on_cancel_clicked()
{
    reject();
}

// The title bar's close button ends the dialog in the same way as Cancel.
void Dialog::onCloseBtnClicked()
{
    reject();
}

void Dialog::drawShadow(QPainter& painter)
{
    KivoFixedDialogFrame::drawShadow(painter, size());
}

// Press, move and release share m_drag, which is given this dialog as the window to work on.
void Dialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void Dialog::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void Dialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

// The window has no system frame, so the painting is handed to the frame helper.
void Dialog::paintEvent(QPaintEvent*)
{
    KivoFixedDialogFrame::paint(this);
}
