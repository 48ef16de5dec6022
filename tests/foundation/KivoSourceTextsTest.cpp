// Two rules read from the sources themselves. A text a window shows goes through tr() (or
// translate()), since a literal handed straight to a label, button, tool tip, combo or the
// progress bar stays English in every language. And diagnostics go through the logging
// categories, so that a user's terminal shows warnings only.
#include "KivoLogCategories.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct Hit
{
    QString file;
    int line;
    QString text;
};

// Every match of `pattern` in the sources of src/ (code no window reaches, src/unwired, left out);
// the first capture group is what is reported.
QList<Hit> scanSources(const QRegularExpression& pattern)
{
    QList<Hit> hits;
    const QString root = qEnvironmentVariable("KIVO_SOURCE_DIR") + "/src";
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/src/unwired/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (line.startsWith("//"))
                continue;
            for (auto m = pattern.globalMatch(lines[i]); m.hasNext();)
                hits.append({path.mid(root.size() + 1), i + 1, m.next().captured(1)});
        }
    }
    return hits;
}

// A literal handed to a setter or constructor that puts text on screen.
const QRegularExpression& visibleLiteral()
{
    static const QRegularExpression pattern(
        R"((?:\b(?:setText|setinfo|setToolTip|setWindowTitle|setPlaceholderText|addItem|addItems|setTitle|)"
        R"(addAction|setStatusTip|setLabelText|setTabText|setHeaderLabel|setHeaderLabels|setBar)\(|)"
        R"(\bnew (?:QLabel|QPushButton|QCheckBox|QRadioButton|QGroupBox|KivoTextButton|QAction)\()\s*)"
        R"((?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1|QString)?\(?\s*("[^"]*"))");
    return pattern;
}

bool isWords(const QString& literal)
{
    static const QRegularExpression letters(QStringLiteral("[A-Za-z]{2,}"));
    return letters.match(literal).hasMatch();
}

// Names and designer leftovers that are no words of the interface: product and printer names,
// window titles of widgets never shown as windows, and the designer's label stand-in replaced
// before the label is shown.
const QSet<QString>& allowedLiterals()
{
    static const QSet<QString> allowed{
        "\"Form\"", "\"Dialog\"", "\"Widget\"", "\"LibraryUI\"", "\"TextLabel\"", "\"Kivo\"", "\"MORVO\"", "\"MORVO+\"",
    };
    return allowed;
}

} // namespace

TEST(KivoSourceTextsTest, ShownTextsGoThroughTranslation)
{
    ASSERT_FALSE(qEnvironmentVariable("KIVO_SOURCE_DIR").isEmpty());
    QStringList bypassing;
    for (const Hit& hit : scanSources(visibleLiteral())) {
        if (isWords(hit.text) && !allowedLiterals().contains(hit.text))
            bypassing << QString("%1:%2 %3").arg(hit.file).arg(hit.line).arg(hit.text);
    }
    EXPECT_TRUE(bypassing.isEmpty()) << "shown without tr():\n" << bypassing.join('\n').toStdString();
}

TEST(KivoSourceTextsTest, TheShownTextCheckFindsALiteral)
{
    const struct
    {
        const char* line;
        bool found;
    } cases[] = {
        {R"(probar_wid->setinfo(QStringLiteral("Ready"), 100);)", true},
        {R"(button->setToolTip(QStringLiteral("Previous"));)", true},
        {R"(auto* box = new QRadioButton(QStringLiteral("mixed"), this);)", true},
        {R"(label->setText("Printer"));)", true},
        {R"(probar_wid->setinfo(tr("Ready"), 100);)", false},
        {R"(label->setText(QString::number(3));)", false},
    };
    for (const auto& c : cases) {
        const auto match = visibleLiteral().match(QString::fromLatin1(c.line));
        EXPECT_EQ(match.hasMatch() && isWords(match.captured(1)), c.found) << c.line;
    }
}

TEST(KivoSourceTextsTest, DiagnosticsGoThroughLoggingCategories)
{
    const QRegularExpression plain(QStringLiteral(R"((\bq(?:Debug|Info)\s*\(|std::cout|std::cerr|\bf?printf\s*\())"));
    QStringList found;
    for (const Hit& hit : scanSources(plain))
        found << QString("%1:%2 %3").arg(hit.file).arg(hit.line).arg(hit.text);
    EXPECT_TRUE(found.isEmpty()) << "plain diagnostics:\n" << found.join('\n').toStdString();

    for (const QLoggingCategory* category :
         {&kivoPrinter(), &kivoPrinterUi(), &kivoMesh(), &kivoShell(), &kivoStore()}) {
        EXPECT_FALSE(category->isDebugEnabled()) << category->categoryName();
        EXPECT_FALSE(category->isInfoEnabled()) << category->categoryName();
        EXPECT_TRUE(category->isWarningEnabled()) << category->categoryName();
    }
}
