#pragma once
// The token walk of KivoXmlPullReader with one parser or the other, as the differential test and
// the XML fuzz target compare them: every token with every attribute in the order the batch holds
// them, adjacent text joined (parsers cut text where they like), then how the input ended.
#include "KivoMeshReadStatus.h"
#include "KivoReadControl.h"
#include "KivoXmlBatch.h"
#include "KivoXmlPullReader.h"
#include "KivoXmlTokenizer.h"

#include <QBuffer>
#include <QByteArray>

#include <string>
#include <vector>

struct KivoXmlPullReaderProbe
{
    // "name=value" of each attribute of the current start element; a namespace's separator
    // shows as '|'.
    static std::string attributes(const KivoXmlPullReader& xml)
    {
        std::string out;
        for (std::uint32_t i = 0; i < xml.m_current->attributeCount; ++i) {
            const KivoXmlPullReader::Attribute& a = xml.m_batch->attributes[xml.m_current->firstAttribute + i];
            std::string name(xml.arenaView(a.name, a.nameLength));
            for (char& c : name)
                if (c == '\n')
                    c = '|';
            out += ' ' + name + '=' + std::string(xml.arenaView(a.value, a.valueLength));
        }
        return out;
    }
    static bool tokenized(const KivoXmlPullReader& xml) { return xml.readByTokenizer(); }
    // The tokenizer alone over `bytes`, a chunk at a time as the reader hands them on: whether
    // the document ended well, and the bindings it compared to resolve prefixes.
    static bool tokenize(const QByteArray& bytes, std::uint64_t* lookupSteps)
    {
        KivoXmlTokenizer tokenizer;
        KivoXmlPullReader::Batch batch;
        KivoXmlTokenizer::Outcome outcome = KivoXmlTokenizer::Outcome::More;
        for (int at = 0; outcome == KivoXmlTokenizer::Outcome::More;) {
            const int size = qMin(KivoXmlPullReader::kChunk, bytes.size() - at);
            batch.reset();
            outcome = tokenizer.parse(bytes.constData() + at, std::size_t(size), at + size == bytes.size(), batch);
            at += size;
        }
        *lookupSteps = tokenizer.lookupSteps();
        return outcome == KivoXmlTokenizer::Outcome::Finished;
    }
};

namespace KivoXmlDifferential {

struct Walk
{
    std::vector<std::string> tokens; // "S:name a=1", "E:name", "T:text"
    std::string end;                 // "END", "INVALID" or "REFUSED" (too large)
    bool tokenized = false;          // read by the tokenizer, not expat
};

inline Walk walk(const QByteArray& bytes, KivoXmlPullReader::Parsing parsing)
{
    static const KivoReadControl quiet(QStringLiteral("memory"), nullptr, {});
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    KivoXmlPullReader xml(quiet, parsing);
    const KivoXmlPullReader::Session session(xml, &buffer);
    Walk walk;
    std::string text;
    bool inText = false;
    const auto push = [&](std::string token) {
        if (inText && !text.empty())
            walk.tokens.push_back("T:" + text);
        text.clear();
        inText = false;
        walk.tokens.push_back(std::move(token));
    };
    try {
        for (;;) {
            switch (xml.readNext()) {
            case KivoXmlPullReader::StartElement:
                push("S:" + std::string(xml.name()) + KivoXmlPullReaderProbe::attributes(xml));
                break;
            case KivoXmlPullReader::EndElement:
                push("E:" + std::string(xml.name()));
                break;
            case KivoXmlPullReader::Characters:
                text += std::string(xml.text());
                inText = true;
                break;
            default:
                walk.end = xml.hasError() ? "INVALID" : "END";
                if (!text.empty())
                    walk.tokens.push_back("T:" + text);
                walk.tokenized = KivoXmlPullReaderProbe::tokenized(xml);
                return walk;
            }
        }
    } catch (KivoMeshReadStatus) {
        walk.end = "REFUSED";
    }
    return walk;
}

// The tokens with the whitespace that starts each text left out, and the texts left empty by
// that: the one difference allowed between a walk of the filtered input and one of the input as
// it is.
inline std::vector<std::string> withoutLeadingSpace(const std::vector<std::string>& tokens)
{
    std::vector<std::string> out;
    for (const std::string& token : tokens) {
        if (token.rfind("T:", 0) != 0) {
            out.push_back(token);
            continue;
        }
        const std::size_t text = token.find_first_not_of(" \t\n\r", 2);
        if (text != std::string::npos)
            out.push_back("T:" + token.substr(text));
    }
    return out;
}

} // namespace KivoXmlDifferential
