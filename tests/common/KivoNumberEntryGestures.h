#pragma once
// The gestures a user enters a number with, for the number-entry tables of the dialog suites:
// typing over what a field shows and ending with Return or Tab (or leaving it open for the
// dialog's button), text an input method commits, a paste, the wheel; and a watch on whether a
// refused key was named.
// Header-only; works on line edits and spin boxes alike.
#include "KivoClipboard.h"
#include "KivoNumberFieldChecks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace KivoTest {

inline QLineEdit* editOf(QWidget* field)
{
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        return edit;
    return field->findChild<QLineEdit*>();
}

// The widget the application delivers the keys of a field to once the user is in it: the spin
// box or list box around a line edit, never the inner edit (a box hands its keys on directly,
// past any filter on the edit). The suites share one X server without a window manager, where
// no window can count on being active, so the window's own focus widget stands in for the
// application's when there is none.
inline QWidget* enterField(QWidget* field)
{
    field->setFocus(Qt::OtherFocusReason);
    // The application's focus widget stays in a window that is no longer active (a list's popup
    // took the activation) and then is another field's.
    const auto ofField = [field](QWidget* focused) {
        return focused && (focused == field || field->isAncestorOf(focused) || focused->isAncestorOf(field));
    };
    if (QWidget* focused = QApplication::focusWidget(); ofField(focused))
        return focused;
    QWidget* focused = field->window()->focusWidget();
    return ofField(focused) ? focused : field;
}

// Tab or a click elsewhere: the focus leaves the field the user is in.
inline void leave(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QWidget* focused = field->window()->focusWidget();
    const bool inField = focused && (focused == field || field->isAncestorOf(focused) || focused->isAncestorOf(field));
    QApplication::sendEvent(inField ? focused : field, &out);
}

// A click on another control: the field the user was in first loses the focus to it, as in an
// active window. The suites share one X server without a window manager, where no window can
// count on being active, so the focus change is sent rather than waited for.
inline void clickAway(QWidget* from, QWidget* elsewhere)
{
    if (from)
        leave(from);
    QTest::mouseClick(elsewhere, Qt::LeftButton);
}

// Selects what the field shows with the keyboard, in the widget that gets the keys.
inline QWidget* selectAll(QWidget* field)
{
    QWidget* target = enterField(field);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    return target;
}

// Types over what the field shows, as the user does; "Return" or "Tab" ends the entry, an empty
// end leaves it open (the dialog's OK ends it).
inline void typeInto(QWidget* field, const QString& text, const QString& end = QString())
{
    QWidget* target = selectAll(field);
    QTest::keyClicks(target, text);
    if (end == QLatin1String("Return"))
        QTest::keyClick(target, Qt::Key_Return);
    else if (end == QLatin1String("Tab"))
        leave(target);
}

// Text an input method commits over what the field shows, one commit per character (a Chinese
// input method in its full-width mode commits "。" for the point, "，" for the comma), sent where
// an input method sends it: to the widget the application has the focus in. "Return" or "Tab"
// ends the entry as for typed text.
inline void commitInto(QWidget* field, const QString& text, const QString& end = QString())
{
    QWidget* target = selectAll(field);
    for (const QChar c : text) {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(target, &commit);
    }
    if (end == QLatin1String("Return"))
        QTest::keyClick(target, Qt::Key_Return);
    else if (end == QLatin1String("Tab"))
        leave(target);
}

inline void paste(QWidget* field, const QString& text)
{
    EXPECT_TRUE(KivoTest::pasteFromClipboard(text, [field] {
        QTest::keyClick(selectAll(field), Qt::Key_V, Qt::ControlModifier);
    })) << "the clipboard took no text";
}

// The up arrow in the field the user is in.
inline void stepUp(QWidget* field)
{
    QTest::keyClick(enterField(field), Qt::Key_Up);
}

// A click on a spin box's own up button, where its style draws it.
inline void clickStepUp(QAbstractSpinBox* box)
{
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box);
    ASSERT_TRUE(up.isValid()) << "the box draws no up button";
    QTest::mouseClick(box, Qt::LeftButton, {}, up.center());
}

