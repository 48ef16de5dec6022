#pragma once
// The model information form shared by the edit dialog of an uploaded model and the publishing
// window: picture strip, name, category, licence, fee or Free, summary, the community guideline
// with its confirmation box, a red error line and the Cancel, Submit and Upload buttons. It only
// builds and labels the widgets (owned by the host through parenting); each window fills the
// category list, hides what it does not use and connects the controls.
#include <QCoreApplication>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

class Ui_KivoUploadModelWin
{
    Q_DECLARE_TR_FUNCTIONS(KivoUploadModelWin)

public:
    // Builds every widget on the host, translates the texts and connects the host's slots named
    // after the form's elements.
    void setupUi(QWidget* host);
    // Sets every text again; the licence box is refilled, so its choice returns to the first.
    void retranslateUi(QWidget* host);

    // The eight lines of the community guideline, each ended by a line feed (untranslated).
    static QString guidelineText();

    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* title_label = nullptr;
    QPushButton* close_btn = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* widget_ModelInfo = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QWidget* m_pWidgetEditPicture = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QPushButton* m_pBtnEditPicUIAddPic = nullptr;
    QLabel* modelname_label = nullptr;
    QLineEdit* modelname_lineedit = nullptr;
    QLabel* category_label = nullptr;
    QComboBox* category_combobox = nullptr;
    QLabel* llicense_label = nullptr;
    QComboBox* license_combobox = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* licensefee_label = nullptr;
    QCheckBox* free_btn = nullptr;
    QLabel* dollars_label = nullptr;
    QLineEdit* dollar_lineedit = nullptr;
    QLabel* description_label = nullptr;
    QTextEdit* description_lineedit = nullptr;
    QWidget* widget_Guidline = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QLabel* label = nullptr;
    QPlainTextEdit* plainTextEdit = nullptr;
    QCheckBox* agree_checkbox = nullptr;
    QWidget* widget_Oprate = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QLabel* error_label = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* cancel_btn = nullptr;
    QPushButton* m_pBtnEditPicUISubmit = nullptr;
    QPushButton* upload_btn = nullptr;
};
