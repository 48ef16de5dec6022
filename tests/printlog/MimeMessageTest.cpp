/*
 * Checks mail rendering from the bottom up: first the quoted-printable codec, then the folding of
 * long lines, then whole messages and single parts. Most message tests build addresses and parts
 * on the stack, hand them to a MimeMessage by pointer, and compare the text from toString() with a
 * literal or its beginning. The addresses and parts therefore have to stay alive until the last
 * toString() call. Rendering is also where bad header fields are refused and where a clashing
 * boundary is replaced, so those tests look at the state after toString() and not after the
 * setters.
 */
#include "EmailAddress.h"
#include "MimeAttachment.h"
#include "MimeContentFormatter.h"
#include "MimeMessage.h"
#include "MimeMultiPart.h"
#include "MimeText.h"
#include "QuotedPrintable.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace KivoLog;

namespace {

// Splits at CR LF pairs alone, so a bare LF counts as a character of its line. A text that ends in
// CR LF yields a final 0, which is how the formatter test notices a break too many.
QList<int> lineLengths(const QString& text)
{
    QList<int> lengths;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        lengths << line.size();
    return lengths;
}

TEST(QuotedPrintable, EncodesAndDecodesTheTable)
{
    // Each row is read in both directions: text is the expected result of encode() and also the
    // input of decode(). The rows therefore hold the canonical form, with upper-case digits and a
    // blank left as it is.
    struct Row
    {
        const char* name;
        QByteArray bytes;
        QString text;
    } rows[] = {
        {"equals sign escaped, blank kept", QByteArray("a=b c"), QStringLiteral("a=3Db c")},
        {"line break escaped", QByteArray("\r\n"), QStringLiteral("=0D=0A")},
        {"high byte", QByteArray("\xE9"), QStringLiteral("=E9")},
        {"tab and delete", QByteArray("\t\x7F"), QStringLiteral("=09=7F")},
        {"printable edges kept", QByteArray("!~ "), QStringLiteral("!~ ")},
        {"zero byte", QByteArray(1, '\0'), QStringLiteral("=00")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(QuotedPrintable::encode(row.bytes), row.text) << row.name;
        EXPECT_EQ(QuotedPrintable::decode(row.text), row.bytes) << row.name;
    }

    QByteArray all;
    // The counter is an int because an 8-bit char could not reach 256 and the loop would not end.
    // The bytes include zero, CR, LF and the equals sign itself.
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(QuotedPrintable::decode(QuotedPrintable::encode(all)), all) << "every byte survives a round trip";
}

TEST(QuotedPrintable, DecodesLooseInput)
{
    // These rows run through decode() alone, since encode() would not produce such text: it writes
    // =E9, not =e9. In "=:1=4@" the colon and the at sign each count as digit 0, giving the bytes
    // 0x01 and 0x40, and 0x40 is "@". The row with a zero byte passes its length 3, because
    // QByteArray would otherwise stop at the zero.
    struct Row
    {
        const char* name;
        QString text;
        QByteArray bytes;
    } rows[] = {
        {"lower-case digits", QStringLiteral("=e9=3d"), QByteArray("\xE9=")},
        {"colon to at count as zero", QStringLiteral("=:1=4@"), QByteArray("\x01@")},
        {"soft line breaks vanish", QStringLiteral("ab=\r\ncd=\nef"), QByteArray("abcdef")},
        {"escape that is not hexadecimal kept", QStringLiteral("=G1"), QByteArray("=G1")},
        {"equals sign at the end kept", QStringLiteral("a="), QByteArray("a=")},
        {"one digit at the end kept", QStringLiteral("a=4"), QByteArray("a=4")},
        {"characters above Latin-1 give zero", QStringLiteral("x\u20ACy"), QByteArray("x\0y", 3)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuotedPrintable::decode(row.text), row.bytes) << row.name;
}

TEST(MimeContentFormatter, WrapsPlainTextAt76)
{
    const MimeContentFormatter formatter;
    // 200 characters fold into 76 + 76 + 48, so the limit counts the text and not the line break.
    EXPECT_EQ(lineLengths(formatter.format(QString(200, QLatin1Char('a')))), (QList<int>{76, 76, 48}));
    EXPECT_EQ(lineLengths(formatter.format(QString(76, QLatin1Char('a')))), (QList<int>{76}))
        << "a full line gets no break after it";

    // The constructor argument replaces the default width: 21 letters at width 10 give lines of
    // 10, 10 and 1.
    MimeContentFormatter narrow(10);
    EXPECT_EQ(narrow.format(QStringLiteral("abcdefghijklmnopqrstu")),
              QStringLiteral("abcdefghij\r\nklmnopqrst\r\nu"));
}

TEST(MimeContentFormatter, QuotedPrintableSoftBreaksNeverSplitAnEscape)
{
    const MimeContentFormatter formatter;
    // In quoted-printable mode the soft break's own "=" needs a column, so at most 75 characters
    // of text can stand before it in a line of 76.
    const QString a75(75, QLatin1Char('a'));
    EXPECT_EQ(formatter.format(a75 + QStringLiteral("bc"), true), a75 + QStringLiteral("=\r\nbc"))
        << "a line holding 75 characters gets a soft break before the next one";
    // 73 + 3 would fill all 76 columns and leave no room for a soft break's "=", so the whole
    // escape moves down, even though nothing follows it here.
    const QString a73(73, QLatin1Char('a'));
    EXPECT_EQ(formatter.format(a73 + QStringLiteral("=41"), true), a73 + QStringLiteral("=\r\n=41"))
        << "an escape arriving at 73 characters moves to the next line";
    // 72 + 3 makes 75, which still leaves the last column free for a soft break. This is the
    // highest position at which an escape stays on its line.
    const QString a72(72, QLatin1Char('a'));
    EXPECT_EQ(formatter.format(a72 + QStringLiteral("=41"), true), a72 + QStringLiteral("=41"))
        << "an escape that fits stays";
    EXPECT_EQ(formatter.format(QStringLiteral("ab\ncd"), true), QStringLiteral("ab\ncd"));

    // The 300 high bytes become 900 characters of escapes. 25 escapes take 75 columns and the soft
    // break the 76th, so this input meets the limit on line after line before the plain characters
    // begin.
    const QString encoded = QuotedPrintable::encode(QByteArray(300, '\xE9') + QByteArray(100, 'x'));
    const QString wrapped = formatter.format(encoded, true);
    for (const QString& line : wrapped.split(QStringLiteral("\r\n"))) {
        EXPECT_LE(line.size(), 76) << qPrintable(line);
        EXPECT_TRUE(line.endsWith(QLatin1Char('=')) || line == wrapped.split(QStringLiteral("\r\n")).last())
            << "every line but the last ends in a soft break";
    }
    QString joined = wrapped;
    // decode() drops the soft breaks, so the folded text must give back the bytes that went in. A
    // split escape would show up here as wrong bytes.
    EXPECT_EQ(QuotedPrintable::decode(joined), QByteArray(300, '\xE9') + QByteArray(100, 'x'));
}

// Two addresses have a display name and two have none, because the name decides whether a header
// shows just <address> or a name, possibly encoded, in front of it.
struct Mailboxes
{
    EmailAddress sender{QStringLiteral("logs@kivo.test"), QString()};
    EmailAddress support{QStringLiteral("support@kivo.test"), QStringLiteral("Support")};
    EmailAddress copy{QStringLiteral("copy@kivo.test"), QString()};
    EmailAddress hidden{QStringLiteral("hidden@kivo.test"), QStringLiteral("Hidden")};
};

TEST(MimeMessage, HeaderLinesFollowTheEncodingAndRecipients)
{
    Mailboxes boxes;
    MimeText text(QStringLiteral("x"));

    MimeMessage subjectQ;
    subjectQ.setSender(&boxes.sender);
    subjectQ.addTo(&boxes.support);
    subjectQ.setSubject(QStringLiteral("Log: 1"));
    // With an encoding set explicitly, even plain ASCII is turned into an encoded word: "Log: 1"
    // becomes Log=3A_1, where the colon is escaped and the blank is written as an underscore. The
    // name "Support" is wrapped too, although none of its letters needs an escape.
    subjectQ.setHeaderEncoding(MimePart::QuotedPrintable);
    subjectQ.addPart(&text);
    const QString q = subjectQ.toString();
    EXPECT_TRUE(q.contains(QStringLiteral("\r\nSubject: =?utf-8?Q?Log=3A_1?=\r\n"))) << qPrintable(q);
    EXPECT_TRUE(q.startsWith(QStringLiteral("From: <logs@kivo.test>\r\nTo: =?utf-8?Q?Support?= <support@kivo.test>\r\n")))
        << "a sender without a name has one blank before the address; " << qPrintable(q);
    EXPECT_FALSE(q.contains(QStringLiteral("Cc:"))) << "no Cc recipients, no Cc line";

    MimeMessage bccOnly;
    bccOnly.setSender(&boxes.sender);
    bccOnly.addRecipient(&boxes.hidden, MimeMessage::Bcc);
    // 7 is cast to a recipient type on purpose, to show that a value matching no list adds the
    // address nowhere and does not fall back to To.
    bccOnly.addRecipient(&boxes.copy, static_cast<MimeMessage::RecipientType>(7));
    bccOnly.setSubject(QStringLiteral("Log"));
    bccOnly.addPart(&text);
    const QString b = bccOnly.toString();
    // Without To recipients the "To:" line is still written, empty and with no blank after the
    // colon, while an empty Cc list leaves out its line altogether. No header encoding is set
    // here, so the subject stays plain.
    EXPECT_TRUE(b.startsWith(QStringLiteral("From: <logs@kivo.test>\r\nTo:\r\nSubject: Log\r\n"))) << qPrintable(b);
    EXPECT_FALSE(b.contains(QStringLiteral("hidden"))) << "Bcc recipients are never written";
    EXPECT_EQ(bccOnly.getRecipients(MimeMessage::Bcc).size(), 1);
    EXPECT_TRUE(bccOnly.getRecipients(MimeMessage::To).isEmpty()) << "an unknown recipient type is ignored";

    MimeMessage several;
    several.setSender(&boxes.support);
    several.addTo(&boxes.copy);
    several.addTo(&boxes.support);
    several.addCc(&boxes.hidden);
    several.setSubject(QStringLiteral("a_b?"));
    several.setHeaderEncoding(MimePart::Base64);
    several.addPart(&text);
    const QString s = several.toString();
    // Several recipients share one line, joined by a comma and a blank in the order they were
    // added. Base64 covers the whole name or subject, so "a_b?" needs no escapes of its own, and
    // the address in angle brackets stays readable.
    EXPECT_TRUE(s.startsWith(QStringLiteral("From: =?utf-8?B?U3VwcG9ydA==?= <support@kivo.test>\r\n"
                                            "To: <copy@kivo.test>, =?utf-8?B?U3VwcG9ydA==?= <support@kivo.test>\r\n"
                                            "Cc: =?utf-8?B?SGlkZGVu?= <hidden@kivo.test>\r\n"
                                            "Subject: =?utf-8?B?YV9iPw==?=\r\n")))
        << qPrintable(s);

    MimeMessage qSpecials;
    qSpecials.setSender(&boxes.sender);
    // The subject holds the characters with a meaning inside a Q word. Each must come out as an
    // escape: "_" as =5F, "?" as =3F and "=" as =3D.
    qSpecials.setSubject(QStringLiteral("a_b?=c"));
    qSpecials.setHeaderEncoding(MimePart::QuotedPrintable);
    qSpecials.addPart(&text);
    EXPECT_TRUE(qSpecials.toString().contains(QStringLiteral("Subject: =?utf-8?Q?a=5Fb=3F=3Dc?=\r\n")))
        << "\"_\" and \"?\" would read as a blank and the end of the word";
}

TEST(MimeMessage, NonAsciiHeaderTextBecomesAnEncodedWord)
{
    EmailAddress sender(QStringLiteral("logs@kivo.test"), QStringLiteral("Zo\u00EB"));
    EmailAddress to(QStringLiteral("support@kivo.test"), QStringLiteral("Plain Name"));
    MimeText text(QStringLiteral("x"));
    MimeMessage message;
    message.setSender(&sender);
    message.addTo(&to);
    message.setSubject(QStringLiteral("Protokoll f\u00FCr heute"));
    message.addPart(&text);
    const QString out = message.toString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("From: =?utf-8?B?Wm/Dqw==?= <logs@kivo.test>\r\n"
                                              "To: Plain Name <support@kivo.test>\r\n"
                                              "Subject: =?utf-8?B?")
                               + QString::fromLatin1(QStringLiteral("Protokoll f\u00FCr heute").toUtf8().toBase64())
                               + QStringLiteral("?=\r\n")))
        << qPrintable(out);
}

TEST(MimeMessage, LineBreaksInHeaderFieldsAreRefused)
{
    // Each row damages one field of an otherwise valid message. A line break inside a value would
    // end its header line and turn the rest into a header or body of its own, so CR alone, LF
    // alone and the pair are all covered.
    struct Row
    {
        const char* name;
        std::function<void(MimeMessage&, EmailAddress&, MimeText&)> spoil;
    } rows[] = {
        {"subject", [](MimeMessage& m, EmailAddress&, MimeText&) { m.setSubject(QStringLiteral("a\r\nBcc: x@y")); }},
        {"subject with LF alone", [](MimeMessage& m, EmailAddress&, MimeText&) { m.setSubject(QStringLiteral("a\nb")); }},
        {"recipient name", [](MimeMessage&, EmailAddress& a, MimeText&) { a.setName(QStringLiteral("N\rX-Evil: 1")); }},
        {"recipient address", [](MimeMessage&, EmailAddress& a, MimeText&) { a.setAddress(QStringLiteral("a@b\n")); }},
        {"sender address",
         [](MimeMessage& m, EmailAddress&, MimeText&) {
             // The callback receives the recipient but not the sender, so the sender is reached
             // through the message, which hands back the address object it was given.
             m.getSender()->setAddress(QStringLiteral("x@y\r\nTo: z@w"));
         }},
        {"part content name", [](MimeMessage&, EmailAddress&, MimeText& t) { t.setContentName(QStringLiteral("a\nb")); }},
        {"part header line",
         [](MimeMessage&, EmailAddress&, MimeText& t) { t.addHeaderLine(QStringLiteral("X-A: 1\r\n\r\nbody")); }},
    };
    for (const Row& row : rows) {
        // All objects are built anew for each row, so damage from one row cannot make a later row
        // pass.
        EmailAddress sender(QStringLiteral("logs@kivo.test"), QString());
        EmailAddress recipient(QStringLiteral("support@kivo.test"), QStringLiteral("S"));
        MimeText text(QStringLiteral("x"));
        MimeMessage message;
        message.setSender(&sender);
        message.addCc(&recipient);
        message.setSubject(QStringLiteral("Log"));
        message.addPart(&text);
        // The damage is done after everything has been added, so a check in the add or set calls
        // alone would miss it. The fields have to be examined when the message is rendered, and
        // one bad field makes the whole result empty.
        row.spoil(message, recipient, text);
        EXPECT_TRUE(message.toString().isEmpty()) << row.name;
    }

    MimeMessage noSender;
    EXPECT_TRUE(noSender.toString().isEmpty()) << "a message without sender renders nothing";
}

TEST(MimeMessage, TextAndAttachmentMatchTheWireLayout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log_2026-12-16.log"));
    {
        // The inner block closes the file, and so flushes its bytes, before the attachment opens
        // the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 60 bytes become 80 base64 characters, just enough to force one fold into 76 + 4.
        file.write(QByteArray(60, 'x'));
    }
    Mailboxes boxes;
    // The text mixes LF, CR and CR LF, and each must reach the wire as CR LF. Its own final break
    // is kept and the part adds another, which is why the expected body ends in two.
    MimeText text(QStringLiteral("Hello\nworld\r.\r\n"));
    MimeAttachment attachment(new QFile(path));
    MimeMessage message(true);
    message.setSender(&boxes.sender);
    message.addTo(&boxes.support);
    message.setSubject(QStringLiteral("Print log"));
    message.addPart(&text);
    message.addPart(&attachment);
    // The message was built with true, so its content is a multipart container. The test needs
    // that container to replace the random boundary with a fixed one, and must do so before the
    // first toString(), or the literal below could not match.
    auto* container = qobject_cast<MimeMultiPart*>(&message.getContent());
    ASSERT_NE(container, nullptr);
    container->setBoundary(QStringLiteral("b0undary"));
    ASSERT_EQ(message.getParts(), (QList<MimePart*>{&text, &attachment}));

    const QString base64 = QString::fromLatin1(QByteArray(60, 'x').toBase64());
    const QString expected = QStringLiteral("From: <logs@kivo.test>\r\n"
                                            "To: Support <support@kivo.test>\r\n"
                                            "Subject: Print log\r\n"
                                            "MIME-Version: 1.0\r\n"
                                            "Content-Type: multipart/related; boundary=b0undary\r\n"
                                            "Content-Transfer-Encoding: 8bit\r\n"
                                            "\r\n"
                                            "--b0undary\r\n"
                                            "Content-Type: text/plain; charset=utf-8\r\n"
                                            "Content-Transfer-Encoding: 8bit\r\n"
                                            "\r\n"
                                            "Hello\r\nworld\r\n.\r\n\r\n"
                                            "--b0undary\r\n"
                                            "Content-Type: application/octet-stream; name=\"log_2026-12-16.log\"\r\n"
                                            "Content-Transfer-Encoding: base64\r\n"
                                            "Content-disposition: attachment\r\n"
                                            "\r\n")
                             + base64.left(76) + QStringLiteral("\r\n") + base64.mid(76)
                             + QStringLiteral("\r\n"
                                              "--b0undary--\r\n"
                                              "\r\n");
    EXPECT_EQ(message.toString(), expected);

    // Changing a part after the first toString() has no effect on later output, so callers must
    // finish a part's text before the message is rendered.
    text.setText(QStringLiteral("changed"));
    EXPECT_EQ(message.toString(), expected) << "a part is rendered once";
}

TEST(MimeMultiPart, BoundaryIsRandomAndAvoidsThePartsText)
{
    MimeMultiPart first;
    MimeMultiPart second(MimeMultiPart::Mixed);
    EXPECT_EQ(first.getBoundary().size(), 32);
    // The pattern is anchored because match() would otherwise accept 32 hexadecimal digits
    // anywhere in a longer string.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}"))).match(first.getBoundary()).hasMatch()) << qPrintable(first.getBoundary());
    EXPECT_NE(first.getBoundary(), second.getBoundary());
    EXPECT_EQ(second.getContentType(), QStringLiteral("multipart/mixed"));

    // The text contains "--abc", which a reader would take for a delimiter if the boundary were
    // "abc". Rendering must then choose another boundary and use it in the header as well as in
    // the delimiter lines.
    MimeText clash(QStringLiteral("line --abc inside"));
    MimeMultiPart container;
    container.setBoundary(QStringLiteral("abc"));
    container.addPart(&clash);
    const QString out = container.toString();
    EXPECT_NE(container.getBoundary(), QStringLiteral("abc"));
    EXPECT_TRUE(out.contains(QStringLiteral("boundary=") + container.getBoundary()));
    // The two hits are the delimiter before the single part and the closing one. The header's
    // "boundary=" value has no dashes before it and is not counted.
    EXPECT_EQ(out.count(QStringLiteral("--") + container.getBoundary()), 2);

    MimeMessage withoutContent(false);
    withoutContent.addPart(&clash);
    // The list holds one null pointer and is not empty, so callers must check the entries and not
    // just the size.
    EXPECT_EQ(withoutContent.getParts(), (QList<MimePart*>{nullptr})) << "no container, addPart does nothing";
}

TEST(MimePart, BodiesInEveryEncoding)
{
    // The content goes in as raw bytes, and the encoding decides how they become text. For 7bit
    // the seven bytes a LF b CR c NUL d end at the zero, so "d" is lost; the explicit length is
    // what gets the zero into the array. For 8bit the bytes C3 A9 are read as UTF-8 and become one
    // character.
    struct Row
    {
        const char* name;
        MimePart::Encoding encoding;
        QByteArray content;
        QString header;
        QString body;
    } rows[] = {
        {"7bit up to a zero byte, bare breaks made CR LF", MimePart::SevenBit, QByteArray("a\nb\rc\0d", 7),
         QStringLiteral("7bit"), QStringLiteral("a\r\nb\r\nc")},
        {"8bit as UTF-8", MimePart::EightBit, QByteArray("caf\xC3\xA9\n"), QStringLiteral("8bit"),
         QStringLiteral("caf\u00E9\r\n")},
        {"base64", MimePart::Base64, QByteArray("abc"), QStringLiteral("base64"), QStringLiteral("YWJj")},
        {"quoted-printable", MimePart::QuotedPrintable, QByteArray("a=b\xE9"), QStringLiteral("quoted-printable"),
         QStringLiteral("a=3Db=E9")},
    };
    for (const Row& row : rows) {
        MimePart part;
        part.setContentType(QStringLiteral("text/plain"));
        part.setContentId(QStringLiteral("id1"));
        part.setEncoding(row.encoding);
        part.setContent(row.content);
        // This pins the order of the header lines, the angle brackets added around the content ID,
        // the blank line before the body and the line break after it.
        EXPECT_EQ(part.toString(), QStringLiteral("Content-Type: text/plain\r\nContent-Transfer-Encoding: ") + row.header
                                       + QStringLiteral("\r\nContent-ID: <id1>\r\n\r\n") + row.body
                                       + QStringLiteral("\r\n"))
            << row.name;
    }
}

} // namespace
