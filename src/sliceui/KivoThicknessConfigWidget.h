#pragma once
// One of the two floating slice parameter panels beside the layer slider. The upper panel (flag
// true) edits the segment above the selected boundary, the lower panel (flag false) the one below
// it. The panel keeps one SliceInfo record in step with its controls: every control slot stores
// its field and proposes the record (changeParameter); setters only move controls and let the
// slots do the rest. The record in use comes back through onChangeViewParameter, which shows it
// and proposes nothing.
//
// Resin, thickness rows, named preferences and the RVM mode are tied together here: choosing a
// resin refills the thickness and preference lists and applies the resin's default set, choosing
// a thickness takes the row's exposure, and checking RVM switches to the resin's RVM rows and
// motion defaults.
//
// Dialogs and the browser are reached through openers the owner may replace, so tests never
// start a browser. GUI thread only; all connections are direct.
#include "KivoPrinterTypeUpdater.h"
#include "KivoWidget.h"
#include "SliceInfo.h"
#include "ThicknessSetting.h"

#include <QMetaObject>
#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>

class KivoComboBox;
class KivoLineEdit;
class KivoNumberFieldGuard;
class KivoSliceConfigureModel;
class KivoSlicePreferenceModel;
class KivoTextButton;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRegExpValidator;
class QSlider;
class QSpinBox;

class KivoThicknessConfigWidget : public KivoWidget, public KivoPrinterTypeUpdater
{
    Q_OBJECT
public:
    // The model is not owned and must outlive the panel. Registers as printer-type listener.
    KivoThicknessConfigWidget(QWidget* parent, KivoSliceConfigureModel* model, bool isUpper);
    // Unregisters from the printer-type registry.
    ~KivoThicknessConfigWidget() override;

    void updateType(const QString& type) override;

    // An empty type means the current one. Refills the lists (unless the type is not "MORVO C"
    // and the resin list is complete), reads the record from the controls and publishes it.
    void resetParameters(QString printerType);
    void initViewStatusByPrinterType();
    void initFrinkStatus(bool flicker);
    void updateViewByPrinterType(const QString& printerType);

    void setThickness(double thickness);
    void setExposure(float exposure);
    void setCooldown(int cooldown);
    void setSpeed(int speed);
    void setHeight(int height);
    void setResinType(int id);
    void setPreference(const QString& name);
    void setPixelShrink(double shrink);
    void setInfill(int infill);
    void setPower(int power);
    void setFlicker(bool flicker);
    void setPause(bool pause);
    void setRvm(bool rvm);

    // Attaches the preference store (detaching an earlier one) and lists the current resin's
    // preferences after "Default".
    void setPreferenceModel(KivoSlicePreferenceModel* store);
    // Checks a command-line resin name and thickness text (exact texts) against the resin table
    // for the current printer type: empty when the type offers both, else the message. Changes
    // nothing.
    QString isValid(const QString& resinName, const QString& thickness) const;
    void updateRvmState(const QString& printerType);
    static bool isRvmPrinterType(const QString& printerType);
    // The exposure (s) an exposure text stands for, or -1 when it is no value of the field's
    // range 0.1 to 25.5 ("", "0", ".0", "26").
    static float exposureOfText(const QString& text);
    bool isRvmResinType(int id) const;

    SliceInfo currentInfo() const { return m_info; }
    bool isUpper() const { return m_isUpper; }
    bool isFirstThree() const { return m_isFirstThree; }
    QVector<ThicknessItem> currentThicknessRows() const { return m_rows; }

    // Replaceable openers: help pages (default: the system browser), the user resin list (default:
    // KivoSelfDefineResin on the panel's configuration model) and the RVM information dialog
    // (default: RvmDialog over the panel).
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
    void setResinListOpener(std::function<void()> opener) { m_resinListOpener = std::move(opener); }
    void setRvmInfoOpener(std::function<void(QWidget*)> opener) { m_rvmInfoOpener = std::move(opener); }

signals:
    void changeParameter(SliceInfo info);
    void advanceTriggered();
    void widgetChanged();
    void resinTypeChanged(int id);
    void execPreferenceDialog();
    void sendCurrentSliceInfo(SliceInfo info);
    void sizeChanged();
    void initFrinkByPrinterType(SliceInfo info);

public slots:
    // Says in the panel why a value was not taken (a field's refusal, or one from below the
    // panel); the fields show the values in use. Said until the panel fills its fields again.
    void showRefusal(const QString& reason);
    void onChangeViewParameter(SliceInfo info, bool isFirstThree);
    void slotExtension();

    void on_sel_type(const QString& text);
    void on_sel_thickness(const QString& text);
    void onPreferenceIndexChanged(QString name);
    void onRVMChecked(bool checked);

