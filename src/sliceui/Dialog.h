#pragma once
#include "KivoFramelessDrag.h"
#include "ResinSetting.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTreeView;

// "3rd Party Resin Parameters": creates or changes one user-defined resin: its name, its table of
// layer thicknesses (each with the exposure of the first three layers and of the other layers)
// and its two default preferences. The editor keeps the whole record and changes it as the user
// works; nothing is stored until the caller reads getResinSetting() after acceptance. OK (Return
// too) refuses an empty, malformed or existing name and an empty thickness table with a warning.
class Dialog : public QDialog
{
    Q_OBJECT

public:
    explicit Dialog(QWidget* parent = nullptr);

    void setExistedResinNameList(const QVector<QString>& names);
    // Loads a stored resin; at most once, before the dialog runs.
    void setResinSetting(const ResinSetting& setting);
    ResinSetting getResinSetting() const { return m_resinSetting; }

    bool isResinNameEmpty() const;
    bool isResinNameValid() const;
    bool isResinNameRepeated() const;
    bool isThicknessSettingEmpty() const;

    void addThicknessComboBox(double thickness);
    void removeThicknessComboBox(double thickness);
    void modifyThicknessComboBox(double oldThickness, double newThickness);

    // 2 to 49 characters; the first neither "k" nor one of the sixteen reserved characters, the
    // others not reserved. Case-sensitive.
    static const QString& resinNamePattern();
    static bool isValidResinName(const QString& name);

    void drawShadow(QPainter& painter);

public slots:
    void on_add_clicked();
    void on_pushButton_2_clicked();
    void on_ok_clicked();
    void on_cancel_clicked();
    void on_resinLineEdit_editingFinished();
    void on_thicknessFirstThree_currentIndexChanged(int index);
    void on_ThicknessOthers_currentIndexChanged(int index);
    void on_cooldownFirstThree_currentIndexChanged(int index);
    void on_speedFirstThree_currentIndexChanged(int index);
    void on_heightFirstThree_currentIndexChanged(int index);
    void on_cooldownOthers_currentIndexChanged(int index);
    void on_speedOthers_currentIndexChanged(int index);
    void on_heightOthers_currentIndexChanged(int index);
    void on_powerFirstThree_editingFinished();
    void on_powerOthers_editingFinished();
    void onTreeViewDoubleClicked(const QModelIndex& index);
    void onCloseBtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Group
    {
        QComboBox* cooldown = nullptr;
        QComboBox* speed = nullptr;
        QComboBox* height = nullptr;
        QComboBox* thickness = nullptr;
        QLineEdit* exposure = nullptr;
        QSpinBox* power = nullptr;
    };

    void setupUi();
    QWidget* buildGroup(const QString& objectName, const QString& title, const QString& suffix,
                        const QString& thicknessName, Group& group);
    void initHeader();
    void initOtherWidgets();
    void initResinSetting();
    void initPreference(SlicePreference& preference, const QString& type, const Group& group);
    void appendTableRow(const QString& thicknessDisplay, const QString& thickness, const QString& exposure,
                        const QString& firstThreeExposure);
    void setTableRow(int row, double thickness, double exposure, double firstThreeExposure);
    void rebuildThicknessItems();
    void onThicknessChosen(const Group& group, SlicePreference& preference, bool firstThree, int index);
    static void setIntFromCombo(const QComboBox* combo, int index, int& field);
    static void selectByData(QComboBox* combo, const QString& data);
    void warn(const QString& text);

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLineEdit* m_resinLineEdit = nullptr;
    QTreeView* m_treeView = nullptr;
    Group m_firstThree;
    Group m_others;
    QStandardItemModel* m_model = nullptr;
    ResinSetting m_resinSetting;
    QVector<QString> m_existedNames;
    KivoFramelessDrag m_drag;
};
