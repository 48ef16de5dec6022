/*
 * Builds header and footer widgets in code for dialogs that share them. Each function creates its
 * widgets under the given parent, appends the result to the caller's layout and returns the pieces
 * the caller still has to fill in, such as the texts. Qt's parent chain owns the widgets, so the
 * returned pointers must not be deleted separately.
 */
#include "KivoInfoDialogForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace KivoInfoDialogForm {

QFont calibri(int pointSize, int weight)
{
    QFont font;
    font.setFamily("Calibri");
    // Qt rejects point sizes of 0 or less, so such a value keeps the default size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

Header addHeader(QWidget* parent, QVBoxLayout* layout, const QMargins& rowMargins)
{
    Header header;
    header.widget = new QWidget(parent);
    header.widget->setObjectName("m_pWidgetupAboutus");
    header.widget->setFixedHeight(42);
    auto* column = new QVBoxLayout(header.widget);
    column->setObjectName("verticalLayout_2");
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout_2");
    row->setContentsMargins(rowMargins);
    header.title = new QLabel(header.widget);
    header.title->setObjectName("m_pLabelTitle");
    header.title->setFont(calibri(-1, 75));
    header.title->setLayoutDirection(Qt::LeftToRight);
    // The left-to-right direction set above keeps AlignRight on the right, since Qt mirrors it in
    // right-to-left layouts.
    header.title->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    row->addWidget(header.title);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    header.close = new QPushButton(header.widget);
    // KivoInfoDialog's slot on_m_pBtnAboutusClose_clicked() carries this name, and Qt's connection
    // by name needs the two to match.
    header.close->setObjectName("m_pBtnAboutusClose");
    header.close->setFixedSize(15, 15);
    row->addWidget(header.close);
    column->addLayout(row);
    layout->addWidget(header.widget);
    return header;
}

QPushButton* addOkFooter(QWidget* parent, QVBoxLayout* layout, const char* footerName, const char* buttonName)
{
    auto* footer = new QWidget(parent);
    footer->setObjectName(footerName);
    auto* row = new QHBoxLayout(footer);
    row->setObjectName("horizontalLayout");
    // The expanding spacer takes the spare width and pushes the button to the right edge.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* ok = new QPushButton(footer);
    ok->setObjectName(buttonName);
    ok->setFixedSize(80, 23);
    ok->setFont(calibri(13));
    row->addWidget(ok);
    layout->addWidget(footer);
    return ok;
}

} // namespace KivoInfoDialogForm
