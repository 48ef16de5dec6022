#pragma once
#include "KivoInfoDialog.h"

#include <QPoint>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class KivoAdvanceSettingModel;
class KivoTextButton;

// The "Advanced Settings" dialog: hollowing wall thickness, infill style, slice offset scales,
// report generation and the 3D view's manipulators. The values live in the slice settings'
// advanced-setting model; the dialog loads them once and OK hands all six back (Return does the
// same, OK being the default button). Cancel, the close button and Escape write nothing. A report
// folder chosen with the "..." button, and the print-log switch, are stored at once and stay
// stored whatever closes the dialog. Values outside a control's range show as the nearest bound,
// and that is what OK stores. Dragged by its top 30 pixels.
class KivoAdvancedSettingDlg : public KivoInfoDialog
{
    Q_OBJECT
public:
    explicit KivoAdvancedSettingDlg(QWidget* parent = nullptr);
    // As above with the locale name that sizes the form given (labels and width grow for names
    // beginning with "es_"); the plain constructor passes the system locale's name.
    KivoAdvancedSettingDlg(QWidget* parent, const QString& localeName);

    void init();
    void readregistry();
    void readIni() {}

public slots:
    void on_m_Offset_info_clicked();
    void change_reportsDirectory();
    void submit_clicked();
    void cancle_clicked();
    void printLog_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QHBoxLayout* labelledRow(QLabel* label, QWidget* control, int height);

    QString m_localeName;
    int m_labelWidth = 190;
    QLabel* m_pWallThicknessLabel = nullptr;
    QSpinBox* m_pWallThickness = nullptr;
    QComboBox* m_pFillStyle = nullptr;
    QCheckBox* m_pReports = nullptr;
    QCheckBox* m_pManipulators = nullptr;
    KivoTextButton* m_pReportsFolder = nullptr;
    QDoubleSpinBox* m_pOffsetX = nullptr;
    QDoubleSpinBox* m_pOffsetY = nullptr;
    QPushButton* m_Offset_info = nullptr;
    KivoTextButton* m_pCancel = nullptr;
    KivoTextButton* m_pOk = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    // Built and wired, not placed: the print-log switch keeps its stored value.
    QCheckBox* m_pPrintLog = nullptr;
    QString m_startFolder;
    bool m_bPressed = false;
    QPoint m_pressPos;
    KivoAdvanceSettingModel* m_pModel;
};
