/*
 * Declares a plain holder of widget pointers with two public steps: setupUi creates the widgets
 * and stores them, and retranslateUi rewrites their texts after that. The pointers are public so
 * that the page can reach its widgets directly.
 */
#pragma once
#include <QString>

class KivoPrintProcessWid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The widgets of a printer's control page, built in code with the object names the style sheet
// and the page's automatic slot connections rely on. Texts are translated in the context
// "PrinterWidget". The page owns the form and deletes it; the widgets are the page's children.
class PrinterWidgetForm
{
public:
    // Must come before any use of the members below, and calls retranslateUi itself at its end.
    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);

    // The containers, from the whole control area down to the resin cell. Like the other members
    // they are null until setupUi has run.
    QWidget* m_pWidgetControlUI = nullptr;
    QWidget* m_pUpLeftWidget = nullptr;
    QWidget* m_pWidgetAboutPrinter = nullptr;
    QWidget* m_pWidgetCircle = nullptr;
    QWidget* m_pUpRightWidget = nullptr;
    QWidget* m_pWidgetDownPrinterWidget = nullptr;
    QWidget* m_pWidgetAboutTask = nullptr;
    QWidget* m_pWidgetResinLevel = nullptr;

    QLabel* printerAlias_lbl = nullptr;
    QLineEdit* printerAlias_edit = nullptr;
    QLabel* printerSN_lbl = nullptr;
    QLabel* printerSN_value = nullptr;
    QLabel* m_pVersionTitle = nullptr;
    QLabel* printerVersion_lbl = nullptr;
    QLabel* m_pLabelUpdateFlag = nullptr;

    // The tool buttons of the right column, then the cancel button, which sits in the lower part.
    QPushButton* fillbtn = nullptr;
    QPushButton* redrawbtn = nullptr;
    QPushButton* cleanbtn = nullptr;
    QPushButton* mixBtn = nullptr;
    QPushButton* detectbtn = nullptr;
    QPushButton* resetZbtn = nullptr;
    QPushButton* fineAdjustZbtn = nullptr;
    QPushButton* ResinLevelbtn = nullptr;
    QPushButton* autoPumpBtn = nullptr;
    QPushButton* m_pBtnPrinterSetting = nullptr;
    QPushButton* MenuFactory = nullptr;
    QPushButton* printLog = nullptr;
    QPushButton* cancel_job = nullptr;

    // Captions end in _lbl or Label and values in _value or Value. Most values are
    // KivoTaskValueLabel objects held as QLabel; the two resin values are plain labels.
    QLabel* modelname_lbl = nullptr;
    QLabel* modelname_value = nullptr;
    QLabel* currentLayer_lbl = nullptr;
    QLabel* currentLayer_value = nullptr;
    QLabel* remaining_lbl = nullptr;
    QLabel* remaining_value = nullptr;
    QLabel* estimated_lbl = nullptr;
    QLabel* estimated_value = nullptr;
    QLabel* volume_lbl = nullptr;
    QLabel* volume_value = nullptr;
    QLabel* resin_lbl = nullptr;
    QLabel* resin_bottle_value = nullptr;
    QLabel* resin_pool_value = nullptr;
    QLabel* temperature_lbl = nullptr;
    QLabel* temperature_value = nullptr;
    QLabel* m_pUSBLabel = nullptr;
    QLabel* m_pUSBValue = nullptr;
    QLabel* lid_lbl = nullptr;
    QLabel* lid_value = nullptr;

private:
    QPushButton* iconButton(QWidget* parent, const char* name, bool checkable);
    // Writes the new widgets into the two pointer references, so pass the members themselves, not
    // copies.
    void taskRow(QGridLayout* grid, int row, QLabel*& label, const char* labelName, QLabel*& value,
                 const char* valueName);
};
