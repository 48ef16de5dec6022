// KivoThicknessConfigWidget: the choice of resin, thickness, preference and RVM, and the lists
// behind them kept in step with the preference store and the resin table. Kept apart from the
// segment's fields in KivoThicknessConfigWidget.cpp.
#include "KivoThicknessConfigWidget.h"

#include "KivoComboBox.h"
#include "KivoDoubleSpinBox.h"
#include "KivoLineEdit.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoShownNumber.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceSettings.h"
#include "ResinSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

namespace {

QString thicknessText(double thickness)
{
    return KivoShownNumber::text(thickness);
}

} // namespace

// Each item carries the resin's id as its data and the name as its text, so the other methods look
// resins up by id and a shared or changed name does no harm. Clearing the box and adding the first
// item both change the current index, so a slot connected to the box hears of them during the
// refill.
void KivoThicknessConfigWidget::fillResinBox(const QString& printerType)
{
    m_resinBox->clear();
    for (const auto& pair : m_model->getResinNamePairList()) {
        const ResinSetting resin = m_model->getResinSetting(pair.second);
        if (!KivoSliceSettings::resinOffered(resin, pair.second, printerType))
            continue;
        m_resinBox->addItem(pair.first, pair.second);
        m_resinBox->setItemData(m_resinBox->count() - 1, pair.first, Qt::ToolTipRole);
    }
    // Set last, because only now is the current entry settled; with no resin offered the text, and
    // so the tooltip, is empty.
    m_resinBox->setToolTip(m_resinBox->currentText());
}

// Expects m_rows to hold the new table already. The box is emptied while disconnected, so the
// clearing goes unreported, and is connected again before the rows go in: the first row added to
// an empty combo box becomes current, and that change is reported.
void KivoThicknessConfigWidget::refillThicknessBox()
{
    disconnectThicknessBox();
    m_thicknessBox->clear();
    connectThicknessBox();
    for (const ThicknessItem& row : m_rows)
        addThicknessItem(row.thickness);
}

void KivoThicknessConfigWidget::addThicknessItems(const QStringList& thicknesses)
{
    for (const QString& thickness : thicknesses)
        addThicknessItem(thickness);
}

void KivoThicknessConfigWidget::addThicknessItem(const QString& thickness)
{
    // The item keeps the table's text as its data; it shows the number in the user's format.
    m_thicknessBox->addItem(thicknessText(thickness.toDouble()), thickness);
}

void KivoThicknessConfigWidget::addPreferenceEntry(const QString& name)
{
    // The built-in preset keeps its stored name "Default" as the item's data and shows it in the
    // user's language; the user's own presets show their names.
    const QString shown = name == kDefault ? tr("Default") : name;
    m_preferenceBox->addItem(shown, name);
    m_preferenceBox->setItemData(m_preferenceBox->count() - 1, shown, Qt::ToolTipRole);
}

// Adds behind what the box already holds and clears nothing. Without a store it adds nothing,
// which leaves the built-in preset usable on its own.
void KivoThicknessConfigWidget::appendStorePreferences(int resinId)
{
    if (!m_store)
        return;
    for (const SlicePreference& preference : m_store->getPreferenceListById(resinId).preferences)
        addPreferenceEntry(preference.name);
}

// Takes over the resin chosen in the box. The id and m_rows are stored first, because the handlers
// that run while the boxes below are refilled read both.
void KivoThicknessConfigWidget::on_sel_type(const QString& text)
{
    // A box being cleared reports "no entry": there is no resin to take over then.
    if (m_resinBox->currentIndex() < 0)
        return;
    m_info.resinId = m_resinBox->currentData().toInt();
    m_rows = m_model->getRecommendExposureList(m_info.resinId);

    // Unlike refillThicknessBox(), this fills the box while it is still disconnected, so no
    // thickness is reported here; the preset loaded further down sets it.
    disconnectThicknessBox();
    m_thicknessBox->clear();
    addThicknessItems(m_model->getThicknessList(m_info.resinId));
    connectThicknessBox();

    disconnectPreferenceBox();
    m_preferenceBox->clear();
    // Connected again before the first entry goes in: "Default" becomes current in the empty box,
    // and that change is what gets the preset loaded. The store's entries that follow leave the
    // current index alone.
    connectPreferenceBox();
    addPreferenceEntry(kDefault);
    appendStorePreferences(m_info.resinId);

    m_resinBox->setToolTip(text);
    emit resinTypeChanged(m_info.resinId);
    // Runs last, since it judges the new m_info.resinId and may untick RVM, which reloads rows and
    // preset for that resin.
    updateRvmState(KivoPrinterTypeMgr::getInstance()->getPrinterType());
}

