#pragma once
// The settings box of one SLC row: the resin to convert with and the output
// folder. A frameless tool window dragged by its title band; it follows the
// resin table (added, removed and renamed resins) for as long as it lives.
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class KivoSliceConfigureModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class convertFileParamWidget : public QWidget
{
    Q_OBJECT
public:
    // Picks a folder: (title, start folder) -> the chosen folder, empty on
    // cancel.
    using FolderChooser = std::function<QString(const QString&, const QString&)>;

    explicit convertFileParamWidget(QWidget* parent = nullptr);
    // Replaces the folder dialog (tests answer it); null restores the dialog.
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLabel* label_resinType = nullptr;
    QComboBox* comboBox_resinType = nullptr;
    QLabel* label_saveDir = nullptr;
    QLineEdit* lineEdit_saveDir = nullptr;
    QPushButton* pushButton_saveDir = nullptr;
    QPushButton* pushButton_OK = nullptr;

signals:
    void sig_ConvertParam(QString desName, QString resinType, int resinTypeId);

public slots:
    void m_pConvertOkBtn_clicked();
    void m_pSaveDirBtn_clicked();
    void onResinSettingAdded(int resinId);
    void onResinSettingRemoved(int resinId);
    void onResinSettingModified(int resinId);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int lastIndexOf(int resinId) const;

    KivoSliceConfigureModel* m_model = nullptr;
    FolderChooser m_chooser;
    bool m_dragging = false;
    QPoint m_pressOffset;
};
