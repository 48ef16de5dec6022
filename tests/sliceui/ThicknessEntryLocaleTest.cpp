// The thickness entry in the user's language: typed and shown with the language's decimal
// separator, like the exposure boxes beside it, with labels that fit; and every slice dialog's
// window named by its own title in the three languages of the tours.
#include "Dialog.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "KivoReadableCheck.h"
#include "KivoSelfDefineResin.h"
#include "KivoSlicePreferenceDialog.h"
#include "RvmDialog.h"
#include "ThicknessEditDialog.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct EntrySeen
{
    QString initialThickness;
    QString firstThreeExposure;
    QString typed;
    QStringList cut;
    QString warning;
};

// Answers the entry dialog the editor opens: types `thickness` as a user does (select all, keys)
// and clicks OK; a warning it raises is recorded and the entry then cancelled.
void typeIntoEntry(EntrySeen& seen, const QString& thickness)
{
    KivoTest::answerNextModal([&seen, thickness](QWidget* modal) {
        auto* entry = qobject_cast<ThicknessEditDialog*>(modal);
        ASSERT_TRUE(entry);
        auto* field = entry->findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"));
        seen.initialThickness = field->text();
        seen.firstThreeExposure = entry->findChild<QDoubleSpinBox*>(QStringLiteral("firstThreeExposure"))->text();
        seen.cut = KivoTest::cutOrOverlappingTexts(entry);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, thickness);
        seen.typed = field->text();
        QPointer<KivoTest::ModalAnswerer> warning = KivoTest::answerNextModal([&seen](QWidget* box) {
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText")))
                seen.warning = label->text();
            box->close();
        });
        QTest::mouseClick(entry->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        delete warning.data();
        if (entry->isVisible())
            entry->reject();
    });
}

} // namespace

TEST(ThicknessEntryLocale, SpanishThicknessIsTypedAndShownWithTheComma)
{
    KivoTest::TourLanguage language(QStringLiteral("es_ES"));
    ASSERT_TRUE(language.ok());
    Dialog editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    EntrySeen seen;
    typeIntoEntry(seen, QStringLiteral("0,05"));
    QTest::mouseClick(editor.findChild<QPushButton*>(QStringLiteral("add")), Qt::LeftButton);

    EXPECT_EQ(seen.initialThickness.toStdString(), "0,100") << "the field's number in the language's format";
    EXPECT_TRUE(seen.firstThreeExposure.startsWith(QStringLiteral("10,0"))) << seen.firstThreeExposure.toStdString();
    EXPECT_EQ(seen.typed.toStdString(), "0,05");
    EXPECT_TRUE(seen.warning.isEmpty()) << seen.warning.toStdString();
    EXPECT_TRUE(seen.cut.isEmpty()) << seen.cut.join('\n').toStdString();

    const auto* table = editor.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_EQ(table->model()->rowCount(), 1) << "the typed thickness is added";
    EXPECT_EQ(table->model()->index(0, 0).data().toString().toStdString(), "0,050 mm");
    ASSERT_EQ(editor.getResinSetting().thicknessSetting.items.size(), 1);
    EXPECT_EQ(editor.getResinSetting().thicknessSetting.items.first().thickness.toStdString(), "0.05") << "stored in C";
}

// Editing a row hands the entry its thickness; in Spanish it must come back as the same number,
// so keeping it is allowed and the row keeps its thickness.
TEST(ThicknessEntryLocale, SpanishEditKeepsTheThickness)
{
    KivoTest::ScopedNumberLocale numbers(QStringLiteral("es_ES"));
    ThicknessEditDialog entry;
    entry.setThickness(0.125);
    EXPECT_EQ(entry.findChild<QLineEdit*>(QStringLiteral("thicknessLineEdit"))->text().toStdString(), "0,125");
    EXPECT_DOUBLE_EQ(entry.getThickness(), 0.125);
    EXPECT_TRUE(entry.isThicknessValid());
    entry.setExistedThickness({0.125});
    EXPECT_FALSE(entry.isThicknessUnique()) << "the same number, whatever its separator";
}

// The entry, the resin editor that opens it and the resin list, in each language of the tours.
TEST(ThicknessEntryLocale, LabelsFitInEveryLanguage)
{
    const std::pair<const char*, std::function<QWidget*()>> dialogs[] = {
        {"thickness_entry", [] { return new ThicknessEditDialog; }},
        {"user_resin_editor", [] { return new Dialog; }},
        {"user_resin_list", [] { return new KivoSelfDefineResin; }},
    };
    for (const QString& locale : KivoTest::tourLocales()) {
        KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        for (const auto& [name, make] : dialogs) {
            SCOPED_TRACE(std::string(name) + " " + locale.toStdString());
            std::unique_ptr<QWidget> dialog(make());
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            const QStringList cut = KivoTest::cutOrOverlappingTexts(dialog.get());
            EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
            dialog->grab().save(KivoTest::screenshotFolder() + QLatin1Char('/') + QLatin1String(name)
                                + (locale.isEmpty() ? QString() : QLatin1Char('_') + locale) + QStringLiteral(".png"));
        }
    }
}

TEST(SliceDialogTitles, EachWindowIsNamedByItsTitleInThreeLanguages)
{
    struct Case
    {
        const char* context;
        const char* title;
        std::function<QWidget*()> make;
    };
    const Case cases[] = {
        {"KivoSelfDefineResin", "3rd Party Resin Settings", [] { return new KivoSelfDefineResin; }},
        {"Dialog", "3rd Party Resin Parameters", [] { return new Dialog; }},
        {"ThicknessEditDialog", "Layer Thickness Parameters", [] { return new ThicknessEditDialog; }},
        {"RvmDialog", "RVM Mode", [] { return new RvmDialog; }},
        {"KivoSlicePreferenceDialog", "Preferences Editor", [] { return new KivoSlicePreferenceDialog(nullptr); }},
    };
    for (const QString& locale : KivoTest::tourLocales()) {
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        for (const Case& c : cases) {
            std::unique_ptr<QWidget> dialog(c.make());
            const QString expected = QCoreApplication::translate(c.context, c.title);
            EXPECT_EQ(dialog->windowTitle().toStdString(), expected.toStdString())
                << c.context << " in " << locale.toStdString();
            EXPECT_FALSE(KivoTest::isPlaceholderTitle(dialog->windowTitle()))
                << c.context << " in " << locale.toStdString() << ": " << dialog->windowTitle().toStdString();
        }
    }
}