void KivoThicknessConfigWidget::on_sel_thickness(const QString& text)
{
    // Only a table row names a thickness here; anything else (a box being cleared) keeps the
    // value in use and the exposure that goes with it.
    bool ok = false;
    const double thickness = text.toDouble(&ok);
    if (!ok || !KivoSliceSegmentRules::thicknessError(thickness).isEmpty())
        return;
    m_info.thickness = thickness;
    // Stays at 1.0 when no row matches. Rows are compared as numbers, so "0.1" and "0.100" are the
    // same thickness, and if two rows match, the later one wins.
    double exposure = 1.0;
    for (const ThicknessItem& row : m_rows) {
        if (row.thickness.toDouble() == m_info.thickness)
            exposure = (m_isFirstThree ? row.firstThreeExposure : row.exposure).toDouble();
    }
    m_exposureEdit->setText(exposureText(exposure));
    publish();
}

// Loads a preset into the fields. The argument is the stored name from the item's data, so the
// comparison with kDefault holds in every language. The built-in preset comes from the resin
// itself, with one set for the first three segments and one for the others; named presets come
// from the store.
void KivoThicknessConfigWidget::onPreferenceIndexChanged(QString name)
{
    m_info.preferenceName = name;
    SliceParameter set;
    if (name != kDefault) {
        if (m_store)
            set = m_store->getPreferenceById(m_info.resinId, name).parameter;
    } else {
        const ResinSetting resin = m_model->getResinSetting(m_info.resinId);
        set = m_isFirstThree ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
    }
    // Goes before the other fields: a change here that reaches onRVMChecked() swaps the rows and
    // overwrites cooldown, speed and height, and the lines below then put in the preset's own
    // values. Setting the state the box already has emits no toggle, so the two methods do not
    // call each other endlessly.
    m_rvmBox->setChecked(set.rvm);
    setThickness(set.thickness);
    setExposure(set.exposure);
    setCooldown(set.cooldown);
    m_shrinkSpin->setValue(set.pixelShrink);
    setSpeed(set.speed);
    setHeight(set.liftHeight);
    m_infillSlider->setValue(set.infill);
    m_powerSpin->setValue(set.ledPower);
    m_preferenceBox->setToolTip(m_preferenceBox->currentText());
    settleFields();
    publish();
}

// Ticking swaps in the RVM table's rows and values and locks height and speed; unticking undoes
// this and loads the selected preset again, since the values in use before were not kept.
void KivoThicknessConfigWidget::onRVMChecked(bool checked)
{
    m_info.rvm = checked;
    if (checked) {
        const RVMSetting rvm = m_model->getRVMSetting(m_info.resinId);
        m_rows = rvm.thicknessSetting.items;
        refillThicknessBox();
        // Added before setHeight() so that a lift height of 0 has an entry to select.
        m_heightBox->addItem(QStringLiteral("0"), QStringLiteral("0"));
        setCooldown(rvm.cooldown);
        setSpeed(rvm.speed);
        setHeight(rvm.liftHeight);
        m_heightBox->setEnabled(false);
        m_speedBox->setEnabled(false);
    } else {
        m_rows = m_model->getRecommendExposureList(m_info.resinId);
        refillThicknessBox();
        // Counts down because removing an item shifts the ones after it; counting up would skip
        // the neighbour of each removed entry.
        for (int i = m_heightBox->count() - 1; i >= 0; --i) {
            if (m_heightBox->itemData(i).toInt() == 0)
                m_heightBox->removeItem(i);
        }
        // Needs the resin's own rows back and the "0" height gone, as it selects thickness and
        // height anew.
        onPreferenceIndexChanged(m_preferenceBox->currentData().toString());
        m_heightBox->setEnabled(true);
        m_speedBox->setEnabled(true);
    }
}

// An exact match against a fixed list: for a printer type not named here, updateRvmState()
// disables and unticks the box.
bool KivoThicknessConfigWidget::isRvmPrinterType(const QString& printerType)
{
    return printerType == KivoPrinterType::MORVO_OL || printerType == KivoPrinterType::MORVO_PRO_OL
        || printerType == KivoPrinterType::MORVO_PLUS_RVM || printerType == KivoPrinterType::MORVO_PRO_RVM
        || printerType == KivoPrinterType::MORVO_J_RVM;
}

bool KivoThicknessConfigWidget::isRvmResinType(int id) const
{
    return m_model->getResinSetting(id).rvm;
}

