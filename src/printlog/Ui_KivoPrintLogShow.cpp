/*
 * Builds the print-log window's widget tree in one pass and stores the widgets in public members
 * for the window's code to fill and connect. The small helpers create a widget, give it its object
 * name and apply a common look; setupUi then stacks the title bar, the search and totals rows, and
 * the table with its pager in one column. Parents own their children, so nothing here is deleted
 * by hand. setupUi is for one call per form, since a second would create another full set of
 * widgets.
 */
#include "Ui_KivoPrintLogShow.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Each widget gets its parent on creation, so the form's destruction frees it. The object name is
// what "#name" selectors and findChild() look up.
template <class T> T* named(QWidget* parent, const char* name)
{
    T* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    QLabel* result = named<QLabel>(parent, name);
    result->setText(text);
    return result;
}

// An output field: being disabled it takes no typing or focus, while setText() from code still
// works.
QLineEdit* display(QWidget* parent, const char* name)
{
    QLineEdit* edit = named<QLineEdit>(parent, name);
    edit->setEnabled(false);
    edit->setFrame(false);
    edit->setMaximumWidth(100);
    return edit;
}

// The sheet names the row itself, as in "#widget_search { background-color: white; }", so the
// labels and fields inside do not inherit the white background.
QWidget* whiteRow(QWidget* parent, const char* name)
{
    QWidget* row = named<QWidget>(parent, name);
    // Makes Qt paint a style sheet background on a plain container widget.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#%1 { background-color: white; }").arg(QString::fromLatin1(name)));
    return row;
}

} // namespace

