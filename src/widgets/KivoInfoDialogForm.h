#pragma once
#include <QFont>
#include <QMargins>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// Pieces shared by the forms of the help menu's information dialogs (About, keyboard shortcuts):
// the blue header with its white title and 15 x 15 close button, and the OK button.
namespace KivoInfoDialogForm {

// "Calibri" at the point size; weight 75 is bold, -1 keeps the default weight.
QFont calibri(int pointSize, int weight = -1);

struct Header
{
    QWidget* widget;
    QLabel* title;
    QPushButton* close;
};

// "m_pWidgetupAboutus", 42 high, holding "m_pLabelTitle", a spacer and "m_pBtnAboutusClose"; added
// to the layout.
Header addHeader(QWidget* parent, QVBoxLayout* layout, const QMargins& rowMargins);

// An 80 x 23 OK button in 13 pt Calibri, right-aligned in a footer widget added to the layout.
QPushButton* addOkFooter(QWidget* parent, QVBoxLayout* layout, const char* footerName, const char* buttonName);

} // namespace KivoInfoDialogForm
