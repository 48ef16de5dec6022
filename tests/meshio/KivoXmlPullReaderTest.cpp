// The expat pull reader under the XML mesh readers: the token walk across chunk boundaries, the
// tokens before an error, and number conversion that matches what the readers did with Qt's
// string conversions before.
#include "KivoMeshReadStatus.h"
#include "KivoNumberText.h"
#include "KivoReadControl.h"
#include "KivoXmlPullReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// No cancel flag, no progress.
const KivoReadControl kQuiet(QStringLiteral("memory"), nullptr, {});

// "S:name", "E:name" and "T:text" for each token up to the end, then "END" or "INVALID".
std::vector<std::string> walk(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(kQuiet);
    xml.setDevice(&buffer);
    std::vector<std::string> tokens;
    for (;;) {
        switch (xml.readNext()) {
        case KivoXmlPullReader::StartElement:
            tokens.push_back("S:" + std::string(xml.name()));
            break;
        case KivoXmlPullReader::EndElement:
            tokens.push_back("E:" + std::string(xml.name()));
            break;
        case KivoXmlPullReader::Characters:
            tokens.push_back("T:" + std::string(xml.text()));
            break;
        case KivoXmlPullReader::Invalid:
            tokens.push_back("INVALID");
            return tokens;
        default:
            tokens.push_back("END");
            return tokens;
        }
    }
}

// A walk as the mesh readers see it, for comparing readers: "S:name a=1 b=2" (unprefixed
// attributes, sorted), "E:name", "T:text" with the pieces of one run of text joined and the text
// outside the root left out, then "END" or "INVALID".
class Walk
{
public:
    void start(const std::string& name, std::vector<std::string> attributes)
    {
        std::sort(attributes.begin(), attributes.end());
        std::string token = "S:" + name;
        for (const std::string& attribute : attributes)
            token += ' ' + attribute;
        push(token);
        ++m_depth;
    }
    void end(const std::string& name)
    {
        push("E:" + name);
        --m_depth;
    }
    void text(const std::string& text)
    {
        if (m_depth > 0)
            m_text += text;
    }
    std::vector<std::string> finish(bool valid)
    {
        push(valid ? "END" : "INVALID");
        return m_tokens;
    }

private:
    void push(const std::string& token)
    {
        if (!m_text.empty())
            m_tokens.push_back("T:" + m_text);
        m_text.clear();
        m_tokens.push_back(token);
    }
    std::vector<std::string> m_tokens;
    std::string m_text;
    int m_depth = 0;
};

std::vector<std::string> kivoWalk(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(kQuiet);
    const KivoXmlPullReader::Session session(xml, &buffer);
    Walk walk;
    for (;;) {
        switch (xml.readNext()) {
        case KivoXmlPullReader::StartElement: {
            std::vector<std::string> attributes;
            for (const char* name : {"t", "u", "v"})
                if (xml.hasAttribute(name))
                    attributes.push_back(std::string(name) + '=' + std::string(xml.attribute(name)));
            walk.start(std::string(xml.name()), attributes);
            break;
        }
        case KivoXmlPullReader::EndElement:
            walk.end(std::string(xml.name()));
            break;
        case KivoXmlPullReader::Characters:
            walk.text(std::string(xml.text()));
            break;
        default:
            return walk.finish(!xml.hasError());
        }
    }
}

// Qt's stream reader's walk of the same text; `dropSpaceAfterMarkup` leaves out the whitespace
// that directly follows a tag.
std::vector<std::string> qtWalk(const QByteArray& bytes, bool dropSpaceAfterMarkup)
{
    QXmlStreamReader xml(bytes);
    Walk walk;
    bool afterMarkup = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            std::vector<std::string> attributes;
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                if (attribute.namespaceUri().isEmpty())
                    attributes.push_back(attribute.name().toString().toStdString() + '='
                                         + attribute.value().toString().toStdString());
            walk.start(xml.name().toString().toStdString(), attributes);
            afterMarkup = true;
            break;
        }
        case QXmlStreamReader::EndElement:
            walk.end(xml.name().toString().toStdString());
            afterMarkup = true;
            break;
        case QXmlStreamReader::Characters: {
            QString text = xml.text().toString();
            if (afterMarkup && dropSpaceAfterMarkup) {
                int blank = 0;
                while (blank < text.size() && QByteArray(" \t\r\n").contains(char(text.at(blank).unicode())))
                    ++blank;
                text.remove(0, blank);
            }
            afterMarkup = afterMarkup && text.isEmpty();
            walk.text(text.toStdString());
            break;
        }
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            afterMarkup = false;
            break;
        default:
            break;
        }
    }
    return walk.finish(!xml.hasError());
}

