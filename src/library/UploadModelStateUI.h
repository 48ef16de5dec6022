#pragma once
// The review-state badge of an uploaded model: the level's text and its small picture, in the
// "Status" column of the uploaded-model table.
#include "KivoStoreUploadModel.h"

#include <QWidget>

class QLabel;

class UploadModelStateUI : public QWidget
{
    Q_OBJECT
public:
    UploadModelStateUI(KivoStore::UploadModel::ModelLevel level, QWidget* parent = nullptr);

    // Shows the level's text and picture; a value outside the five levels changes nothing.
    void setModelType(KivoStore::UploadModel::ModelLevel level);

    QLabel* m_pStateText = nullptr;
    QLabel* m_pLabelStatePic = nullptr;
};
