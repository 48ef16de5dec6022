#pragma once
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

// The widgets of the print-log window's form "KivoPrintLogShow", built in code under the object
// names the style sheet and the tests use. setupUi makes them children of the given widget.
class Ui_KivoPrintLogShow
{
public:
    QWidget* widget = nullptr; // title bar
    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QWidget* widget_searchAndresult = nullptr;
    QWidget* widget_search = nullptr;
    QLabel* label_startTime = nullptr;
    QDateEdit* dateEdit_startTime = nullptr;
    QLabel* label_EndTime = nullptr;
    QDateEdit* dateEdit_endTime = nullptr;
    QLabel* label_resinType = nullptr;
    QComboBox* comboBox_resinType = nullptr;
    QLabel* label_printStatus = nullptr;
    QComboBox* comboBox_printStatus = nullptr;
    QWidget* widget_result = nullptr;
    QLabel* label_tasksNum = nullptr;
    QLineEdit* lineEdit_tasksNum = nullptr;
    QLabel* label_consumeTime = nullptr;
    QLineEdit* lineEdit_consumeTime = nullptr;
    QLabel* label_layersNum = nullptr;
    QLineEdit* lineEdit_layersNum = nullptr;
    QLabel* label_consumption = nullptr;
    QLineEdit* lineEdit_consumption = nullptr;
    QWidget* widget_detail = nullptr;
    QTableWidget* tableWidget = nullptr;
    QPushButton* m_pBtnLast = nullptr;
    QLabel* m_pLabelCurrentpage = nullptr;
    QLabel* label_6 = nullptr;
    QLabel* m_pLabelTotalPage = nullptr;
    QPushButton* m_pBtnNext = nullptr;

    void setupUi(QWidget* form);
};
