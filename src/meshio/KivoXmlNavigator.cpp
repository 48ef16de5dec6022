/*
 * Steps the pull reader over text and other end tags to the next start element or the named end
 * tag, reporting progress on the way.
 */
#include "KivoXmlNavigator.h"

#include "KivoReadControl.h"
#include "KivoXmlPullReader.h"

namespace {
constexpr int kNavigatorReportInterval = 20480;
}

KivoXmlNavigator::KivoXmlNavigator(KivoXmlPullReader& xml, const KivoReadControl& control, qint64 size)
    : m_xml(xml)
    , m_control(control)
    , m_size(size)
{
}

bool KivoXmlNavigator::readToEndElement(std::string_view name)
{
    if (++m_calls > kNavigatorReportInterval) {
        m_calls = 0;
        if (m_size > 0)
            m_control.report(double(m_xml.characterOffset()) / double(m_size));
    }
    for (;;) {
        switch (m_xml.readNext()) {
        case KivoXmlPullReader::StartElement:
            return true;
        case KivoXmlPullReader::EndElement:
            // Only the name is compared, not the depth, so a nested element of the same name also
            // stops here.
            if (m_xml.name() == name)
                return false;
            break;
        case KivoXmlPullReader::Characters:
            break;
        default:
            return false;
        }
    }
}
