/*
 * Moves an XML stream forward to the next start element or to the end of a named one, reporting
 * progress now and then.
 */
#include "KivoXmlNavigator.h"

#include "KivoReadControl.h"

#include <QXmlStreamReader>

namespace {
constexpr int kReportInterval = 20480;
}

KivoXmlNavigator::KivoXmlNavigator(QXmlStreamReader& xml, const KivoReadControl& control, qint64 size)
    : m_xml(xml)
    , m_control(control)
    , m_size(size)
{
}

bool KivoXmlNavigator::readToEndElement(QLatin1String name)
{
    // Counts calls, not tokens: the 20481st call reports and starts the count again.
    if (++m_calls > kReportInterval) {
        m_calls = 0;
        if (m_size > 0)
            m_control.report(double(m_xml.characterOffset()) / double(m_size));
    }
    for (;;) {
        switch (m_xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            if (m_xml.name() == name)
                return false;
            break;
        // A parse error gives false just like the awaited end tag, so callers need the reader's
        // own state to tell them apart.
        case QXmlStreamReader::Invalid:
            return false;
        default:
            if (m_xml.atEnd())
                return false;
            break;
        }
    }
}
