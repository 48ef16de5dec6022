#pragma once
#include "ResinSetting.h"
#include "SliceInfo.h"
#include "SliceParameter.h"

#include <QDialog>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QVector>

class KivoSliceConfigureModel;
class KivoSlicePreferenceModel;
class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// "Preferences Editor": for every resin type its two built-in default parameter sets and the
// user's named preferences, each unfolded into its twelve parameters, in a two-column tree.
// "Add" turns the values of the panel that opened the dialog into a new preference of the current
// resin, editing a name renames it, "Remove" deletes the selected one; every change goes at once
// to the preference store. The tree is built once, when the configuration model is attached, and
// afterwards changed row by row, also while the dialog is hidden.
//
// One dialog per work-area page. Whoever creates it must, in this order:
//   dialog->setCustomPreferenceModel(manager->getSlicePreferenceModel());
//   dialog->setDefaultPreferenceModel(manager->getSliceConfigModel());
// and connect each parameter panel's sendCurrentSliceInfo(SliceInfo) to onReceiveCurrentSliceInfo
// and its execPreferenceDialog() to exec() (connectPanel does both).
//
// Item data: role kKeyRole holds the row's key (resin id, stored preference name, parameter key
// or raw parameter value), role kKindRole the row kind (kResinRow ...). GUI thread only.
class KivoSlicePreferenceDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kKeyRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 2;
    enum RowKind
    {
        kResinRow = 1,
        kUserPreferenceRow = 2,
        kParameterRow = 3,
        kDefaultPreferenceRow = 4
    };

    explicit KivoSlicePreferenceDialog(QWidget* parent = nullptr);

    // Must come before setDefaultPreferenceModel, which reads the store.
    void setCustomPreferenceModel(KivoSlicePreferenceModel* model);
    // Builds the tree and follows the model's resin additions, changes and removals.
    void setDefaultPreferenceModel(KivoSliceConfigureModel* model);

    // Connects a panel's sendCurrentSliceInfo and execPreferenceDialog signals (any object with
    // those two signals) to this dialog.
    template <typename Panel> void connectPanel(Panel* panel)
    {
        connect(panel, &Panel::sendCurrentSliceInfo, this, &KivoSlicePreferenceDialog::onReceiveCurrentSliceInfo);
        connect(panel, &Panel::execPreferenceDialog, this, &QDialog::exec);
    }

    QStandardItemModel* treeModel() const { return m_model; }
    QTreeView* treeView() const { return m_treeView; }
    int currentResinId() const { return m_currentResinId; }
    SliceParameter currentParameter() const { return m_currentParameter; }

    // Not "Default", 1 to 48 characters, none of % & ' , ; = ? $ * / \ < > | : "
    static bool checkPreferenceName(const QString& name);
    QString allocateName(const QString& baseName, QStandardItem* resinItem) const;

    QStandardItem* getResinItemById(int id) const;
    int findResinRowById(int id);
    QStandardItem* getCurrentResinItem() const;

    // The value text of a parameter as the tree shows it; key as in role kKeyRole.
    QString displayText(const QString& key, const SliceParameter& parameter) const;

public slots:
    void onReceiveCurrentSliceInfo(SliceInfo info);
    void onItemChanged(QStandardItem* item);
    void onAddButtonClicked();
    void onDeleteButtonClicked();
    void onCloseButtonClicked();
    void onResinSettingAdded(int resinId);
    void onResinSettingModified(int resinId);
    void onResinSettingRemoved(int resinId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void initDisplayMaps();
    void initHeader();
    void initDefaultPreferences();
    void initCustomPreferences();
    void appendResinRow(const QString& name, int id);
    void createResinItem(QStandardItem* resinItem, int resinId);
    void createSliceParameter(QStandardItem* parent, const SliceParameter& parameter);
    void initCustomPreferenceList(QStandardItem* resinItem, const QVector<SlicePreference>& preferences);
    void appendPreferenceRow(QStandardItem* resinItem, const QString& name, const SliceParameter& parameter);
    void modifyResinDefaultSetting(QStandardItem* resinItem, const ResinSetting& setting);

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QTreeView* m_treeView = nullptr;
    QStandardItemModel* m_model = nullptr;
    KivoSliceConfigureModel* m_configModel = nullptr;
    KivoSlicePreferenceModel* m_preferenceModel = nullptr;

    int m_currentResinId = 0;
    SliceParameter m_currentParameter;

    QMap<int, QString> m_cooldownMap;
    QMap<int, QString> m_speedMap;
    QMap<int, QString> m_liftMap;
    QMap<int, QString> m_dosageMap;

    bool m_dragging = false;
    QPoint m_pressPoint;
};