// One notch up over the field. A real wheel gives the focus to a field that takes it so; a
// synthesized event does not, and is given it here.
inline void wheelUp(QWidget* field)
{
    if ((field->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        field->setFocus(Qt::MouseFocusReason);
    const QPoint centre = field->rect().center();
    QWheelEvent wheel(centre, field->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(field, &wheel);
}

// The ways of entering a number as the table rows name them, each given the field and the
// language's decimal sign; a point in a row's text stands for that sign.
namespace Gesture {

using Enter = std::function<void(QWidget* field, const QString& sign)>;

inline QString inLanguage(const char* text, const QString& sign)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), sign);
}

// Typed over what the field shows and ended with "Return" or "Tab", or left open.
inline Enter typed(const char* text, const char* end = "")
{
    return [text, end](QWidget* f, const QString& sign) { typeInto(f, inLanguage(text, sign), QLatin1String(end)); };
}

// Committed by an input method as written (UTF-8, full-width signs as they stand) and ended with
// "Return" or "Tab", or left open.
inline Enter committed(const char* text, const char* end = "")
{
    return [text, end](QWidget* f, const QString&) { commitInto(f, QString::fromUtf8(text), QLatin1String(end)); };
}

// Committed by an input method in its full-width mode: a point in the row's text stands for the
// full-width form of the language's decimal sign ("．" or "，").
inline Enter committedWithWideSign(const char* text, const char* end = "")
{
    return [text, end](QWidget* f, const QString& sign) {
        const QString wide = sign == QLatin1String(",") ? QStringLiteral("\uFF0C") : QStringLiteral("\uFF0E");
        commitInto(f, QString::fromUtf8(text).replace(QLatin1Char('.'), wide), QLatin1String(end));
    };
}

// Typed, then a click on the panel around the field.
inline Enter clickedAway(const char* text)
{
    return [text](QWidget* f, const QString& sign) {
        typeInto(f, inLanguage(text, sign));
        clickAway(f, f->parentWidget());
    };
}

// Pasted over what the field shows and ended with Return.
inline Enter pasted(const char* text)
{
    return [text](QWidget* f, const QString& sign) {
        paste(f, inLanguage(text, sign));
        QTest::keyClick(enterField(f), Qt::Key_Return);
    };
}

// A number written with the language's group separator, typed and ended with Return.
inline Enter grouped(double number, int decimals)
{
    return [number, decimals](QWidget* f, const QString&) {
        typeInto(f, QLocale().toString(number, 'f', decimals), QStringLiteral("Return"));
    };
}

inline Enter arrow()
{
    return [](QWidget* f, const QString&) { stepUp(f); };
}

inline Enter wheel()
{
    return [](QWidget* f, const QString&) { wheelUp(f); };
}

inline Enter stepButton()
{
    return [](QWidget* f, const QString&) {
        auto* box = qobject_cast<QAbstractSpinBox*>(f);
        ASSERT_TRUE(box) << "a step button of a spin box";
        clickStepUp(box);
    };
}

// Typed and, with the entry still open, the spin box's step button clicked.
inline Enter steppedInTheMiddle(const char* text)
{
    return [text](QWidget* f, const QString& sign) {
        typeInto(f, inLanguage(text, sign));
        stepButton()(f, sign);
    };
}

} // namespace Gesture

// A key the field refuses after a complete value: the value stays and the field says why, in
// its tooltip (the rule before, the refusal after).
// A refusal like the one before says the same text again, so the guard's word counts as well.
struct RefusalWatch
{
    explicit RefusalWatch(QWidget* field)
        : field(field)
        , before(field->toolTip())
    {
        KivoNumberFieldGuard* guard = KivoNumberFieldGuard::of(field);
        if (!guard)
            guard = KivoNumberFieldGuard::of(editOf(field));
        if (guard)
            heard = QObject::connect(guard, &KivoNumberFieldGuard::refused, [this] { ++refusals; });
    }
    ~RefusalWatch() { QObject::disconnect(heard); }
    RefusalWatch(const RefusalWatch&) = delete;
    RefusalWatch& operator=(const RefusalWatch&) = delete;
    bool said() const { return refusals > 0 || (!field->toolTip().isEmpty() && field->toolTip() != before); }
    QWidget* field;
    QString before;
    int refusals = 0;
    QMetaObject::Connection heard;
};

// One way of entering a number, for the entry tables: the gesture (given the field and the
// language's decimal sign), the value that must then be shown and used, and whether a key of it
// is refused and must be named. `field` names the field where a table covers several.
// The value an entry row expects when its entry is refused whole: the value in use before it.
constexpr double kNothingTaken = -1.0e9;

struct EntryRow
{
    const char* name;
    const char* field;
    std::function<void(QWidget* field, const QString& sign)> enter;
    double expected;
    bool refused = false;
};

// Runs `body` in each language of the tours, with its translation and number format in force.
inline void inEachTourLanguage(const std::function<void(const QString& locale)>& body)
{
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        body(locale);
    }
}

} // namespace KivoTest
