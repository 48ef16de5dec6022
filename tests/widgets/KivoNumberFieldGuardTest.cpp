// The one entry rule of number fields, on bare fields of each kind, and the check that finds a
// number field outside it.
#include "KivoDoubleSpinBox.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoNumberFieldGuard.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace KivoTest;

// The check names exactly the planted fields that no guard watches: a bare spin box, an editable
// list box and a line edit with a number validator; a text field without a validator is no number
// field.
TEST(KivoNumberFieldGuard, TheCheckFindsAPlantedFieldOutsideTheRule)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const auto add = [&](QWidget* field, const char* name) {
        field->setObjectName(QLatin1String(name));
        layout->addWidget(field);
        return field;
    };
    auto* guardedSpin = static_cast<QSpinBox*>(add(new QSpinBox, "guardedSpin"));
    new KivoNumberFieldGuard(guardedSpin, QStringLiteral("0 to 99"));
    add(new QSpinBox, "plantedSpin");
    auto* guardedList = static_cast<QComboBox*>(add(new QComboBox, "guardedList"));
    guardedList->setEditable(true);
    new KivoNumberFieldGuard(guardedList->lineEdit(), QStringLiteral("1 to 15"), [] { return QStringLiteral("8"); });
    auto* plantedList = static_cast<QComboBox*>(add(new QComboBox, "plantedList"));
    plantedList->setEditable(true);
    add(new QComboBox, "pickOnlyList");
    auto* plantedEdit = static_cast<QLineEdit*>(add(new QLineEdit, "plantedEdit"));
    plantedEdit->setValidator(new QIntValidator(1, 99, plantedEdit));
    add(new QLineEdit, "textOnly");

    QStringList unguarded = unguardedNumberFields(&window);
    unguarded.sort();
    EXPECT_EQ(unguarded.size(), 3) << unguarded.join(", ").toStdString();
    for (const char* planted : {"plantedEdit", "plantedList", "plantedSpin"})
        EXPECT_TRUE(unguarded.filter(QLatin1String(planted)).size() == 1)
            << planted << " is found: " << unguarded.join(", ").toStdString();
}

namespace {

// A whole spin box (1 to 99), a decimal one (its own range) and an editable list of 2 and 8
// (1 to 15, the value in use being the chosen item, `chosen` at first), laid out in that order,
// each under the rule.
QComboBox* guardWholeDecimalAndList(QVBoxLayout* layout, QSpinBox* whole, KivoDoubleSpinBox* decimal, int chosen = 0)
{
    auto* list = new QComboBox;
    list->setEditable(true);
    list->addItems({QStringLiteral("2"), QStringLiteral("8")});
    list->setValidator(new QIntValidator(1, 15, list));
    list->setCurrentIndex(chosen);
    for (QWidget* field : std::initializer_list<QWidget*>{whole, decimal, list})
        layout->addWidget(field);
    new KivoNumberFieldGuard(whole, QStringLiteral("1 to 99"));
    KivoNumberFieldGuard::forRange(decimal);
    new KivoNumberFieldGuard(list->lineEdit(), QStringLiteral("1 to 15"),
                             [list] { return list->itemText(list->currentIndex()); });
    return list;
}

} // namespace