void Ui_KivoPrintLogShow::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("KivoPrintLogShow"));
    form->resize(1000, 656);
    // Needed when the form is a QWidget subclass: without it, Qt would not paint the blue
    // background set by the style sheet below.
    form->setAttribute(Qt::WA_StyledBackground);
    form->setStyleSheet(QStringLiteral("#KivoPrintLogShow { background-color: rgb(0, 163, 224);\n}"));
    // A layout built with a widget as its parent installs itself on that widget, so no setLayout()
    // call is needed.
    auto* column = new QVBoxLayout(form);

    widget = named<QWidget>(form, "widget");
    widget->setMinimumHeight(40);
    // With no selector, the rule also reaches the children, which is how the title label gets its
    // white text.
    widget->setStyleSheet(QStringLiteral("color: white;"));
    auto* title = new QHBoxLayout(widget);
    m_pLabelTitle = label(widget, "m_pLabelTitle", QCoreApplication::translate("KivoPrintLogShow", "Print Log "));
    // Takes the translated label text, so window title and visible title share one translation.
    // trimmed() drops the blank at the end of "Print Log ".
    form->setWindowTitle(m_pLabelTitle->text().trimmed());
    QFont titleFont(QStringLiteral("Calibri"), 18);
    titleFont.setBold(true);
    m_pLabelTitle->setFont(titleFont);
    title->addWidget(m_pLabelTitle);
    // The expanding spacer takes the free width and pushes the close button to the right edge.
    title->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnAboutusClose = named<QPushButton>(widget, "m_pBtnAboutusClose");
    m_pBtnAboutusClose->setFixedSize(15, 15);
    m_pBtnAboutusClose->setIconSize(QSize(22, 22));
    m_pBtnAboutusClose->setIcon(form->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    title->addWidget(m_pBtnAboutusClose);
    column->addWidget(widget);

    widget_searchAndresult = named<QWidget>(form, "widget_searchAndresult");
    auto* rows = new QVBoxLayout(widget_searchAndresult);
    widget_search = whiteRow(widget_searchAndresult, "widget_search");
    auto* search = new QHBoxLayout(widget_search);
    label_startTime =
        label(widget_search, "label_startTime", QCoreApplication::translate("KivoPrintLogShow", "Start Time:"));
    dateEdit_startTime = named<QDateEdit>(widget_search, "dateEdit_startTime");
    dateEdit_startTime->setCalendarPopup(true);
    label_EndTime = label(widget_search, "label_EndTime", QCoreApplication::translate("KivoPrintLogShow", "End Time:"));
    dateEdit_endTime = named<QDateEdit>(widget_search, "dateEdit_endTime");
    dateEdit_endTime->setCalendarPopup(true);
    label_resinType =
        label(widget_search, "label_resinType", QCoreApplication::translate("KivoPrintLogShow", "Resin Type:"));
    comboBox_resinType = named<QComboBox>(widget_search, "comboBox_resinType");
    label_printStatus =
        label(widget_search, "label_printStatus", QCoreApplication::translate("KivoPrintLogShow", "Status:"));
    comboBox_printStatus = named<QComboBox>(widget_search, "comboBox_printStatus");
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile. The order of the list is the order from left to right.
    for (QWidget* item : {static_cast<QWidget*>(label_startTime), static_cast<QWidget*>(dateEdit_startTime),
                          static_cast<QWidget*>(label_EndTime), static_cast<QWidget*>(dateEdit_endTime),
                          static_cast<QWidget*>(label_resinType), static_cast<QWidget*>(comboBox_resinType),
                          static_cast<QWidget*>(label_printStatus), static_cast<QWidget*>(comboBox_printStatus)})
        search->addWidget(item);
    // Takes the spare width, so the fields stay together on the left.
    search->addStretch();
    rows->addWidget(widget_search);

    // Second row of the same block: four label and field pairs, left empty here for the totals.
    widget_result = whiteRow(widget_searchAndresult, "widget_result");
    auto* result = new QHBoxLayout(widget_result);
    label_tasksNum = label(widget_result, "label_tasksNum", QCoreApplication::translate("KivoPrintLogShow", "Total:"));
    lineEdit_tasksNum = display(widget_result, "lineEdit_tasksNum");
    label_consumeTime =
        label(widget_result, "label_consumeTime", QCoreApplication::translate("KivoPrintLogShow", "Print Time:"));
    lineEdit_consumeTime = display(widget_result, "lineEdit_consumeTime");
    label_layersNum =
        label(widget_result, "label_layersNum", QCoreApplication::translate("KivoPrintLogShow", "Layers:"));
    lineEdit_layersNum = display(widget_result, "lineEdit_layersNum");
    label_consumption = label(widget_result, "label_consumption",
                              QCoreApplication::translate("KivoPrintLogShow", "Resin Consumption(mL):"));
    lineEdit_consumption = display(widget_result, "lineEdit_consumption");
    for (QWidget* item : {static_cast<QWidget*>(label_tasksNum), static_cast<QWidget*>(lineEdit_tasksNum),
                          static_cast<QWidget*>(label_consumeTime), static_cast<QWidget*>(lineEdit_consumeTime),
                          static_cast<QWidget*>(label_layersNum), static_cast<QWidget*>(lineEdit_layersNum),
                          static_cast<QWidget*>(label_consumption), static_cast<QWidget*>(lineEdit_consumption)})
        result->addWidget(item);
    result->addStretch();
    rows->addWidget(widget_result);
    column->addWidget(widget_searchAndresult);

    widget_detail = whiteRow(form, "widget_detail");
    widget_detail->setMinimumWidth(700);
    auto* detail = new QVBoxLayout(widget_detail);
    tableWidget = named<QTableWidget>(widget_detail, "tableWidget");
    // Starts with 15 empty rows and 10 columns; the column headings are not set here.
    tableWidget->setRowCount(15);
    tableWidget->setColumnCount(10);
    tableWidget->verticalHeader()->setVisible(false);
    detail->addWidget(tableWidget);
    // Has no parent yet; addLayout() below hands it to the detail column, which then owns it.
    auto* pager = new QHBoxLayout();
    pager->addStretch();
    m_pBtnLast = named<QPushButton>(widget_detail, "m_pBtnLast");
    m_pBtnLast->setIcon(form->style()->standardIcon(QStyle::SP_ArrowLeft));
    // Both page numbers start at "0" as plain text, untranslated, until other code sets them.
    m_pLabelCurrentpage = label(widget_detail, "m_pLabelCurrentpage", QStringLiteral("0"));
    label_6 = label(widget_detail, "label_6", QStringLiteral("/"));
    m_pLabelTotalPage = label(widget_detail, "m_pLabelTotalPage", QStringLiteral("0"));
    m_pBtnNext = named<QPushButton>(widget_detail, "m_pBtnNext");
    m_pBtnNext->setIcon(form->style()->standardIcon(QStyle::SP_ArrowRight));
    // Reads as left arrow, current page, "/", total pages, right arrow. The stretches before and
    // after the group keep it centred.
    for (QWidget* item :
         {static_cast<QWidget*>(m_pBtnLast), static_cast<QWidget*>(m_pLabelCurrentpage), static_cast<QWidget*>(label_6),
          static_cast<QWidget*>(m_pLabelTotalPage), static_cast<QWidget*>(m_pBtnNext)})
        pager->addWidget(item);
    pager->addStretch();
    detail->addLayout(pager);
    // The only item in the column with a stretch factor, so extra height goes to the table area
    // while the title and search block keep their size.
    column->addWidget(widget_detail, 1);
}