// RVM needs both a printer and a resin that support it. When both do, the box is only made
// available and its tick is left as it was.
void KivoThicknessConfigWidget::updateRvmState(const QString& printerType)
{
    if (isRvmPrinterType(printerType) && isRvmResinType(m_info.resinId)) {
        m_rvmBox->setEnabled(true);
    } else {
        m_rvmBox->setEnabled(false);
        m_rvmBox->setChecked(false);
    }
}

void KivoThicknessConfigWidget::setPreferenceModel(KivoSlicePreferenceModel* store)
{
    // Cuts every connection from the old store to this widget; otherwise its changes would keep
    // altering the list beside those of the new store.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store) {
        connect(m_store, &KivoSlicePreferenceModel::preferenceAdded, this,
                &KivoThicknessConfigWidget::onPreferenceAdded);
        connect(m_store, &KivoSlicePreferenceModel::preferenceRemoved, this,
                &KivoThicknessConfigWidget::onPreferenceRemoved);
        connect(m_store, &KivoSlicePreferenceModel::preferenceNameModified, this,
                &KivoThicknessConfigWidget::onPreferenceNameModified);
    }
    const int resinId = m_resinBox->currentData().toInt();
    // Stored before the first entry is added, because that entry can become current and set off a
    // handler that reads the rows.
    m_rows = m_model->getRecommendExposureList(resinId);
    addPreferenceEntry(kDefault);
    appendStorePreferences(resinId);
}

void KivoThicknessConfigWidget::onPreferenceAdded(const QString& name)
{
    addPreferenceEntry(name);
    m_preferenceBox->setToolTip(m_preferenceBox->currentText());
}

void KivoThicknessConfigWidget::onPreferenceRemoved(const QString& name)
{
    // Searches the stored name, not the label, and minds case, so "Fine" and "fine" are different
    // presets. If the removed entry was current, the box moves to another one, hence the new
    // tooltip.
    const int index = m_preferenceBox->findData(name, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_preferenceBox->removeItem(index);
    m_preferenceBox->setToolTip(m_preferenceBox->currentText());
}

void KivoThicknessConfigWidget::onPreferenceNameModified(const QString& oldName, const QString& newName)
{
    const int index = m_preferenceBox->findData(oldName, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // Renamed in place: the index stays, so a selected preset remains selected and its fields are
    // not loaded again.
    m_preferenceBox->setItemText(index, newName);
    // Replaces the stored name as well; without it a later removal or rename would not find the
    // entry.
    m_preferenceBox->setItemData(index, newName);
    m_preferenceBox->setItemData(index, newName, Qt::ToolTipRole);
    m_preferenceBox->setToolTip(m_preferenceBox->currentText());
}

void KivoThicknessConfigWidget::onResinSettingAdded(int resinId)
{
    const ResinSetting resin = m_model->getResinSetting(resinId);
    // The same test as in fillResinBox(), so a resin added later is listed under the same
    // conditions.
    if (!KivoSliceSettings::resinOffered(resin, resinId, KivoPrinterTypeMgr::getInstance()->getPrinterType()))
        return;
    m_resinBox->addItem(resin.name, resinId);
    m_resinBox->setItemData(m_resinBox->count() - 1, resin.name, Qt::ToolTipRole);
    m_resinBox->setToolTip(m_resinBox->currentText());
}

void KivoThicknessConfigWidget::onResinSettingModified(int resinId)
{
    const int index = m_resinBox->findData(resinId);
    if (index < 0)
        return;
    const QString name = m_model->getResinSetting(resinId).name;
    m_resinBox->setItemText(index, name);
    m_resinBox->setItemData(index, name, Qt::ToolTipRole);
    m_resinBox->setToolTip(m_resinBox->currentText());
    // New text does not move the current index, so the box would stay silent; the signal is
    // emitted by hand to have the selected resin's values read again.
    if (index == m_resinBox->currentIndex())
        emit m_resinBox->currentIndexChanged(index);
}

void KivoThicknessConfigWidget::onResinSettingRemoved(int resinId)
{
    // Removing the current resin moves the selection to a neighbour, or to none if it was the
    // last, a case on_sel_type() returns from at once.
    const int index = m_resinBox->findData(resinId);
    if (index >= 0)
        m_resinBox->removeItem(index);
    m_resinBox->setToolTip(m_resinBox->currentText());
}

// Returns the text of the check, not a yes or no. It judges the two arguments against the resin
// table and the current printer type and does not look at the boxes.
QString KivoThicknessConfigWidget::isValid(const QString& resinName, const QString& thickness) const
{
    return KivoSliceSettings::commandLineError(*m_model, KivoPrinterTypeMgr::getInstance()->getPrinterType(), resinName,
                                               thickness);
}
