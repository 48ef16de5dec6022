// The reader's own tokenizer against expat: on the same input both must accept or both refuse,
// and what they accept must come out as the same tokens (names, every attribute, text with
// adjacent pieces joined). Real 3MF parts, the fuzz seeds, a table of the rules one by one (each
// on both sides), chunk boundaries through every kind of token, and seeded random damage to
// small documents.
#include "KivoMeshReadStatus.h"
#include "KivoReadControl.h"
#include "KivoTestSupport.h"
#include "KivoXmlBatch.h"
#include "KivoXmlDifferential.h"
#include "KivoXmlPullReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace Differential = KivoXmlDifferential;

namespace {

// Every entry of a ZIP package that is XML.
std::vector<std::pair<QString, QByteArray>> xmlEntries(const QString& path)
{
    std::vector<std::pair<QString, QByteArray>> entries;
    QuaZip archive(path);
    // A package that can't be opened gives an empty list, not a failure. The caller then compares
    // nothing for it, and only its count of parts at the end can show that.
    if (!archive.open(QuaZip::mdUnzip))
        return entries;
    // QuaZipFile reads whichever entry the archive currently stands on, so a new one is made on
    // each turn. It is destroyed, and so closed, at the end of the body, before goToNextFile()
    // moves the archive on. An entry that can't be opened is passed over and the walk continues.
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        QuaZipFile file(&archive);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Content decides here, not the entry's name. Leading ASCII whitespace is allowed before
        // the '<', but a byte order mark isn't whitespace, so a part that starts with one is left
        // out, as are images and other binary parts.
        if (bytes.trimmed().startsWith('<'))
            entries.emplace_back(archive.getCurrentFileName(), bytes);
    }
    return entries;
}

