/*
 * Lays out a pager row and turns its buttons and number field into signals that carry the page
 * shown and the total. Both numbers live as text in the field and the label and are read back from
 * there on each use, so the total must be set before the page, whose comparison with it decides
 * the buttons' state. A page outside the range is pulled back into it when a button or Return is
 * pressed. Loading the page wanted is left to whoever receives the signal.
 */
#include "PageWidget.h"

#include "KivoNumberFieldGuard.h"
#include "KivoPrompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>

PageWidget::PageWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageWidget"));
    resize(435, 27);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(15);
    row->addStretch();
    m_pBtnLast = new QPushButton(this);
    m_pBtnLast->setObjectName(QStringLiteral("m_pBtnLast"));
    row->addWidget(m_pBtnLast);
    m_pLineeditCurrentPage = new QLineEdit(tr("0"), this);
    m_pLineeditCurrentPage->setObjectName(QStringLiteral("m_pLineeditCurrentPage"));
    m_pLineeditCurrentPage->setMaximumSize(40, 20);
    m_pLineeditCurrentPage->setAlignment(Qt::AlignCenter);
    m_pLineeditCurrentPage->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^\\s*\\d{1,5}|\\d{1,5}$")), m_pLineeditCurrentPage));
    // The field's form is the guard's (a page number, taken whole on Return); its range is the
    // pager's own, which corrects a page beyond the total with its box.
    new KivoNumberFieldGuard(m_pLineeditCurrentPage, tr("%1 to %2").arg(1).arg(1));
    row->addWidget(m_pLineeditCurrentPage);
    auto* slash = new QLabel(tr("/"), this);
    slash->setObjectName(QStringLiteral("label_2"));
    slash->setAlignment(Qt::AlignCenter);
    row->addWidget(slash);
    m_pLabelTotalPage = new QLabel(tr("0"), this);
    m_pLabelTotalPage->setObjectName(QStringLiteral("m_pLabelTotalPage"));
    m_pLabelTotalPage->setAlignment(Qt::AlignCenter);
    row->addWidget(m_pLabelTotalPage);
    m_pBtnNext = new QPushButton(this);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    row->addWidget(m_pBtnNext);
    row->addStretch();

    connect(m_pBtnLast, &QPushButton::clicked, this, &PageWidget::on_m_pBtnLast_clicked);
    connect(m_pBtnNext, &QPushButton::clicked, this, &PageWidget::on_m_pBtnNext_clicked);
    connect(m_pLineeditCurrentPage, &QLineEdit::returnPressed, this,
            &PageWidget::on_m_pLineeditCurrentPage_returnPressed);
}

int PageWidget::currentPage() const
{
    // An empty field reads as 0, which the handlers treat as below the range; the validator's five
    // digits keep typed numbers well inside int.
    return m_pLineeditCurrentPage->text().trimmed().toInt();
}

int PageWidget::totalPage() const
{
    return m_pLabelTotalPage->text().toInt();
}

void PageWidget::setTotalPage(int total)
{
    // Both buttons stay disabled until setCurrentPage() runs. With 3 in the field and a total of 5
    // nothing below calls it, so the owner has to; with 5 of 5 the field falls back to 1 and next
    // is enabled again.
    m_pBtnLast->setEnabled(false);
    m_pBtnNext->setEnabled(false);
    m_pLabelTotalPage->setText(tr("%1").arg(total));
    KivoNumberFieldGuard::of(m_pLineeditCurrentPage)->setRule(tr("%1 to %2").arg(1).arg(qMax(1, total)));
    const int page = currentPage();
    if (page == 0 || page >= total)
        setCurrentPage(1);
}

void PageWidget::setCurrentPage(int page)
{
    m_pBtnLast->setEnabled(true);
    m_pBtnNext->setEnabled(true);
    m_pLineeditCurrentPage->setText(tr("%1").arg(page));
    if (page == totalPage())
        m_pBtnNext->setEnabled(false);
    if (page == 1 || page == 0)
        m_pBtnLast->setEnabled(false);
}

bool PageWidget::correctOutOfRange()
{
    const int page = currentPage();
    const int total = totalPage();
    if (page > total) {
        // With 9 typed and a total of 5, the click goes to page 5 by sig_jumpPage and its own step
        // back or forward is dropped.
        setCurrentPage(total);
        emit sig_jumpPage(total, total);
        return true;
    }
    if (page <= 0) {
        setCurrentPage(1);
        emit sig_jumpPage(1, total);
        return true;
    }
    return false;
}

void PageWidget::on_m_pBtnLast_clicked()
{
    // The signal carries the page still shown, not the one wanted; the receiver works out the
    // step.
    if (!correctOutOfRange())
        emit sig_last(currentPage(), totalPage());
}

void PageWidget::on_m_pBtnNext_clicked()
{
    if (!correctOutOfRange())
        emit sig_next(currentPage(), totalPage());
}

void PageWidget::on_m_pLineeditCurrentPage_returnPressed()
{
    const int page = currentPage();
    const int total = totalPage();
    int corrected = 0;
    if (page > total)
        corrected = total;
    else if (page <= 0)
        corrected = 1;
    if (corrected == 0) {
        emit sig_jumpPage(page, total);
        return;
    }
    // The field is corrected before the box is asked for, and the signal goes out once error()
    // returns: 12 of 8 puts 8 in the field, tells the user, then asks for page 8.
    setCurrentPage(corrected);
    KivoPrompts::instance()->error(this, QPoint(0, 0), tr("Error"), tr("Invalid page number,please try again."),
                                   tr("OK"));
    emit sig_jumpPage(corrected, total);
}
