#include "KivoBoundedDocument.h"

#include "KivoSceneImporter.h"

#include <QDebug>

#include <vector>

// Follows the markup byte by byte, as far as the bounds on tags need: where a tag starts and ends,
// its attributes (an "=" outside a quoted value), which of them declare a namespace, and the depth.
// Comments, CDATA sections and processing instructions are passed over, so that nothing in them
// counts; a document type is refused. A malformed document may be counted wrongly here; the XML
// reader refuses it anyway.
class KivoBoundedDocument::MarkupBounds
{
public:
    // Null, or why the document passes a bound.
    QString feed(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            break;
        case State::Open:
            if (c == '/') {
                m_state = State::EndTag;
            } else if (c == '?') {
                skipTo("?>", State::Text);
            } else if (c == '!') {
                m_state = State::Bang;
                m_matched = 0;
            } else {
                if (++m_depth > KivoSceneImporter::kMaxDepth)
                    return QStringLiteral("elements nested more than %1 deep").arg(KivoSceneImporter::kMaxDepth);
                m_state = State::StartTag;
                m_attributes = 0;
                m_declared.push_back(0);
                m_nameLength = -1; // the element's own name is no attribute name
                m_previous = c;
            }
            break;
        case State::Bang:
            // "<!--", "<![CDATA[" or a declaration, told apart by the first byte.
            if (m_matched == 0 && (c == '-' || c == '[')) {
                m_terminator = c == '-' ? "--" : "[CDATA[";
                m_matched = 1;
            } else if (m_matched > 0 && c == m_terminator[m_matched]) {
                if (m_terminator[++m_matched] == '\0')
                    skipTo(m_terminator[0] == '-' ? "-->" : "]]>", State::Text);
            } else {
                // The XML reader adds the defaults of a document type's attribute declarations
                // to every element in time that grows with their product, within one call; the
                // writer never writes a document type.
                return QStringLiteral("a document type declaration, which no project file holds");
            }
            break;
        case State::Skip:
            // The terminators ("-->", "]]>", "?>") repeat only their first byte.
            if (c == m_terminator[m_matched]) {
                if (m_terminator[++m_matched] == '\0')
                    m_state = m_after;
            } else if (!(m_matched == 2 && c == m_terminator[0] && m_terminator[1] == c)) {
                m_matched = c == m_terminator[0] ? 1 : 0;
            }
            break;
        case State::StartTag:
            return startTag(c);
        case State::AttributeValue:
            if (c == m_quote) {
                m_state = State::StartTag;
                m_previous = c;
            }
            break;
        case State::EndTag:
            if (c == '>') {
                close();
                m_state = State::Text;
            }
            break;
        }
        return QString();
    }

private:
    enum class State
    {
        Text,
        Open,
        Bang,
        Skip,
        StartTag,
        AttributeValue,
        EndTag
    };

    QString startTag(char c)
    {
        if (c == '"' || c == '\'') {
            m_quote = c;
            m_state = State::AttributeValue;
            m_nameLength = -1;
        } else if (c == '=') {
            if (++m_attributes > KivoSceneImporter::kMaxAttributesPerTag)
                return QStringLiteral("a tag with more than %1 attributes")
                    .arg(KivoSceneImporter::kMaxAttributesPerTag);
            const bool declaration = (m_nameLength == 5 || (m_nameLength > 5 && m_name[5] == ':'))
                && std::equal(m_name, m_name + 5, "xmlns");
            if (declaration) {
                ++m_declared.back();
                if (++m_inScope > KivoSceneImporter::kMaxNamespaceDeclarations)
                    return QStringLiteral("more than %1 namespace declarations in scope")
                        .arg(KivoSceneImporter::kMaxNamespaceDeclarations);
            }
            m_nameLength = -1;
        } else if (c == '>') {
            if (m_previous == '/')
                close();
            m_state = State::Text;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            m_nameEnded = true;
        } else {
            // A name byte: the first starts a name (after a value or a space), the next ones
            // extend it; only its first six bytes matter.
            if (m_nameLength < 0 || m_nameEnded)
                m_nameLength = 0;
            if (m_nameLength < 6)
                m_name[m_nameLength] = c;
            ++m_nameLength;
            m_nameEnded = false;
        }
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            m_previous = c;
        return QString();
    }

    void close()
    {
        if (m_declared.empty())
            return;
        m_inScope -= m_declared.back();
        m_declared.pop_back();
        --m_depth;
    }

    void skipTo(const char* terminator, State after)
    {
        m_state = State::Skip;
        m_terminator = terminator;
        m_after = after;
        m_matched = 0;
    }

    State m_state = State::Text;
    State m_after = State::Text;
    const char* m_terminator = "";
    int m_matched = 0;
    char m_quote = 0;
    char m_previous = 0;
    int m_depth = 0;
    int m_attributes = 0;
    int m_inScope = 0;
    // Namespace declarations of each open element, innermost last; at most kMaxDepth.
    std::vector<int> m_declared;
    char m_name[6] = {};
    int m_nameLength = -1;
    bool m_nameEnded = false;
};

KivoBoundedDocument::KivoBoundedDocument(QIODevice* source, const KivoSceneImporter& reader)
    : m_source(source)
    , m_owner(reader)
    , m_markup(std::make_unique<MarkupBounds>())
{
    open(QIODevice::ReadOnly);
}

KivoBoundedDocument::~KivoBoundedDocument() = default;

qint64 KivoBoundedDocument::readData(char* data, qint64 maxSize)
{
    if (!m_refusal.isEmpty() || m_cancelled)
        return -1;
    if (m_owner.isCancelled()) {
        m_cancelled = true;
        return -1;
    }
    const qint64 read = m_source->read(data, qMin<qint64>(maxSize, kBlock));
    if (read <= 0)
        return read;
    m_total += read;
    for (qint64 i = 0; i < read; ++i) {
        if (data[i] == '<')
            m_run = 0;
        else if (++m_run > KivoSceneImporter::kMaxTokenBytes)
            return refuse(QStringLiteral("a text or tag longer than %1 bytes").arg(KivoSceneImporter::kMaxTokenBytes));
        const QString why = m_markup->feed(data[i]);
        if (!why.isNull())
            return refuse(why);
    }
    if (m_total > KivoSceneImporter::kMaxDocumentBytes)
        return refuse(QStringLiteral("a document larger than %1 bytes").arg(KivoSceneImporter::kMaxDocumentBytes));
    return read;
}

qint64 KivoBoundedDocument::refuse(const QString& why)
{
    qCritical() << "Loading Error:" << why;
    m_refusal = why;
    return -1;
}
