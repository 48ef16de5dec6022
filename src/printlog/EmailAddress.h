#pragma once
#include <QObject>
#include <QString>

namespace KivoLog {

// One mailbox of a message: an address and an optional display name. The message that names it
// does not own it.
class EmailAddress : public QObject
{
    Q_OBJECT

public:
    explicit EmailAddress(const QString& address = QString(), const QString& name = QString());

    void setName(const QString& name);
    void setAddress(const QString& address);

    const QString& getName() const;
    const QString& getAddress() const;

private:
    QString m_address;
    QString m_name;
};

} // namespace KivoLog
