#pragma once
// What a person sees of a shown widget tree, checked the way they would: a label whose text is
// wider than the label (cut off), two labels drawn over each other, a text left in English in a
// translated run, a button that shows nothing. Header-only; any suite with widgets includes it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTranslator>

#include <memory>

namespace KivoTest {

// Where screenshots go: $KIVO_SCREENSHOT_DIR, else "screenshots" in the working directory (under
// ctest, the suite's folder under build/tests).
inline QString screenshotFolder()
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir;
}

// The application's style sheet, as the tours and screenshots apply it; empty when the
// resources lack it.
inline QString themeText()
{
    QFile file(QStringLiteral(":/theme.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The locales every tour runs in; the empty one is English (no translator).
inline QStringList tourLocales()
{
    return {QString(), QStringLiteral("zh_CN"), QStringLiteral("es_ES")};
}

// Installs the application's translation of one locale while alive (none for English).
class ScopedLocale
{
public:
    explicit ScopedLocale(const QString& locale)
    {
        if (locale.isEmpty())
            return;
        m_translator = std::make_unique<QTranslator>();
        m_loaded = m_translator->load(QStringLiteral(":/") + locale);
        if (m_loaded)
            QCoreApplication::installTranslator(m_translator.get());
    }
    ~ScopedLocale()
    {
        if (m_loaded)
            QCoreApplication::removeTranslator(m_translator.get());
    }
    bool ok() const { return !m_translator || m_loaded; }

private:
    std::unique_ptr<QTranslator> m_translator;
    bool m_loaded = false;
};

// The text a widget shows as plain text, or empty when it shows none (pictures, rich text that
// lays itself out, word-wrapped labels that grow downwards).
inline QString shownPlainText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
            return QString();
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument document;
            document.setHtml(label->text());
            return document.toPlainText().split(QLatin1Char('\n')).first();
        }
        return label->text().split(QLatin1Char('\n')).first();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text().remove(QLatin1Char('&'));
    return QString();
}

inline bool reallyVisible(const QWidget* widget, const QWidget* root)
{
    return widget->isVisibleTo(root) && widget->width() > 0 && widget->height() > 0;
}

// A name for a widget that stays the same between runs in different languages: the object
// names (or class names and sibling index) from the root down.
inline QString widgetPath(const QWidget* widget, const QWidget* root)
{
    QStringList parts;
    for (const QWidget* w = widget; w && w != root; w = w->parentWidget()) {
        QString part = w->objectName();
        if (part.isEmpty()) {
            int index = 0;
            if (const QObject* parent = w->parent())
                for (const QObject* sibling : parent->children()) {
                    if (sibling == w)
                        break;
                    if (sibling->metaObject() == w->metaObject())
                        ++index;
                }
            part = QStringLiteral("%1#%2").arg(QLatin1String(w->metaObject()->className())).arg(index);
        }
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

// The widest piece of a text that a wrapping label cannot break: a word in most languages, a
// character or two in Chinese, where a line may break between any two characters.
inline int widestUnbreakable(const QString& text, const QFontMetrics& metrics)
{
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    int widest = 0;
    int start = 0;
    while (lines.toNextBoundary() != -1) {
        widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, lines.position() - start).trimmed()));
        start = lines.position();
    }
    return widest;
}

// Labels and check or radio buttons whose text is wider than the room they give it, and pairs of
// labels that overlap, among the visible widgets under root. Each entry names the widget and its
// text.
inline QStringList cutOrOverlappingTexts(QWidget* root)
{
    QStringList problems;
    QList<QWidget*> texts;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!reallyVisible(widget, root))
            continue;
        // A wrapping label is cut when its lines need more height than it has, or one word more
        // width.
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && label->wordWrap() && !label->text().isEmpty() && !Qt::mightBeRichText(label->text())) {
            const QRect contents = label->contentsRect();
            const int widest = widestUnbreakable(label->text(), QFontMetrics(label->font()));
            const int height = label->heightForWidth(label->width());
            if (widest > contents.width() + 1 || height > label->height() + 1)
                problems << QStringLiteral("cut: %1 \"%2\" wraps into %3 x %4 px, has %5 x %6")
                                .arg(widgetPath(widget, root), label->text())
                                .arg(widest)
                                .arg(height)
                                .arg(contents.width())
                                .arg(label->height());
            continue;
        }
        const QString text = shownPlainText(widget);
        if (text.trimmed().isEmpty())
            continue;
        const QFontMetrics metrics(widget->font());
        const int needed = metrics.horizontalAdvance(text.trimmed());
        int room = -1;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            room = label->contentsRect().width() - 2 * qMax(0, label->margin())
                - (label->indent() > 0 ? label->indent() : 0);
            texts << widget;
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            // The indicator and its spacing come first; the text gets the rest.
            QStyleOptionButton option;
            option.initFrom(widget);
            const bool check = qobject_cast<QCheckBox*>(widget);
            const int indicator = widget->style()->pixelMetric(
                check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, &option, widget);
            const int spacing = widget->style()->pixelMetric(
                check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, &option, widget);
            room = widget->width() - indicator - spacing;
        }
        // One pixel of slack for rounding in the font metrics.
        if (room >= 0 && needed > room + 1)
            problems << QStringLiteral("cut: %1 \"%2\" needs %3 px, has %4")
                            .arg(widgetPath(widget, root), text)
                            .arg(needed)
                            .arg(room);
    }
    // Overlap is judged on the text's own box inside each label, so a wide label with a short
    // text beside another does not count.
    const auto textBox = [root](QWidget* widget) {
        auto* label = static_cast<QLabel*>(widget);
        const QFontMetrics metrics(label->font());
        const QRect contents = label->contentsRect();
        const QRect box = QStyle::alignedRect(
            label->layoutDirection(), label->alignment(),
            QSize(qMin(metrics.horizontalAdvance(shownPlainText(label).trimmed()), contents.width()),
                  qMin(metrics.height(), contents.height())),
            contents);
        return QRect(label->mapTo(root, box.topLeft()), box.size());
    };
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j) {
            if (texts[i]->window() != texts[j]->window())
                continue;
            const QRect overlap = textBox(texts[i]).intersected(textBox(texts[j]));
            if (overlap.width() > 2 && overlap.height() > 2)
                problems << QStringLiteral("overlap: \"%1\" and \"%2\" (%3, %4)")
                                .arg(shownPlainText(texts[i]), shownPlainText(texts[j]), widgetPath(texts[i], root),
                                     widgetPath(texts[j], root));
        }
    return problems;
}

