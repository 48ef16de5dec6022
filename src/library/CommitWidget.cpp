/*
 * Lays out one button at the right of its cell and passes each click on as sig_commit, leaving the
 * response to whatever is connected.
 */
#include "CommitWidget.h"

#include <QHBoxLayout>
#include <QPushButton>

CommitWidget::CommitWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CommitWidget"));
    resize(122, 41);
    auto* row = new QHBoxLayout(this);
    const QMargins margins = row->contentsMargins();
    // Only the bottom margin keeps the layout's default; the other three are fixed.
    row->setContentsMargins(2, 9, 2, margins.bottom());
    row->addStretch();
    m_pLibraryBtnCommit = new QPushButton(tr("Comment"), this);
    m_pLibraryBtnCommit->setObjectName(QStringLiteral("m_pLibraryBtnCommit"));
    m_pLibraryBtnCommit->setMinimumWidth(85);
    row->addWidget(m_pLibraryBtnCommit);
    connect(m_pLibraryBtnCommit, &QPushButton::clicked, this, &CommitWidget::on_m_pLibraryBtnCommit_clicked);
}

void CommitWidget::on_m_pLibraryBtnCommit_clicked()
{
    emit sig_commit();
}
