/*
 * Shows a review state as a short text beside a 25 by 25 picture. The constructor builds both
 * labels and then calls setModelType, which looks the level up in a fixed table and can be called
 * again to change the badge.
 */
#include "UploadModelStateUI.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

UploadModelStateUI::UploadModelStateUI(KivoStore::UploadModel::ModelLevel level, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("UploadModelStateUI"));
    resize(52, 25);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStateText = new QLabel(this);
    m_pStateText->setObjectName(QStringLiteral("m_pStateText"));
    m_pStateText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelStatePic = new QLabel(this);
    m_pLabelStatePic->setObjectName(QStringLiteral("m_pLabelStatePic"));
    m_pLabelStatePic->setFixedSize(25, 25);
    m_pLabelStatePic->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This stretch and the one at the end keep the pair centred in a wider cell.
    layout->addStretch();
    layout->addWidget(m_pStateText);
    layout->addWidget(m_pLabelStatePic);
    layout->addStretch();
    setModelType(level);
}

// A level missing from the table, such as the -1 a row without a model passes, changes nothing: a
// new badge stays blank.
void UploadModelStateUI::setModelType(KivoStore::UploadModel::ModelLevel level)
{
    static const struct
    {
        KivoStore::UploadModel::ModelLevel level;
        const char* text;
        const char* picture;
    } kLevels[] = {
        {KivoStore::UploadModel::ePass, QT_TR_NOOP("Passed"), ":/img/image/passed_review.png"},
        {KivoStore::UploadModel::eNotPassed, QT_TR_NOOP("Reject"), ":/img/image/not_passed.png"},
        {KivoStore::UploadModel::eWaitingToReview, QT_TR_NOOP("Waiting For Review"), ":/img/image/not_review.png"},
        {KivoStore::UploadModel::eInReviewing, QT_TR_NOOP("Under Review"), ":/img/image/in_reviewing.png"},
        {KivoStore::UploadModel::eInRevise, QT_TR_NOOP("Revision Needed"), ":/img/image/wait_change.png"},
    };
    for (const auto& entry : kLevels) {
        if (entry.level == level) {
            // The table only marks the texts for translation; they are translated here, so a
            // language change shows after the next call.
            m_pStateText->setText(tr(entry.text));
            m_pLabelStatePic->setPixmap(QPixmap(QString::fromLatin1(entry.picture)));
            return;
        }
    }
}
