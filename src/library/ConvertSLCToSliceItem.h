#pragma once
// One SLC file of the conversion view: its modification time, size and Convert
// cell. The cell is made with the row and belongs to the table once placed
// there; a row never shown deletes it.
#include "TabelItem.h"

#include <QPointer>
#include <QString>

class convertButtonWidget;

class ConvertSLCToSliceItem : public TabelItem
{
    Q_OBJECT
public:
    explicit ConvertSLCToSliceItem(QObject* parent = nullptr);
    ~ConvertSLCToSliceItem() override;

    void setModifiedTime(const QString& time) { m_modifiedTime = time; }
    QString modifiedTime() const { return m_modifiedTime; }
    // Bytes in; kept in kilobytes rounded to 0.01.
    void setSize(double bytes);
    double fileSize() const { return m_size; }
    convertButtonWidget* pBtnConvert() const { return m_pBtnConvert; }
    void initConn() {}

signals:
    void sig_convertFile();

private:
    QString m_modifiedTime;
    double m_size = 0.0;
    QPointer<convertButtonWidget> m_pBtnConvert;
};
