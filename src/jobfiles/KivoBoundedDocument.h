#pragma once
// The document as the XML reader sees it, with the reader's bounds: a project file comes from
// outside, and a small archive may unpack to gigabytes, hold one element of a billion characters
// or markup that the XML reader resolves in quadratic time, which it would do whole before
// returning. The device ends the document (a read error, so the reader reports a premature end)
// at the first byte past a bound, and when the reader's cancel flag is set, which it tests before
// every block. A block holds tags within the bounds only, so the reader's work between two
// tests of the flag is linear in the block.
//
// The bounds are KivoSceneImporter's: kMaxDocumentBytes, kMaxTokenBytes, kMaxAttributesPerTag,
// kMaxDepth and kMaxNamespaceDeclarations.
#include <QIODevice>
#include <QString>

#include <memory>

class KivoSceneImporter;

class KivoBoundedDocument : public QIODevice
{
public:
    // Opens itself for reading `source`, which stays the caller's; `reader` gives the cancel flag.
    KivoBoundedDocument(QIODevice* source, const KivoSceneImporter& reader);
    ~KivoBoundedDocument() override;

    bool isSequential() const override { return true; }
    // Which bound the document passed ("" while none).
    QString refusal() const { return m_refusal; }
    bool cancelled() const { return m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    class MarkupBounds;
    static constexpr qint64 kBlock = 1 << 16;

    qint64 refuse(const QString& why);

    QIODevice* m_source;
    const KivoSceneImporter& m_owner;
    std::unique_ptr<MarkupBounds> m_markup;
    qint64 m_total = 0;
    qint64 m_run = 0;
    QString m_refusal;
    bool m_cancelled = false;
};
