#pragma once
// One local or history job file of the library: its print button, modification time and size.
#include "TabelItem.h"

#include <QPointer>

class ButtonUI;

class LocalItem : public TabelItem
{
    Q_OBJECT
public:
    explicit LocalItem(QObject* parent = nullptr);
    ~LocalItem() override;

    // Made on first use and again for each table it is placed in, like the picture cell.
    ButtonUI* pBtnPirnt();
    void setModifiedTime(const QString& time) { m_modifiedTime = time; }
    QString modifiedTime() const { return m_modifiedTime; }
    // Bytes in; kept in kilobytes rounded to 0.01.
    void setSize(double bytes);
    double stlSize() const { return m_size; }
    void initConn();

signals:
    void sig_startPrint(int kind);

private:
    QPointer<ButtonUI> m_pBtnPrint;
    QString m_modifiedTime;
    double m_size = 0.0;
};
