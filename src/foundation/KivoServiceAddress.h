#pragma once
#include <QString>
#include <QUrl>

// One address of the maker's online services: which host it lives on and its fixed path. The
// scheme and host come from KivoServiceConfig each time the address is used, so a constant of
// this type can be defined statically while the hosts stay configuration values.
class KivoServiceAddress
{
public:
    enum Host { WebSite, Service, DeviceRegistration, Payment };

    constexpr KivoServiceAddress(Host host, const char* path)
        : m_host(host)
        , m_path(path)
    {
    }

    Host host() const { return m_host; }
    // The fixed path, with its leading and trailing separators and fragment.
    QString path() const { return QString::fromLatin1(m_path); }
    // The full address: the host's configured base followed by the path.
    QString toString() const;
    QUrl toUrl() const { return QUrl(toString()); }
    operator QString() const { return toString(); }

    bool operator==(const KivoServiceAddress& other) const;
    bool operator!=(const KivoServiceAddress& other) const { return !(*this == other); }

private:
    Host m_host;
    const char* m_path;
};