// The plain texts shown under root, by widget path.
inline QHash<QString, QString> shownTexts(QWidget* root)
{
    QHash<QString, QString> texts;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!reallyVisible(widget, root))
            continue;
        const QString text = shownPlainText(widget).trimmed();
        if (!text.isEmpty())
            texts.insert(widgetPath(widget, root), text);
    }
    return texts;
}

// Whether a text is only names, units, numbers and signs, which stay the same in every language.
inline bool isLanguageFree(const QString& text, const QSet<QString>& names)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    static const QSet<QString> common{
        QStringLiteral("mm"),   QStringLiteral("s"),     QStringLiteral("ms"),   QStringLiteral("mL"),
        QStringLiteral("ml"),   QStringLiteral("in"),    QStringLiteral("X"),    QStringLiteral("Y"),
        QStringLiteral("Z"),    QStringLiteral("LED"),   QStringLiteral("RVM"),  QStringLiteral("STL"),
        QStringLiteral("USB"),  QStringLiteral("LAN"),   QStringLiteral("IP"),   QStringLiteral("ID"),
        QStringLiteral("Kivo"), QStringLiteral("MORVO"), QStringLiteral("SLC"),  QStringLiteral("OK"),
        QStringLiteral("Wi"),   QStringLiteral("Fi"),    QStringLiteral("SN"),   QStringLiteral("DNS"),
        QStringLiteral("h"),    QStringLiteral("min"),   QStringLiteral("KB"),   QStringLiteral("MB"),
        QStringLiteral("GB"),   QStringLiteral("x"),     QStringLiteral("kivo"), QStringLiteral("Auto"),
    };
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!common.contains(w) && !names.contains(w))
            return false;
    }
    return true;
}

// Texts shown the same in a translated run as in the English one (same widget), other than
// names, units and numbers. `names` adds the names of the scene (printer names, model files).
inline QStringList untranslatedTexts(const QHash<QString, QString>& english, const QHash<QString, QString>& translated,
                                     const QSet<QString>& names = {})
{
    QStringList problems;
    for (auto it = translated.cbegin(); it != translated.cend(); ++it)
        if (english.value(it.key()) == it.value() && !isLanguageFree(it.value(), names))
            problems << QStringLiteral("English: %1 \"%2\"").arg(it.key(), it.value());
    problems.sort();
    return problems;
}

// Whether a window title is the form designer's placeholder ("Dialog", "Form" and their
// translations) or empty: what the task bar and the window list would show instead of a name.
inline bool isPlaceholderTitle(const QString& title)
{
    static const QSet<QString> placeholders{
        QStringLiteral("Dialog"), QString::fromUtf8("Diálogo"), QString::fromUtf8("对话框"),
        QStringLiteral("Form"),   QStringLiteral("Formulario"), QString::fromUtf8("窗体"),
    };
    return title.trimmed().isEmpty() || placeholders.contains(title.trimmed());
}

// Buttons that draw nothing: a visible push button without text whose grabbed picture is one
// flat colour (an image that failed to load leaves the style's empty bevel or nothing).
inline QStringList blankButtons(QWidget* root)
{
    QStringList blank;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!reallyVisible(button, root) || !button->text().trimmed().isEmpty() || !button->icon().isNull())
            continue;
        const QImage image = button->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() < 3; ++y)
            for (int x = 0; x < image.width() && colours.size() < 3; ++x)
                colours.insert(image.pixel(x, y));
        if (colours.size() < 3)
            blank << widgetPath(button, root);
    }
    return blank;
}

} // namespace KivoTest
