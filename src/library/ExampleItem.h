#pragma once
// One example project of the library: its project file (the row's name), resin type and RVM flag.
#include "TabelItem.h"

class ExampleItem : public TabelItem
{
    Q_OBJECT
public:
    explicit ExampleItem(QObject* parent = nullptr)
        : TabelItem(parent)
    {
    }

    void setResinType(const QString& type) { m_resinType = type; }
    QString getResinType() const { return m_resinType; }
    void setSupportRVM(bool support) { m_supportRVM = support; }
    bool getSupportRVM() const { return m_supportRVM; }

signals:
    void sig_open();

private:
    QString m_resinType;
    bool m_supportRVM = false;
};