    void on_editChanged_thickness(const QString& text);
    void onExposureEdited(const QString& text);
    void onCooldownActived(const QString& text);
    void on_editChanged_cooldown(const QString& text);
    void onShrinkValueChanged(double value);
    void onSpeedActived(const QString& text);
    void onLiftHeightActived(const QString& text);
    void on_editChanged_height(const QString& text);
    void onInfillValueChanged(int value);
    void onPauseChecked(bool checked);
    void onPowerValueChanged(int value);
    void onFlickerChecked(bool checked);

    void onPreferenceBtnClicked();
    void onTypeBtnClicked();
    void onShrinkHelpBtnClicked();
    void onFlickerHelpBtnClicked();
    void onRvmInfoBtnClicked();
    void onSettingInfoBtnClicked();

    void onPreferenceAdded(const QString& name);
    void onPreferenceRemoved(const QString& name);
    void onPreferenceNameModified(const QString& oldName, const QString& newName);
    void onResinSettingAdded(int resinId);
    void onResinSettingModified(int resinId);
    void onResinSettingRemoved(int resinId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The preference every resin has, under this untranslated name.
    static const QString kDefault;
    static QString exposureText(double exposure);
    // Rows whose visibility follows the printer type.
    enum Row
    {
        RowFlicker,
        RowPreference,
        RowPower,
        RowInfill,
        RowRvm,
        RowPause,
        RowCount
    };

    void buildControls();
    // Number fields say what they take and show the value in use after a refused entry.
    void guardNumberFields();
    // The title naming the layers the panel sets (the first three, or the others).
    void updateTitle();
    // After the panel filled its fields itself: a field left holding no value it can take goes
    // back to the value in use and says why.
    void settleFields();
    // The thickness text for the value in use: its row's text when a row holds it.
    QString thicknessInUseText() const;
    void makeConnections();
    void publish();
    // The controls and the record set to a segment in use.
    void showRecord(const SliceInfo& info, bool isFirstThree);
    void setRowVisible(Row row, bool visible);
    void fillResinBox(const QString& printerType);
    void fillCooldownBox();
    void fillSpeedBox();
    void fillHeightBox();
    void connectThicknessBox();
    void disconnectThicknessBox();
    void connectPreferenceBox();
    void disconnectPreferenceBox();
    // Clears the thickness box and adds the thickness texts of the current rows, with the
    // thickness entry slot disconnected while clearing.
    void refillThicknessBox();
    void addThicknessItems(const QStringList& thicknesses);
    void addThicknessItem(const QString& thickness);
    void addPreferenceEntry(const QString& name);
    void appendStorePreferences(int resinId);

    KivoSliceConfigureModel* m_model = nullptr;
    KivoSlicePreferenceModel* m_store = nullptr;
    SliceInfo m_info;
    QVector<ThicknessItem> m_rows;
    bool m_isFirstThree = false;
    const bool m_isUpper;

    QWidget* m_basicPane = nullptr;
    QWidget* m_advancedPane = nullptr;
    QComboBox* m_resinBox = nullptr;
    QPushButton* m_resinBtn = nullptr;
    QComboBox* m_preferenceBox = nullptr;
    QPushButton* m_preferenceBtn = nullptr;
    KivoComboBox* m_thicknessBox = nullptr;
    KivoLineEdit* m_exposureEdit = nullptr;
    KivoComboBox* m_cooldownBox = nullptr;
    QCheckBox* m_flickerBox = nullptr;
    QPushButton* m_flickerHelp = nullptr;
    KivoTextButton* m_advancedBtn = nullptr;
    QPushButton* m_settingInfoBtn = nullptr;
    QDoubleSpinBox* m_shrinkSpin = nullptr;
    QPushButton* m_shrinkHelp = nullptr;
    QComboBox* m_speedBox = nullptr;
    KivoComboBox* m_heightBox = nullptr;
    QSpinBox* m_powerSpin = nullptr;
    QSlider* m_infillSlider = nullptr;
    QLabel* m_infillLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_refusalLabel = nullptr;
    QVector<KivoNumberFieldGuard*> m_guards;
    QCheckBox* m_rvmBox = nullptr;
    QPushButton* m_rvmInfo = nullptr;
    QCheckBox* m_pauseBox = nullptr;
    QRegExpValidator* m_thicknessValidator = nullptr;
    QRegExpValidator* m_cooldownValidator = nullptr;
    QRegExpValidator* m_heightValidator = nullptr;
    QWidget* m_rowLabels[RowCount] = {};
    QWidget* m_rowFields[RowCount] = {};

    QMetaObject::Connection m_thicknessConnection;
    QMetaObject::Connection m_preferenceConnection;

    std::function<void(const QUrl&)> m_urlOpener;
    std::function<void()> m_resinListOpener;
    std::function<void(QWidget*)> m_rvmInfoOpener;
};
