#pragma once
// Checks of number fields shared by the panel suites: the number format of a language while a
// tour runs, fragments of controls, and spin boxes that show the value in use whole. Header-only;
// the slice and support panel suites include it.
#include "KivoNumberFieldGuard.h"
#include "KivoReadableCheck.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTest>

#include <gtest/gtest.h>

namespace KivoTest {

// The number format of a language while alive, as the application has it from the system locale.
class ScopedNumberLocale
{
public:
    explicit ScopedNumberLocale(const QString& locale)
    {
        QLocale::setDefault(QLocale(locale.isEmpty() ? QStringLiteral("en_US") : locale));
    }
    ~ScopedNumberLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// One language of a tour while alive: its translation, its number format and the application's
// style sheet.
class TourLanguage
{
public:
    explicit TourLanguage(const QString& locale)
        : m_language(locale)
        , m_numbers(locale)
    {
        qApp->setStyleSheet(themeText());
    }
    ~TourLanguage() { qApp->setStyleSheet(QString()); }
    bool ok() const { return m_language.ok(); }

private:
    ScopedLocale m_language;
    ScopedNumberLocale m_numbers;
};

// Types a text into a field as the user does, over what it shows, and ends the entry with Return.
// The keys go where the application delivers them: to the box around a list box's line edit.
inline void typeAndReturn(QLineEdit* field, const QString& text)
{
    QWidget* entry = field;
    if (auto* box = qobject_cast<QComboBox*>(field->parentWidget()); box && box->lineEdit() == field)
        entry = box;
    entry->setFocus();
    field->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// Opens a box's list and clicks an entry, as a user picks one (the current one too).
inline void pickEntry(QComboBox* box, int row)
{
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_FALSE(view->isVisible()) << "the list closes on the pick";
}

// Push buttons drawn too narrow to show their picture: a fragment of a control.
inline QStringList fragmentButtons(QWidget* root)
{
    QStringList fragments;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (reallyVisible(button, root) && button->width() < 12)
            fragments << widgetPath(button, root);
    return fragments;
}

// Cut or overlapping texts and fragment buttons under root once its layout has settled: a
// change that grows the window (shown controls, another language's texts) takes a few rounds of
// events, and a busy X server answers the resize late. Waits until there are none, or 5 s.
inline QStringList unreadableOnceSettled(QWidget* root)
{
    QStringList problems;
    // A wait that times out leaves the last problems found, which are the answer.
    const bool settled = QTest::qWaitFor(
        [&] {
            problems = cutOrOverlappingTexts(root) + fragmentButtons(root);
            return problems.isEmpty();
        },
        5000);
    Q_UNUSED(settled)
    return problems;
}

// A spin box shows its value in the language's format and whole.
inline void expectShownWhole(QAbstractSpinBox* box, const QString& number)
{
    EXPECT_TRUE(box->text().contains(number)) << box->objectName().toStdString() << " shows "
                                              << box->text().toStdString() << ", not " << number.toStdString();
    const auto* edit = box->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), edit->width())
        << box->objectName().toStdString() << " cuts \"" << box->text().toStdString() << "\"";
}

// A validator of numbers: Qt's number validators, or a pattern of digits that admits no letters
// (a name's pattern is no number field).
inline bool validatesNumbers(const QValidator* validator)
{
    if (qobject_cast<const QIntValidator*>(validator) || qobject_cast<const QDoubleValidator*>(validator))
        return true;
    QString pattern;
    if (const auto* regExp = qobject_cast<const QRegExpValidator*>(validator))
        pattern = regExp->regExp().pattern();
    else if (const auto* expression = qobject_cast<const QRegularExpressionValidator*>(validator))
        pattern = expression->regularExpression().pattern();
    const bool digits = pattern.contains(QLatin1String("0-9")) || pattern.contains(QLatin1String("\\d"))
        || pattern.contains(QRegularExpression(QStringLiteral("\\[[0-9]")));
    const bool letters = pattern.contains(QLatin1String("[^")) || pattern.contains(QLatin1String("a-z"))
        || pattern.contains(QLatin1String("A-Z")) || pattern.contains(QLatin1String("\\w"));
    return digits && !letters;
}

// A validator of network addresses: four numbers joined by dots. An address is typed and checked
// as one address when the dialog submits it, never read as a number, so it is no number field.
inline bool validatesAddresses(const QValidator* validator)
{
    QString pattern;
    if (const auto* regExp = qobject_cast<const QRegExpValidator*>(validator))
        pattern = regExp->regExp().pattern();
    else if (const auto* expression = qobject_cast<const QRegularExpressionValidator*>(validator))
        pattern = expression->regularExpression().pattern();
    return pattern.contains(QLatin1String("\\.){3}"));
}

// The number fields under root that no entry rule guards: every spin box, every editable list
// box and every line edit with a number validator of its own (a box's inner edit counts as its
// box; an address field is none).
// Each is named by its path under root.
inline QStringList unguardedNumberFields(QWidget* root)
{
    QStringList unguarded;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        // A date is picked by its sections, not typed as one number.
        if (!qobject_cast<QDateTimeEdit*>(box) && !KivoNumberFieldGuard::of(box))
            unguarded << widgetPath(box, root);
    for (QComboBox* box : root->findChildren<QComboBox*>())
        if (box->isEditable() && !KivoNumberFieldGuard::of(box))
            unguarded << widgetPath(box, root);
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        QWidget* around = edit->parentWidget();
        const bool inBox = qobject_cast<QAbstractSpinBox*>(around) || qobject_cast<QComboBox*>(around);
        if (!inBox && edit->validator() && validatesNumbers(edit->validator()) && !validatesAddresses(edit->validator())
            && !KivoNumberFieldGuard::of(edit))
            unguarded << widgetPath(edit, root);
    }
    return unguarded;
}

} // namespace KivoTest