// Each kind of field under the rule, keys sent where the application delivers them: a refused key
// stands where it was typed, the entry is refused whole when it ends, the value in use stays shown
// and is the only one the owner hears of, and the field names the range.
TEST(KivoNumberFieldGuard, AnEntryIsTakenWholeOrNotAtAll)
{
    const ScopedNumberLocale english(QStringLiteral("en_US"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* whole = new QSpinBox;
    whole->setRange(1, 99);
    whole->setValue(4);
    auto* decimal = new KivoDoubleSpinBox;
    decimal->setRange(-1000, 1000);
    decimal->setValue(3.75);
    QComboBox* list = guardWholeDecimalAndList(layout, whole, decimal, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy wholeTaken(whole, QOverload<int>::of(&QSpinBox::valueChanged));
    QSignalSpy decimalTaken(decimal, QOverload<double>::of(&QDoubleSpinBox::valueChanged));

    const struct
    {
        const char* name;
        QWidget* field;
        const char* typed;
        const char* end;
        QString shown;
    } rows[] = {
        {"a point in a whole number, Return", whole, "2.5", "Return", "4"},
        {"a point in a whole number, Tab", whole, "1.50", "Tab", "4"},
        {"out of range, Return", whole, "999", "Return", "4"},
        {"a group separator, Return", decimal, "3,5", "Return", "3.75"},
        {"a grouped number, Tab", decimal, "1,234.5", "Tab", "3.75"},
        {"a list box, out of range, Return", list, "0", "Return", "8"},
        {"a list box, a point, Tab", list, "1.5", "Tab", "8"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        typeInto(row.field, QLatin1String(row.typed), QLatin1String(row.end));
        const QString shown = editOf(row.field)->text();
        EXPECT_TRUE(shown.startsWith(row.shown)) << "shows " << shown.toStdString();
        EXPECT_TRUE(row.field->toolTip().contains(QStringLiteral("Not taken")))
            << "says why: " << row.field->toolTip().toStdString();
    }
    EXPECT_EQ(whole->value(), 4);
    EXPECT_DOUBLE_EQ(decimal->value(), 3.75);
    EXPECT_EQ(list->lineEdit()->text(), QStringLiteral("8"));
    EXPECT_TRUE(wholeTaken.isEmpty()) << "nothing of a refused entry reaches the owner";
    EXPECT_TRUE(decimalTaken.isEmpty());

    typeInto(whole, QStringLiteral("12"), QStringLiteral("Return"));
    EXPECT_EQ(whole->value(), 12);
    ASSERT_EQ(wholeTaken.size(), 1) << "one entry, one change";
    EXPECT_EQ(wholeTaken.first().first().toInt(), 12);
}

namespace {

// A panel of one guarded field of each kind whose value in use it reads from what it holds, as
// the application's panels do. It says when it is going, so a read of it after that is caught
// without reading the freed panel.
class FieldPanel : public QWidget
{
public:
    enum Kind
    {
        WholeSpin,
        DecimalSpin,
        EditableList,
        LineEditWithValue,
        LineEditOnItsOwn
    };
    FieldPanel(Kind kind, std::shared_ptr<int> readsWhileGoing, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_going(std::make_shared<bool>(false))
        , m_inUse(std::make_shared<QString>(QStringLiteral("8")))
    {
        auto* layout = new QVBoxLayout(this);
        const auto inUse = [going = m_going, text = m_inUse, readsWhileGoing] {
            if (*going)
                ++*readsWhileGoing;
            return *text;
        };
        switch (kind) {
        case WholeSpin: {
            auto* box = new QSpinBox;
            box->setRange(1, 99);
            new KivoNumberFieldGuard(box, QStringLiteral("1 to 99"));
            field = box;
            break;
        }
        case DecimalSpin: {
            auto* box = new KivoDoubleSpinBox;
            box->setRange(-100, 100);
            KivoNumberFieldGuard::forRange(box);
            field = box;
            break;
        }
        case EditableList: {
            auto* list = new QComboBox;
            list->setEditable(true);
            list->addItems({QStringLiteral("2"), QStringLiteral("8")});
            list->setValidator(new QIntValidator(1, 15, list));
            new KivoNumberFieldGuard(list->lineEdit(), QStringLiteral("1 to 15"), inUse);
            field = list;
            break;
        }
        case LineEditWithValue:
        case LineEditOnItsOwn: {
            auto* edit = new QLineEdit(QStringLiteral("8"));
            edit->setValidator(new QIntValidator(1, 15, edit));
            if (kind == LineEditWithValue)
                new KivoNumberFieldGuard(edit, QStringLiteral("1 to 15"), inUse);
            else
                new KivoNumberFieldGuard(edit, QStringLiteral("1 to 15"));
            field = edit;
            break;
        }
        }
        layout->addWidget(field);
    }
    ~FieldPanel() override { *m_going = true; }
    QWidget* field = nullptr;

private:
    std::shared_ptr<bool> m_going;
    std::shared_ptr<QString> m_inUse;
};

} // namespace

// A shown panel deleted while one of its guarded fields has the focus, with nothing typed, with
// an open entry the field would take, or with one it would refuse; and a shown window deleted the
// same way: nothing is judged on a field or an owner being destroyed (the process would crash in
// the box's validation, or read the owner's freed members).
TEST(KivoNumberFieldGuard, NoFieldIsJudgedWhileItOrItsOwnerIsDestroyed)
{
    const ScopedNumberLocale english(QStringLiteral("en_US"));
    const struct
    {
        const char* name;
        FieldPanel::Kind kind;
    } kinds[] = {
        {"whole spin box", FieldPanel::WholeSpin},
        {"decimal spin box", FieldPanel::DecimalSpin},
        {"editable list", FieldPanel::EditableList},
        {"line edit, value from its owner", FieldPanel::LineEditWithValue},
        {"line edit, value kept by the guard", FieldPanel::LineEditOnItsOwn},
    };
    for (const auto& kind : kinds) {
        for (const char* typed : {"", "7", "2.5"}) {
            for (const bool wholeWindow : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", typed \"" + typed + "\""
                             + (wholeWindow ? ", the window" : ""));
                auto reads = std::make_shared<int>(0);
                auto window = std::make_unique<QWidget>();
                auto* layout = new QVBoxLayout(window.get());
                auto* other = new QLineEdit;
                layout->addWidget(other);
                auto* panel = new FieldPanel(kind.kind, reads);
                if (!wholeWindow)
                    layout->addWidget(panel);
                window->show();
                panel->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
                // The focus must really be the application's: Qt takes it from the field as
                // the panel goes, which is where a guard would judge it.
                QApplication::setActiveWindow(panel->window());
                QWidget* target = enterField(panel->field);
                ASSERT_EQ(QApplication::focusWidget(), target) << "the field has the focus";
                if (*typed)
                    QTest::keyClicks(target, QLatin1String(typed));
                delete panel;
                EXPECT_EQ(*reads, 0) << "the value in use was read from an owner being destroyed";
                other->setFocus();
                QTest::keyClicks(enterField(other), QStringLiteral("1"));
                EXPECT_EQ(other->text(), QStringLiteral("1")) << "the window goes on";
            }
        }
    }
}

// Keys whose text is full width (an input method that sends keys rather than commits) are read
// as the ASCII ones, in the field the user is in, and the entry is taken whole when it ends.
TEST(KivoNumberFieldGuard, FullWidthKeysAreTheAsciiOnes)
{
    const ScopedNumberLocale english(QStringLiteral("en_US"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* whole = new QSpinBox;
    whole->setRange(1, 99);
    auto* decimal = new KivoDoubleSpinBox;
    decimal->setRange(-100, 100);
    QComboBox* list = guardWholeDecimalAndList(layout, whole, decimal);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto typeWide = [](QWidget* field, const QString& text) {
        QWidget* target = selectAll(field);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        QTest::keyClick(target, Qt::Key_Return);
    };
    typeWide(whole, QStringLiteral("１２"));
    EXPECT_EQ(whole->value(), 12);
    typeWide(decimal, QStringLiteral("３．５"));
    EXPECT_DOUBLE_EQ(decimal->value(), 3.5);
    typeWide(decimal, QStringLiteral("４，５"));
    EXPECT_DOUBLE_EQ(decimal->value(), 3.5) << "the full-width comma is the group separator here";
    typeWide(list, QStringLiteral("１２"));
    EXPECT_EQ(list->lineEdit()->text(), QStringLiteral("12"));
}
