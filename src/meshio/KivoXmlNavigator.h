#pragma once
// The pull-parsing step shared by the XML mesh readers: advance to the next start element below
// the current one, or stop at the end of a named element or at the first XML error. Every step
// is counted, and one step in 20481 reports the parse position as progress.
#include <QtGlobal>

#include <string_view>

class KivoReadControl;
class KivoXmlPullReader;

class KivoXmlNavigator
{
public:
    // `size` is the byte size of the parsed text (the denominator of the progress).
    KivoXmlNavigator(KivoXmlPullReader& xml, const KivoReadControl& control, qint64 size);

    // True with the reader on a start element (any name, any depth); false at the end element
    // named `name`, at an XML error, a truncated document or the end of the input.
    bool readToEndElement(std::string_view name);

private:
    KivoXmlPullReader& m_xml;
    const KivoReadControl& m_control;
    qint64 m_size;
    int m_calls = 0;
};
