// Every ":/..." path that the sources and style sheets name must be in the compiled resources,
// the way Qt will look it up: an exact file, a folder, an image found by its suffix-less name, or
// (for paths built with %1 or written with *) at least one resource the pattern matches. A path
// that resolves nowhere draws an empty grey button at run time without any message, so this test
// is the only place it shows.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString sourceRoot()
{
    return qEnvironmentVariable("KIVO_SOURCE_DIR");
}

QStringList allResources()
{
    QStringList paths;
    QDirIterator it(":/", QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    return paths;
}

// The paths named in one file: whole C++ string literals that start with ":/", and url(...) in
// style sheets, whether in a .qss file or inside a C++ string.
QStringList namedPaths(const QString& text)
{
    static const QRegularExpression literal(QStringLiteral("\"(:/[^\"\\\\]*)\""));
    static const QRegularExpression url(QStringLiteral("url\\(\\s*(:/[^)\\s]+)\\s*\\)"));
    QStringList paths;
    for (const QRegularExpression* pattern : {&literal, &url})
        for (auto it = pattern->globalMatch(text); it.hasNext();)
            paths << it.next().captured(1);
    return paths;
}

// How Qt would resolve a path; empty when it resolves, else why not.
QString unresolved(const QString& path, const QStringList& resources)
{
    if (path.contains('%') || path.contains('*')) {
        // Each %N or * matches a run of characters; the rest stands for itself.
        const QStringList pieces = path.split(QRegularExpression(QStringLiteral("%\\d|\\*")));
        QString pattern = QRegularExpression::escape(pieces.first());
        for (int i = 1; i < pieces.size(); ++i)
            pattern += QStringLiteral(".+") + QRegularExpression::escape(pieces.at(i));
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        for (const QString& resource : resources)
            if (re.match(resource).hasMatch())
                return QString();
        return QStringLiteral("no resource matches the pattern");
    }
    const QFileInfo info(path);
    if (info.isDir())
        return QString();
    if (info.isFile())
        return QFile(path).size() > 0 ? QString() : QStringLiteral("is empty");
    // QPixmap and QImage try the image suffixes on a name that has none.
    if (info.suffix().isEmpty() && QImageReader(path).canRead())
        return QString();
    return QStringLiteral("is not in the resources");
}

} // namespace

TEST(KivoResourcePathsTest, EveryNamedPathIsInTheResources)
{
    const QString root = sourceRoot();
    ASSERT_FALSE(root.isEmpty()) << "KIVO_SOURCE_DIR is not set";
    const QStringList resources = allResources();
    ASSERT_GT(resources.size(), 100) << "the resources are not linked into this test";

    struct Named
    {
        QString path;
        QString file;
    };
    QList<Named> named;
    const std::pair<QString, QStringList> trees[] = {
        {root + "/src", {"*.cpp", "*.h", "*.ui", "*.qss"}},
        {root + "/resources", {"*.qss"}},
    };
    for (const auto& [tree, filters] : trees) {
        QDirIterator it(tree, filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            for (const QString& path : namedPaths(QString::fromUtf8(file.readAll())))
                named.append({path, QDir(root).relativeFilePath(file.fileName())});
        }
    }
    ASSERT_GT(named.size(), 150) << "the scan found too few paths to be reading the sources";

    int checked = 0;
    for (const Named& entry : named) {
        // The bare root is joined with a locale at run time; "://" belongs to a URL.
        if (entry.path == ":/" || entry.path.startsWith("://"))
            continue;
        ++checked;
        const QString why = unresolved(entry.path, resources);
        EXPECT_TRUE(why.isEmpty()) << entry.path.toStdString() << " (named in " << entry.file.toStdString() << ") "
                                   << why.toStdString();
    }
    EXPECT_GT(checked, 150);
}

// The check itself: it must refuse what Qt would not find, and accept each form Qt resolves.
TEST(KivoResourcePathsTest, TheCheckRefusesWhatQtWouldNotFind)
{
    const QStringList resources = allResources();
    const struct
    {
        const char* path;
        bool resolves;
    } cases[] = {
        {":/image/toptool_new.png", true},
        {":/image/lineedit_up", true},                    // image found by its suffix-less name
        {":/img/image/licenseicons/license%1.png", true}, // built with arg()
        {":/image/shadow_*", true},
        {":/image/", true}, // a folder
        {":/image/toptool_missing.png", false},
        {":/image/no_such_sprite", false},
        {":/img/image/nothing%1.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unresolved(c.path, resources).isEmpty(), c.resolves) << c.path;
}

// The sprite strips are cut by the style sheet into equal frames: a strip whose width is not four
// frames, or a frame that is blank, leaves a button with nothing drawn in some state.
TEST(KivoResourcePathsTest, SpriteStripsHoldFourDrawnFrames)
{
    const struct
    {
        const char* path;
        int frameWidth;
        int height;
    } strips[] = {
        {":/image/lefttool_open.png", 150, 116},       {":/image/lefttool_print.png", 150, 116},
        {":/image/lefttool_move.png", 150, 116},       {":/image/lefttool_rot.png", 150, 116},
        {":/image/lefttool_size.png", 150, 116},       {":/image/lefttool_support.png", 150, 116},
        {":/image/lefttool_slice.png", 150, 116},      {":/image/lefttool_upload.png", 150, 116},
        {":/image/lefttool_text.png", 150, 116},       {":/image/toptool_new.png", 72, 72},
        {":/image/toptool_save.png", 72, 72},          {":/image/toptool_saveas.png", 72, 72},
        {":/image/toptool_exportstl.png", 72, 72},     {":/image/toptool_advanceSetting.png", 72, 72},
        {":/image/tool_modelManagerList.png", 72, 72}, {":/image/toptool_undo.png", 72, 72},
        {":/image/toptool_redo.png", 72, 72},          {":/image/btn_reset.png", 18, 18},
        {":/image/size_btn_locked.png", 15, 15},
    };
    for (const auto& s : strips) {
        const QImage image = QImage(s.path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << s.path;
        EXPECT_EQ(image.width(), 4 * s.frameWidth) << s.path;
        EXPECT_EQ(image.height(), s.height) << s.path;
        for (int frame = 0; frame < 4; ++frame) {
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = frame * s.frameWidth; x < (frame + 1) * s.frameWidth && x < image.width(); ++x)
                    drawn += qAlpha(image.pixel(x, y)) > 128;
            EXPECT_GT(drawn, s.frameWidth * s.height / 50) << s.path << " frame " << frame << " is nearly empty";
        }
    }
    const QImage cross(":/image/navigate.png");
    EXPECT_EQ(cross.size(), QSize(377, 95));
}