// Makes failing input readable in a test message. Printable ASCII stays as it is, and any other
// byte becomes \xNN, so a carriage return shows as \x0D. The backslash is escaped too, as \x5C, so
// that a literal "\x0D" in the input can't be mistaken for an escaped byte.
std::string printableBytes(const QByteArray& bytes)
{
    std::string out;
    for (const char c : bytes) {
        // The cast matters where char is signed: byte 0xC3 would otherwise reach %02X as a
        // negative int and print as FFFFFFC3, cut short by the buffer. As an unsigned value it
        // prints as C3, and the four characters and their terminator fit in eight bytes.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out;
}

// Both parsers on `bytes`: the same outcome, and the same tokens where they accept. `fast` is
// whether the tokenizer is to read it itself (false: it leaves the document to expat).
void expectSame(const QByteArray& bytes, bool fast, const std::string& what)
{
    const Differential::Walk ours = Differential::walk(bytes, KivoXmlPullReader::Parsing::Fast);
    const Differential::Walk expat = Differential::walk(bytes, KivoXmlPullReader::Parsing::ExpatOnly);
    // This guards the comparison itself: if the tokenizer had read the document in this mode too,
    // the checks below would compare it with itself and prove nothing.
    EXPECT_FALSE(expat.tokenized) << what;
    // A document silently handed over to expat would agree with expat in everything below, so who
    // read it is checked separately.
    EXPECT_EQ(ours.tokenized, fast) << what << ": read by " << (ours.tokenized ? "the tokenizer" : "expat");
    EXPECT_EQ(ours.end, expat.end) << what << "\n  input: " << printableBytes(bytes);
    // Tokens are compared only when both reached the end. For a refused document the refusal alone
    // has to match, not how many tokens came out before it.
    if (ours.end == expat.end && ours.end == "END") {
        EXPECT_EQ(ours.tokens, expat.tokens) << what << "\n  input: " << printableBytes(bytes);
    }
    // Both of them read the input after the whitespace filter; expat on the input as it is
    // shows what the filter dropped.
    const Differential::Walk raw = Differential::walk(bytes, KivoXmlPullReader::Parsing::ExpatUnfiltered);
    EXPECT_EQ(ours.end, raw.end) << what << " (unfiltered)\n  input: " << printableBytes(bytes);
    if (ours.end == raw.end && ours.end == "END") {
        // The unfiltered walk still holds the whitespace that the filter takes out of the other
        // two, so both token lists go through the same stripping before they are compared. The
        // price is that a difference in that whitespace alone goes unseen here; the comparison
        // with filtered expat above keeps it.
        EXPECT_EQ(Differential::withoutLeadingSpace(ours.tokens), Differential::withoutLeadingSpace(raw.tokens))
            << what << " (unfiltered)\n  input: " << printableBytes(bytes);
    }
}

// One row of the rule table. The two flags are independent: "truncated" is refused by the
// tokenizer itself (false, true), "document type" is accepted but read by expat (true, false), and
// "broken declaration" is left to expat and refused there (false, false).
struct XmlCase
{
    const char* name;
    QByteArray xml;
    bool accepted; // by both
    bool fast;     // read by the tokenizer, not handed to expat
};

// Writes the mark FF FE, which announces little-endian order, and then the string's 16-bit units
// as they lie in memory, so the two match on a little-endian host. size() counts units, not bytes,
// hence the factor of two.
QByteArray utf16Document(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// A QByteArray rather than a plain literal, so that + can join it to the text that follows in a
// row.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// The rules one by one, most of them with a neighbour on the other side: "brackets" accepts "]]
// ]>] ]", while the row after it refuses "x]]>y". A new rule needs a row for what it accepts and
// one for what it refuses, and its `fast` flag has to say who reads the document.
std::vector<XmlCase> xmlCases()
{
    // Rows with zero bytes must pass their length: "UTF-16 without a byte order mark" gives 8,
    // since a QByteArray made from the bare literal would stop at the first zero and hold only
    // "<". In "value normalisation" the literal line ends and the tab become spaces under XML's
    // rules, while &#9;, &#10; and &#13; keep their characters, so a parser that normalises after
    // expanding references would differ.
    return {
        // Documents and the prolog.
        {"empty element", "<a/>", true, true},
        {"declaration", "<?xml version=\"1.0\"?><a/>", true, true},
        {"declaration in full", "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a/>", true, true},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><a>x</a>", true, true},
        {"US-ASCII with a byte above 0x7F", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><a>\xC3\xA9</a>", false,
         true},
        {"byte order mark", kUtf8Bom + "<?xml version=\"1.0\"?><a>1</a>", true, true},
        {"prolog and epilog", "<!--c--><?pi x?>\r\n<a/><!--e--><?q?> \t\r\n", true, true},
        {"empty document", "", false, true},
        {"only whitespace", " \n ", false, true},
        {"only a comment", "<!--c-->", false, true},
        {"truncated", "<a><b></b>", false, true},
        {"truncated tag", "<a><b x='1'", false, true},
        {"two roots", "<a/><b/>", false, true},
        {"text after the root", "<a/>x", false, true},
        {"text before the root", "x<a/>", false, true},
        {"reference outside the root", "<a/>&amp;", false, true},
        {"declaration not at the start", " <?xml version=\"1.0\"?><a/>", false, true},
        {"declaration target in capitals", "<?XML version=\"1.0\"?><a/>", false, true},
        {"declaration target inside", "<a><?xMl x?></a>", false, true},
        {"PI target starting with xml", "<?xml-stylesheet href='x'?><a><?xmlx?></a>", true, true},
        {"PI target with a colon", "<a><?p:q x?></a>", false, true},
        {"end tag before the root", "</a>", false, true},
        {"document type after the root", "<a/><!DOCTYPE a>", false, true},
        {"document type inside", "<a><!DOCTYPE a></a>", false, true},
        {"CDATA outside the root", "<![CDATA[x]]><a/>", false, true},
        // Left to expat.
        {"document type", "<!DOCTYPE a><a/>", true, false},
        {"document type after a comment", "<?xml version='1.0'?><!--c--><!DOCTYPE a [<!ENTITY e 'x&#10;y'>]><a>&e;</a>",
         true, false},
        {"document type, standalone", "<?xml version='1.0' standalone='yes'?><!DOCTYPE a><a>&e;</a>", false, false},
        {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a b='\xE9'>\xE9</a>", true, false},
        {"UTF-16", utf16Document(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a b='\u00e9'>x</a>")),
         true, false},
        {"UTF-16 without a byte order mark", QByteArray("<\0a\0/\0>\0", 8), true, false},
        {"version 1.1", "<?xml version=\"1.1\"?><a/>", true, false},
        {"broken declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" x=\"1\"?><a/>", false, false},
        {"declaration without version", "<?xml encoding=\"UTF-8\"?><a/>", false, false},
        // Elements and attributes.
        {"quotes", "<a b=\"1'\" c='2\"' d = \"3\" />", true, true},
        {"whitespace in tags", "<a\n b\t=\r\n\"1\"\r></a \n>", true, true},
        {"value normalisation", "<a b=\"x\r\ny\rz\nw\tv&#9;&#10;&#13;&lt;&amp;&#x41;&#66;\"/>", true, true},
        {"duplicate attribute", "<a b='1' b='2'/>", false, true},
        {"'<' in a value", "<a b='<'/>", false, true},
        {"no space between attributes", "<a b=\"1\"c=\"2\"/>", false, true},
        {"attribute without value", "<a b/>", false, true},
        {"unquoted value", "<a b=1/>", false, true},
        {"mismatched end tag", "<a><b></a></b>", false, true},
        {"end tag longer than the start", "<a></ab>", false, true},
        {"many attributes",
         [] {
             // Gives n0='0' to n39='39', forty different names on one tag. Many share their
             // beginning, such as n1 and n10 to n19, so a duplicate check that looked at less than
             // the whole name would refuse this tag.
             QByteArray tag = "<a";
             for (int i = 0; i < 40; ++i)
                 tag += " n" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
             return tag + "/>";
         }(),
         true, true},
        {"many attributes, one twice",
         [] {
             QByteArray tag = "<a";
             for (int i = 0; i < 40; ++i)
                 tag += " n" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
             // The forty-first attribute repeats n17 with another value ('x' after '17'), far from
             // its first use. The name alone makes it a duplicate, and the check has to reach back
             // over the whole tag.
             return tag + " n17='x'/>";
         }(),
         false, true},
        // Text.
        {"line ends", "<a>x\r\ny\rz\r\r\n\n</a>", true, true},
        {"references", "<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;&#0065;&#13;&#x10FFFF;</a>", true, true},
        {"brackets", "<a>]] ]>] ]</a>", true, true},
        {"']]>' in text", "<a>x]]>y</a>", false, true},
        {"undefined entity", "<a>&foo;</a>", false, true},
        {"reference without ';'", "<a>&lt</a>", false, true},
        {"NUL reference", "<a>&#0;</a>", false, true},
        {"control reference", "<a>&#1;</a>", false, true},
        {"surrogate reference", "<a>&#xD800;</a>", false, true},
        {"U+FFFE reference", "<a>&#xFFFE;</a>", false, true},
        {"reference past U+10FFFF", "<a>&#x110000;</a>", false, true},
        {"huge reference", "<a>&#99999999999999999999;</a>", false, true},
        {"capital X reference", "<a>&#X41;</a>", false, true},
        {"empty references", "<a>&#;&#x;</a>", false, true},
        {"entity name with a colon", "<a>&l:t;</a>", false, true},
        {"control character", "<a>\x01</a>", false, true},
        {"DEL", "<a>\x7F</a>", true, true},
        {"multi-byte text, value and names",
         "<\xC3\xA9 \xD0\xB6='\xE4\xB8\xAD'>\xF0\x9F\x98\x80\xEF\xBF\xBD</\xC3\xA9>", true, true},
        {"lone continuation byte", "<a>\x80</a>", false, true},
        {"cut sequence", "<a>\xC3</a>", false, true},
        {"overlong", "<a>\xC0\x80</a>", false, true},
        {"surrogate", "<a>\xED\xA0\x80</a>", false, true},
        {"U+FFFF", "<a>\xEF\xBF\xBF</a>", false, true},
        {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>", false, true},
        {"F5 lead", "<a>\xF5\x80\x80\x80</a>", false, true},
        {"broken UTF-8 in a value", "<a b='\xE4\xB8'/>", false, true},
        {"broken UTF-8 in a comment", "<a><!--\xFF--></a>", false, true},
        // CDATA, comments, processing instructions.
        {"CDATA", "<a><![CDATA[<x>&amp;\r\n]]]]>\r\n</a>", true, true},
        {"CDATA ends at the first ']]>'", "<a><![CDATA[x]]]]>]]></a>", false, true},
        {"empty CDATA", "<a>x<![CDATA[]]>y</a>", true, true},
        {"unclosed CDATA", "<a><![CDATA[x</a>", false, true},
        {"comments and PIs inside", "<a>1<!-- - -->2<?pi?>3<?p  ? > ?>4<!---->5</a>", true, true},
        {"whitespace after a comment in text", "<a>1<!-- c -->  5</a>", true, true},
        {"whitespace after a PI in text", "<a>-<?p?> 7</a>", true, true},
        {"whitespace between comments in text", "<a>1<!--c--> <?p?>\t<!--d-->5 </a>", true, true},
        {"whitespace around markup in indented text", "<a>\n  <!-- c -->\n  <b> 1 <?p?>\n</b>\n</a>", true, true},
        {"'--' in a comment", "<a><!-- a -- b --></a>", false, true},
        {"comment ending '--->'", "<a><!-- a ---></a>", false, true},
        {"'<!-' without a second dash", "<a><!-x--></a>", false, true},
        {"PI without a space", "<a><?pi-x?></a>", true, true},
        {"PI target then junk", "<a><?pi/x?></a>", false, true},
        {"PI target then a '?' that does not close it", "<a><?pi?x?></a>", false, true},
        // Namespaces.
        {"prefixes", "<m:a xmlns:m=\"urn:m\" xmlns=\"urn:d\" m:x=\"1\" y=\"2\" xml:lang=\"en\"><m:b m:x=\"3\"/></m:a>",
         true, true},
        {"scoping", "<a xmlns:p='u1'><p:b xmlns:p='u2' p:c='1'/><p:d p:c='2'/></a>", true, true},
        {"declaration after its use", "<p:a p:b='1' xmlns:p='u'/>", true, true},
        {"undeclared default", "<a xmlns='u'><b xmlns=''/></a>", true, true},
        {"xml prefix bound again", "<a xmlns:xml='http://www.w3.org/XML/1998/namespace' xml:x='1'/>", true, true},
        {"unbound element prefix", "<p:a/>", false, true},
        {"unbound attribute prefix", "<a p:b='1'/>", false, true},
        {"prefix out of scope", "<a><b xmlns:p='u'/><p:c/></a>", false, true},
        {"xmlns prefix on an element", "<xmlns:a/>", false, true},
        {"empty prefixed namespace", "<a xmlns:p=''/>", false, true},
        {"xml prefix to another namespace", "<a xmlns:xml='urn:x'/>", false, true},
        {"xml namespace to another prefix", "<a xmlns:p='http://www.w3.org/XML/1998/namespace'/>", false, true},
        {"xml namespace as default", "<a xmlns='http://www.w3.org/XML/1998/namespace'/>", false, true},
        {"xmlns namespace", "<a xmlns='http://www.w3.org/2000/xmlns/'/>", false, true},
        {"xmlns prefix bound", "<a xmlns:xmlns='urn:x'/>", false, true},
        {"separator in a namespace", "<a xmlns:p='a&#10;b'/>", false, true},
        {"two names for one attribute", "<a xmlns:p='u' xmlns:q='u' p:x='1' q:x='2'/>", false, true},
        {"one declaration twice", "<a xmlns:p='u' xmlns:p='u'/>", false, true},
        {"two colons", "<a:b:c xmlns:a='u'/>", false, true},
        {"leading colon", "<:a/>", false, true},
        {"trailing colon", "<a: xmlns:a='u'/>", false, true},
        {"digit after a colon", "<a p:1='x' xmlns:p='u'/>", false, true},
        {"end tag with the prefix", "<p:a xmlns:p='u'></p:a>", true, true},
        {"end tag without the prefix", "<p:a xmlns:p='u'></a>", false, true},
    };
}

} // namespace

TEST(KivoXmlTokenizer, rulesAgreeWithExpat)
{
    for (const XmlCase& c : xmlCases()) {
        expectSame(c.xml, c.fast, c.name);
        // expectSame() only asks that the parsers agree, so a rule that both got wrong would pass
        // it. This holds the outcome against the table's own verdict as well.
        EXPECT_EQ(Differential::walk(c.xml, KivoXmlPullReader::Parsing::Fast).end, c.accepted ? "END" : "INVALID")
            << c.name;
    }
}

TEST(KivoXmlTokenizer, moreLenientThanExpatOnlyInNames)
{
    // U+00D7 is no name character in expat's tables; the tokenizer takes any character there.
    const QByteArray name = "<a\xC3\x97 b\xC3\x97='1'>x</a\xC3\x97>";
    // expectSame() can't be used for this name because the outcomes differ on purpose. Each side
    // is pinned by itself, so a change in either one shows up here.
    EXPECT_EQ(Differential::walk(name, KivoXmlPullReader::Parsing::ExpatOnly).end, "INVALID");
    const Differential::Walk ours = Differential::walk(name, KivoXmlPullReader::Parsing::Fast);
    EXPECT_EQ(ours.end, "END");
    // The start token carries the attributes as name=value without quotes. The full list is
    // compared to show that the two bytes of the character come through whole in the element name,
    // the attribute name and the end tag.
    EXPECT_EQ(ours.tokens, (std::vector<std::string>{"S:a\xC3\x97 b\xC3\x97=1", "T:x", "E:a\xC3\x97"}));
    // In text and values both take it.
    expectSame("<a b='\xC3\x97'>\xC3\x97</a>", true, "U+00D7 in text");
}

TEST(KivoXmlTokenizer, realPackagesAndSeedsAgreeWithExpat)
{
    int parts = 0;
    const QDir corpus(KivoTest::corpusDir() + "/3mf");
    const QDir seeds(KivoTest::sourceDir() + "/tests/fuzz/corpus");
    QStringList packages;
    // entryList() returns bare file names, so filePath() has to put the directory back. A missing
    // directory gives an empty list, not an error.
    for (const QString& file : corpus.entryList({"*.3mf"}, QDir::Files))
        packages << corpus.filePath(file);
    // The seeds are taken without a name filter, so a file here need not be a readable package;
    // one that isn't adds no parts.
    for (const QString& file : QDir(seeds.filePath("3mf")).entryList(QDir::Files))
        packages << seeds.filePath("3mf/" + file);
    packages << seeds.filePath("amf/zipped.amf");
    for (const QString& package : packages) {
        for (const auto& [entry, bytes] : xmlEntries(package)) {
            // Passing true makes this stricter than agreement: a part that the tokenizer leaves to
            // expat, for instance one with a document type, fails the test even if both walks
            // match.
            expectSame(bytes, true, (package + ":" + entry).toStdString());
            ++parts;
        }
    }
    QFile plain(seeds.filePath("amf/constellation.amf"));
    // Has to stop the test: reading an unopened file gives no bytes, and the table's "empty
    // document" row shows that both parsers refuse such input alike, so expectSame() would pass
    // without having seen the file.
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    expectSame(plain.readAll(), true, "constellation.amf");
    EXPECT_GE(parts, 20) << "the corpus and the seeds are where they should be";
}

TEST(KivoXmlTokenizer, everyTokenAcrossAChunkBoundary)
{
    // A comment pads the sample so that each of its bytes in turn is the first of a chunk.
    const QByteArray sample = "<p:b xmlns:p='urn:p' p:v='a&amp;b\r\nc' w=\"&#x4E2D;\">x&lt;\r\ny\xE4\xB8\xAD]]"
                              "<![CDATA[q]]]]>\r\n<!-- c - d --><?pi z?>&#65;</p:b><c/>";
    // The sample puts what is easiest to split near the boundary: references, \r\n pairs that must
    // become one line end, a three-byte character, and "]]]]>", where the first two brackets are
    // still CDATA text and only the last two belong to the end mark.
    const int chunk = KivoXmlPullReader::kChunk;
    for (int shift = 0; shift <= sample.size() + 8; ++shift) {
        // The opening "<a><!--" and the "-->" take 10 bytes, so the sample starts at offset chunk
        // - 10 - shift and its byte 10 + shift lies exactly at offset chunk: byte 10 for shift 0,
        // byte 11 for shift 1. From shift sample.size() - 6 on, the whole document fits into one
        // chunk.
        const QByteArray padding(chunk - 20 - shift, 'p');
        expectSame("<a><!--" + padding + "-->" + sample + "</a>", true, "shift " + std::to_string(shift));
    }
}

TEST(KivoXmlTokenizer, randomDamageAgreesWithExpat)
{
    const QByteArray seeds[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"mm\"><object id=\"1\"><mesh><vertices><vertex>"
        "<coordinates><x>1.5</x><y>-2</y><z>0</z></coordinates></vertex></vertices><volume><triangle><v1>0</v1>"
        "<v2>1</v2><v3>2</v3></triangle></volume></mesh></object></amf>\n",
        "<model xmlns=\"urn:core\" xmlns:p=\"urn:p\" unit=\"millimeter\"><resources><object id=\"1\" p:uuid=\"u\">"
        "<mesh><vertices><vertex x=\"0\" y='1' z=\"2\"/></vertices></mesh></object></resources><!-- c -->"
        "<build><item objectid=\"1\"/></build></model>",
        "<a b='x &amp; y'>t&#65;<![CDATA[c]]>\r\n<?pi d?>\xC3\xA9<p:e xmlns:p='u' p:f='1'/></a>",
    };
    // What a damaged file most likely holds where the rules bite. Multi-byte characters are
    // letters that expat's name tables hold too, so that a name they land in means the same to
    // both.
    const char* const pieces[] = {"<",
                                  ">",
                                  "&",
                                  "]]>",
                                  "--",
                                  "\"",
                                  "'",
                                  "\r",
                                  "\r\n",
                                  "\n",
                                  "/",
                                  ":",
                                  "=",
                                  " ",
                                  "\xC3\xA9",
                                  "\xE4\xB8\xAD",
                                  "\xC3",
                                  "\x80",
                                  "\xC0\x80",
                                  "\xED\xA0\x80",
                                  "\xEF\xBF\xBF",
                                  "&#10;",
                                  "&lt;",
                                  "&#x0;",
                                  "<!--",
                                  "-->",
                                  "<![CDATA[",
                                  "?>",
                                  "<?",
                                  "p:",
                                  "xmlns:p='u' ",
                                  "</a>",
                                  "<a>",
                                  "\x01"};
    // The seed is fixed and the standard defines this generator's output exactly, so the case
    // number in a failure message leads back to the same input on every run. Changing the seeds,
    // the pieces or the order of the draws changes the inputs of all later cases.
    std::mt19937 random(20261217);
    // Returns 0 to n - 1, so n must be positive. A plain remainder is used because the results of
    // the standard distributions may differ between library implementations, which would make the
    // cases depend on the platform.
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    int accepted = 0;
    for (int i = 0; i < 6000; ++i) {
        // A copy, so the damage of one case never reaches the next. The 3 must match the number of
        // seeds above.
        QByteArray bytes = seeds[below(3)];
        // One case in three gets two changes, the others one. With few changes many documents stay
        // well formed, which the bounds at the end rely on.
        for (int changes = below(3) == 0 ? 2 : 1; changes > 0; --changes) {
            // The position may equal the size, which lets a piece be appended and keeps the
            // argument of below() positive even after a first change emptied the document.
            // Removing or truncating at that position does nothing.
            const int at = below(bytes.size() + 1);
            switch (below(4)) {
            case 0: // a flipped bit of an ASCII byte
                // Only bits 0 to 6 are flipped, so an ASCII byte stays ASCII: '<' (0x3C) with bit
                // 0 flipped becomes '=' (0x3D). The position must be tested first, because it may
                // be one past the last byte. Bytes of multi-byte characters are left alone, since
                // a flip could turn a letter into a character that expat's name tables refuse and
                // the tokenizer takes.
                if (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80)
                    bytes[at] = char(bytes[at] ^ (1 << below(7)));
                break;
            case 1:
                bytes.insert(at, pieces[below(int(sizeof pieces / sizeof *pieces))]);
                break;
            case 2:
                // Takes one to three bytes, so it can split a multi-byte character and leave
                // broken UTF-8, which both parsers have to refuse.
                bytes.remove(at, 1 + below(3));
                break;
            default:
                // One in four of these cuts the document off, which is one change in sixteen
                // overall; the rest insert a piece, so insertions make up seven changes in
                // sixteen.
                if (below(4) == 0)
                    bytes.truncate(at);
                else
                    bytes.insert(at, pieces[below(int(sizeof pieces / sizeof *pieces))]);
                break;
            }
        }
        // Who read the document is not checked here, because damage may rightly move it to expat:
        // flipping bit 0 of the '0' in version="1.0" gives "1.1", which the rule table lists as
        // left to expat.
        const Differential::Walk ours = Differential::walk(bytes, KivoXmlPullReader::Parsing::Fast);
        const Differential::Walk expat = Differential::walk(bytes, KivoXmlPullReader::Parsing::ExpatOnly);
        // An assertion, so the run stops at the first difference. It also lets the checks below
        // test ours.end alone, since the other walk is known to have ended the same way.
        ASSERT_EQ(ours.end, expat.end) << "case " << i << "\n  input: " << printableBytes(bytes);
        if (ours.end == "END") {
            ASSERT_EQ(ours.tokens, expat.tokens) << "case " << i << "\n  input: " << printableBytes(bytes);
            ++accepted;
        }
        const Differential::Walk raw = Differential::walk(bytes, KivoXmlPullReader::Parsing::ExpatUnfiltered);
        ASSERT_EQ(ours.end, raw.end) << "case " << i << " (unfiltered)\n  input: " << printableBytes(bytes);
        if (ours.end == "END") {
            ASSERT_EQ(Differential::withoutLeadingSpace(ours.tokens), Differential::withoutLeadingSpace(raw.tokens))
                << "case " << i << " (unfiltered)\n  input: " << printableBytes(bytes);
        }
    }
    // Both sides of the rules are met, not only the refusals.
    EXPECT_GT(accepted, 600);
    // The two bounds are 10% and 90% of the 6000 cases. If the loop count or the mix of changes is
    // altered, they have to be set again.
    EXPECT_LT(accepted, 5400);
}

TEST(KivoXmlTokenizer, prefixLookupCostsNoMoreWithDepth)
{
    // Each document resolves about `n` prefixes with up to `n` bindings in scope: a lookup that
    // walks the bindings costs the square of that.
    struct Deep
    {
        const char* name;
        // A plain function pointer is enough because the generators capture nothing. Each builds
        // its document for a given size, so the same shape serves the small comparison and the
        // large count.
        QByteArray (*document)(int n);
    };
    const Deep cases[] = {
        {"another prefix declared at every level",
         [](int n) {
             // Every level uses p, which is bound only on the root, while one more binding of q
             // piles up on top of it. A search from the innermost binding outwards would pass k
             // bindings of q at level k.
             return "<r xmlns:p='urn:p'>" + QByteArray("<p:x xmlns:q='urn:q' p:a='1'>").repeated(n)
                 + QByteArray("</p:x>").repeated(n) + "</r>";
         }},
        {"the used prefix declared again at every level",
         [](int n) {
             // Here the bindings of a single prefix are n deep. The innermost one is always wanted
             // on the way in, and each end tag has to bring back the one below it.
             return "<r>" + QByteArray("<p:x xmlns:p='urn:p' p:a='1'>").repeated(n) + QByteArray("</p:x>").repeated(n)
                 + "</r>";
         }},
        {"a new prefix at every level",
         [](int n) {
             // Level i binds its own prefix, q0, q1 and so on, and uses it at once, together with
             // p from the root. The number of different prefixes in scope grows with the depth, so
             // the table itself has to grow. The end tags are all alike because every element is
             // p:x.
             QByteArray open, close;
             for (int i = 0; i < n; ++i) {
                 const QByteArray q = "q" + QByteArray::number(i);
                 open += "<p:x xmlns:" + q + "='urn:" + q + "' " + q + ":a='1'>";
                 close += "</p:x>";
             }
             return "<r xmlns:p='urn:p'>" + open + close + "</r>";
         }},
        {"many prefixes on one tag, each used once below",
         [](int n) {
             // All n bindings come from one tag and stay in scope to the end, without any nesting.
             // Each child then looks for a different one, for its element name and for its
             // attribute, so finding the latest binding quickly is no help.
             QByteArray declarations, uses;
             for (int i = 0; i < n; ++i) {
                 const QByteArray q = "q" + QByteArray::number(i);
                 declarations += " xmlns:" + q + "='urn:" + q + "'";
                 uses += "<" + q + ":y " + q + ":a='1'/>";
             }
             return "<r" + declarations + ">" + uses + "</r>";
         }},
    };
    for (const Deep& c : cases) {
        // Small enough for expat to agree with token by token, large enough to need rehashing.
        expectSame(c.document(300), true, c.name);
        const int n = 20000;
        std::uint64_t steps = 0;
        // The document has to be read to its end for the count to mean anything: steps starts at
        // 0, so a parse that failed early would meet the bound below with next to no lookups. With
        // n at 20,000 the bound is 320,000 steps, against 400,000,000 for n * n; two prefixed
        // names on each of n start tags, declarations aside, leave eight steps for each name.
        EXPECT_TRUE(KivoXmlPullReaderProbe::tokenize(c.document(n), &steps)) << c.name;
        // The prefix table's hash is seeded at random per reader, so a prefix may share its home
        // slot with another binding and cost a probe more now and then: the bound leaves room for
        // that and still stands far below the n * n of a lookup that walks the levels.
        EXPECT_LE(steps, std::uint64_t(16 * n)) << c.name;
    }
}