// Markup of every kind the whitespace filter follows, after `padding` bytes of comment, so that
// a series of paddings moves each piece of it across the reader's chunk boundary.
QByteArray markup(int padding, const QByteArray& prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
    return prolog + "<root>\n  <!--" + QByteArray(padding, 'p')
        + "-->\n  <m:a xmlns:m=\"urn:kivo\" t=\"1 &gt; 2 > 3\" u='say \"hi\" >' m:v=\"7\">\n    text &lt;here&#32;\n"
          "  </m:a>\n  <!-- a > b - c -->  <?pi x > y ?>\n  <b v = \"-\" >  1.5  <i/> 2 </b><c/>\t\r\n</root>\n  ";
}

} // namespace

TEST(KivoXmlPullReader, whitespaceAfterTagsIsAllThatIsDropped)
{
    // The padding is a comment: every padding has the same walk.
    const std::vector<std::string> expected = qtWalk(markup(0), true);
    const int size = KivoXmlPullReader::kChunk;
    for (int padding = size - 260; padding <= size - 20; padding += 3)
        ASSERT_EQ(kivoWalk(markup(padding)), expected) << "padding " << padding;
    // What the filter does not follow passes unchanged from there on.
    const QByteArray doctype = markup(10, "<?xml version=\"1.0\"?>\n<!DOCTYPE root>\n");
    EXPECT_EQ(kivoWalk(doctype), qtWalk(doctype, false)) << "a document type";
    const QByteArray cdata = "<root>  <![CDATA[ <x> ]]>  <a>  1 </a> </root>";
    EXPECT_EQ(kivoWalk(cdata),
              (std::vector<std::string>{"S:root", "T: <x>   ", "S:a", "T:  1 ", "E:a", "T: ", "E:root", "END"}))
        << "a CDATA section";
    const QString wide = QString::fromUtf8(markup(10, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"));
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    EXPECT_EQ(kivoWalk(utf16), qtWalk(utf16, false)) << "UTF-16";
    EXPECT_EQ(kivoWalk(utf16).size(), qtWalk(markup(10), false).size());
}

TEST(KivoXmlPullReader, namespacedNamesAreLocalAndAttributesAreFound)
{
    QBuffer buffer;
    buffer.setData("<m:model xmlns:m=\"urn:a\" unit=\"inch\" m:id=\"7\"><m:object id=\"3\"/></m:model>");
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(kQuiet);
    xml.setDevice(&buffer);
    ASSERT_EQ(xml.readNext(), KivoXmlPullReader::StartElement);
    EXPECT_EQ(xml.name(), "model");
    EXPECT_EQ(xml.attribute("unit"), "inch");
    EXPECT_FALSE(xml.hasAttribute("id")) << "a prefixed attribute does not answer to the plain name";
    ASSERT_EQ(xml.readNext(), KivoXmlPullReader::StartElement);
    EXPECT_EQ(xml.name(), "object");
    EXPECT_EQ(xml.attribute("id"), "3");
    EXPECT_EQ(xml.attribute("missing"), "");
}

TEST(KivoXmlPullReader, textAcrossChunksReadsWhole)
{
    // The reader parses 128 KiB at a time: this text and the element after it cross two chunk
    // boundaries.
    const QByteArray longText(300000, 'x');
    QBuffer buffer;
    buffer.setData("<a><b>" + longText + "</b><c v=\"4\"/></a>");
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(kQuiet);
    xml.setDevice(&buffer);
    xml.readNext();
    xml.readNext();
    ASSERT_EQ(xml.name(), "b");
    EXPECT_EQ(xml.readElementText(), longText.toStdString());
    ASSERT_EQ(xml.readNext(), KivoXmlPullReader::StartElement);
    EXPECT_EQ(xml.name(), "c");
    EXPECT_EQ(xml.attribute("v"), "4");
    EXPECT_GT(xml.characterOffset(), 300000);
}

TEST(KivoXmlPullReader, tokensBeforeAnErrorAreDeliveredThenInvalid)
{
    struct Case
    {
        const char* name;
        QByteArray xml;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"undeclared prefix", "<a><b/><x:c/></a>", {"S:a", "S:b", "E:b", "INVALID"}},
        {"truncated", "<a><b></b>", {"S:a", "S:b", "E:b", "INVALID"}},
        {"mismatched end", "<a><b></a>", {"S:a", "S:b", "INVALID"}},
        {"content after the root", "<a/><b/>", {"S:a", "E:a", "INVALID"}},
        {"well formed", "<a>1</a>", {"S:a", "T:1", "E:a", "END"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(c.xml), c.expected) << c.name;
}

TEST(KivoXmlPullReader, elementTextWithAChildElementEndsTheDocument)
{
    QBuffer buffer;
    buffer.setData("<a><x>1<y/>2</x><z>3</z></a>");
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(kQuiet);
    xml.setDevice(&buffer);
    xml.readNext();
    xml.readNext();
    ASSERT_EQ(xml.name(), "x");
    xml.readElementText();
    EXPECT_TRUE(xml.hasError());
    EXPECT_EQ(xml.readNext(), KivoXmlPullReader::Invalid);
}

TEST(KivoXmlPullReader, everyKindOfLongTokenIsBounded)
{
    // expat scans an unfinished token again with every chunk: any kind of token may be long.
    // Text is handed out as it comes, except where an element's text is read whole.
    struct Case
    {
        const char* name;
        QByteArray before, after;
        bool readText; // the root's text is read whole
    };
    const Case cases[] = {
        {"element name", "<a><b", "/></a>", false},
        {"attribute name", "<a><b c", "=\"1\"/></a>", false},
        {"processing instruction", "<a><?pi ", "?></a>", false},
        {"document type", "<!DOCTYPE a [<!ENTITY e \"", "\">]><a/>", false},
        {"CDATA read whole", "<a><![CDATA[", "]]></a>", true},
    };
    const auto readAll = [](const QByteArray& bytes, bool readText) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        KivoXmlPullReader xml(kQuiet);
        xml.setDevice(&buffer);
        try {
            while (!xml.atEnd())
                if (xml.readNext() == KivoXmlPullReader::StartElement && readText)
                    xml.readElementText();
        } catch (KivoMeshReadStatus status) {
            return int(status);
        }
        return xml.hasError() ? -2 : -1;
    };
    const QByteArray shortFill(int(KivoXmlPullReader::kMaxToken / 2), 'x');
    const QByteArray longFill(int(2 * KivoXmlPullReader::kMaxToken), 'x');
    for (const Case& c : cases) {
        EXPECT_EQ(readAll(c.before + shortFill + c.after, c.readText), -1) << c.name << ": half the bound is read";
        EXPECT_EQ(readAll(c.before + longFill + c.after, c.readText), int(KivoMeshReadStatus::Unreadable))
            << c.name << ": twice the bound is refused";
    }
    EXPECT_EQ(readAll("<a><![CDATA[" + longFill + "]]></a>", false), -1)
        << "text handed out as it comes is not bounded";
}

TEST(KivoNumberText, xmlConversionsMatchQtsStringConversions)
{
    const char* const words[] = {" 1.5 ", "+2",   "1e50",       "-1e50",        "1e400", "1e-400", "nan",
                                 "inf",   "-inf", "Infinity",   "1.5x",         "",      "0x10",   " 7",
                                 "7 ",    "-3",   "4294967296", "4294967295",   "+5",    "1,5",    "1e-50",
                                 ".5",    "5.",   "-0",         "3.4028235e38", "\t12\n"};
    for (const char* word : words) {
        bool qtOk = false, ok = false;
        const float qt = QString::fromLatin1(word).toFloat(&qtOk);
        const float ours = KivoNumberText::xmlFloat(word, &ok);
        if (std::isnan(qt))
            EXPECT_TRUE(std::isnan(ours)) << word;
        else
            EXPECT_EQ(ours, qt) << word;
        EXPECT_EQ(ok, qtOk) << word;
        EXPECT_EQ(KivoNumberText::xmlUInt(word), QString::fromLatin1(word).toUInt()) << word;
    }
}

// expat adds every attribute-list default to each element it applies to, so N declarations for
// the element of N elements cost N squared (20,000 of each: half a minute and gigabytes in an AMF
// load). Past kMaxAttributeDeclarations the document is refused while its type is read, before
// any element; a document type within the bound still reads.
TEST(KivoXmlPullReader, attributeDeclarationsPastTheBoundRefuseTheDocument)
{
    auto document = [](int declarations, int elements) {
        QByteArray subset;
        for (int i = 0; i < declarations; ++i)
            subset += "<!ATTLIST e a" + QByteArray::number(i) + " CDATA \"v\">\n";
        return "<!DOCTYPE r [\n" + subset + "]>\n<r>" + QByteArray("<e/>").repeated(elements) + "</r>";
    };
    const int bound = KivoXmlPullReader::kMaxAttributeDeclarations;
    for (const int declarations : {bound, bound + 1, 20000}) {
        QBuffer buffer;
        buffer.setData(document(declarations, 20000));
        buffer.open(QIODevice::ReadOnly);
        KivoXmlPullReader xml(kQuiet);
        xml.setDevice(&buffer);
        int elements = 0;
        while (!xml.atEnd())
            if (xml.readNext() == KivoXmlPullReader::StartElement)
                ++elements;
        if (declarations <= bound) {
            EXPECT_FALSE(xml.hasError()) << declarations;
            EXPECT_EQ(elements, 20001) << declarations;
        } else {
            EXPECT_TRUE(xml.hasError()) << declarations;
            EXPECT_EQ(elements, 0) << declarations << ": refused before the root";
        }
        xml.clear();
    }
}
