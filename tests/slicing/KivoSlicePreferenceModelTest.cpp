// User presets and their mirror in the settings group "PreferenceSetting".
#include "KivoSlicePreferenceModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Works on the application's default QSettings store and clears the group around each test. The
// tests share a pattern: change presets through one model, then build a second model or open
// QSettings directly to see what reached the store.
class SlicePreferences : public testing::Test
{
protected:
    // Clearing here as well as in TearDown() covers a previous run that was aborted before its own
    // cleanup.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Removing a group name also removes every key below it, and the temporary QSettings writes
    // the change out when it is destroyed.
    static void clear() { QSettings().remove(QStringLiteral("PreferenceSetting")); }

    // -0.3f and 0.2f have no exact binary form, so they reveal a loss of precision on the way
    // through the store; the -1 entries show that negative values survive it.
    static SlicePreference preset(const QString& name, float exposure = 2.5f)
    {
        SlicePreference preference;
        preference.type = QStringLiteral("others");  // never stored
        preference.name = name;
        SliceParameter& p = preference.parameter;
        p.thickness = 0.05;
        p.exposure = exposure;
        p.cooldown = -1;
        p.pixelShrink = -0.3f;
        p.flicker = true;
        p.flickerValue = 1.5f;
        p.flickerRatio = 0.2f;
        p.ledPower = 300;
        p.speed = -1;
        p.liftHeight = -1;
        p.infill = 10;
        p.pause = true;
        p.rvm = true;
        return preference;
    }

    // Keeps the model's order and its duplicates, so tests can check which of two equal names was
    // affected.
    static QStringList names(const KivoSlicePreferenceModel& model, int resinId)
    {
        QStringList list;
        for (const SlicePreference& p : model.getPreferenceListById(resinId).preferences)
            list.append(p.name);
        return list;
    }

    // Writes INI text as an earlier run would have left it, and makes QSettings read it afresh.
    static void writeStore(const QByteArray& ini)
    {
        QString path;
        {
            // The sync and the end of this scope come before the file is written, so no pending
            // change of this object can later be flushed over the new text.
            QSettings settings;
            settings.clear();
            settings.sync();
            path = settings.fileName();
        }
        // Opening a file for writing does not create its directory, which may not exist before
        // settings are first saved.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        file.write(ini);
        file.close();
    }
};

TEST_F(SlicePreferences, PresetSurvivesANewInstance)
{
    {
        // This model is gone before the next one is built, so what the second returns can only
        // come from the store.
        KivoSlicePreferenceModel model;
        QSignalSpy added(&model, &KivoSlicePreferenceModel::preferenceAdded);
        model.addPreferenceById(7, preset(QStringLiteral("fine")));
        ASSERT_EQ(added.count(), 1);
        EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("fine"));
    }
    const KivoSlicePreferenceModel reread;
    const ResinPreferenceList list = reread.getPreferenceListById(7);
    EXPECT_EQ(list.resinId, 7);
    // addPreferenceById() receives an id but no resin name, so the new record has none.
    EXPECT_TRUE(list.resinName.isEmpty());
    ASSERT_EQ(list.preferences.size(), 1);
    const SlicePreference& p = list.preferences.first();
    const SlicePreference e = preset(QStringLiteral("fine"));
    EXPECT_EQ(p.name, e.name);
    EXPECT_TRUE(p.type.isEmpty()) << "the store keeps no type";
    EXPECT_EQ(p.parameter.thickness, e.parameter.thickness);
    EXPECT_EQ(p.parameter.exposure, e.parameter.exposure);
    EXPECT_EQ(p.parameter.cooldown, -1);
    // Exact equality is intended for the floats: the shortest text that identifies a float reads
    // back as the same float, so no tolerance is needed.
    EXPECT_EQ(p.parameter.pixelShrink, e.parameter.pixelShrink);
    EXPECT_TRUE(p.parameter.flicker);
    EXPECT_EQ(p.parameter.flickerValue, e.parameter.flickerValue);
    EXPECT_EQ(p.parameter.flickerRatio, e.parameter.flickerRatio);
    EXPECT_EQ(p.parameter.ledPower, 300);
    EXPECT_EQ(p.parameter.speed, -1);
    EXPECT_EQ(p.parameter.liftHeight, -1);
    EXPECT_EQ(p.parameter.infill, 10);
    EXPECT_TRUE(p.parameter.pause);
    EXPECT_TRUE(p.parameter.rvm);

    // The keys as the store holds them.
    QSettings settings;
    // QSettings arrays count from 1 and keep their length under "size", so the first resin is
    // record 1 whatever its id.
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/size").toInt(), 1);
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/1/id").toInt(), 7);
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/1/Preference/1/name").toString(), QStringLiteral("fine"));
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/1/Preference/1/SliceParameter/power").toInt(), 300);
    // The file is read directly below, so the settings must be on disk first.
    settings.sync();
    QFile file(settings.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    // In the INI text a nested key uses a backslash where the API uses a slash. The newline in the
    // pattern matters: it rejects a longer number such as -0.30000001, which a plain search for
    // the value could miss.
    EXPECT_TRUE(ini.contains("SliceParameter\\shrink=-0.3\n")) << "floats are stored as their shortest text:\n"
                                                                  << ini.constData();
    EXPECT_TRUE(ini.contains("SliceParameter\\flicker_ratio=0.2\n"));
}

TEST_F(SlicePreferences, TextValuesOfAnEarlierRunAreConverted)
{
    // Entries 1 and 3 share id 5 and entry 2 has no id line, so three stored records load as two
    // resins.
    writeStore("[PreferenceSetting]\n"
               "ResinType\\size=3\n"
               "ResinType\\1\\name=first\n"
               "ResinType\\1\\id=5\n"
               "ResinType\\2\\name=no id\n"
               "ResinType\\3\\name=replaces first\n"
               "ResinType\\3\\id=5\n");
    const KivoSlicePreferenceModel model;
    EXPECT_EQ(model.getPreferenceListById(5).resinName, QStringLiteral("replaces first"))
        << "a later entry with the same id replaces the earlier";
    EXPECT_TRUE(model.getPreferenceListById(5).preferences.isEmpty());
    // An unknown resin also yields a list with id 0, so the name is what proves that this record
    // was loaded.
    EXPECT_EQ(model.getPreferenceListById(0).resinName, QStringLiteral("no id")) << "no id loads under 0";

    // INI values arrive as strings, so each one has to be converted to its field's type. The first
    // preset leaves out flicker_ratio and the speed to show the result for absent keys; the second
    // writes its flags as 0 and 1.
    writeStore("[PreferenceSetting]\n"
               "ResinType\\size=1\n"
               "ResinType\\1\\id=5\n"
               "ResinType\\1\\Preference\\size=2\n"
               "ResinType\\1\\Preference\\1\\name=text values\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\thickness=0.05\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\exposure=7.5\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\cooldown=-1\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\shrink=0.25\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\flicker=true\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\flicker_value=2\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\power=250\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\pause=true\n"
               "ResinType\\1\\Preference\\1\\SliceParameter\\rvm=false\n"
               "ResinType\\1\\Preference\\2\\name=numbers as flags\n"
               "ResinType\\1\\Preference\\2\\SliceParameter\\thickness=0.1\n"
               "ResinType\\1\\Preference\\2\\SliceParameter\\exposure=2\n"
               "ResinType\\1\\Preference\\2\\SliceParameter\\flicker=0\n"
               "ResinType\\1\\Preference\\2\\SliceParameter\\pause=1\n");
    // The model loads when it is constructed, so the new text needs a new model.
    const KivoSlicePreferenceModel reread;
    const SlicePreference text = reread.getPreferenceById(5, QStringLiteral("text values"));
    EXPECT_EQ(text.parameter.thickness, 0.05);
    EXPECT_EQ(text.parameter.exposure, 7.5f) << "a stored \"7.5\" is 7.5";
    EXPECT_EQ(text.parameter.cooldown, -1);
    EXPECT_EQ(text.parameter.pixelShrink, 0.25f);
    EXPECT_TRUE(text.parameter.flicker) << "a stored true reads as true";
    EXPECT_EQ(text.parameter.flickerValue, 2.0f);
    EXPECT_EQ(text.parameter.flickerRatio, 0.0f) << "a missing key reads as 0";
    EXPECT_EQ(text.parameter.ledPower, 250);
    EXPECT_EQ(text.parameter.speed, 0);
    EXPECT_TRUE(text.parameter.pause);
    EXPECT_FALSE(text.parameter.rvm);
    const SlicePreference numbers = reread.getPreferenceById(5, QStringLiteral("numbers as flags"));
    EXPECT_FALSE(numbers.parameter.flicker) << "a stored 0 reads as false";
    EXPECT_TRUE(numbers.parameter.pause);
}

TEST_F(SlicePreferences, PresetsNoJobCouldPrintAreNotOffered)
{
    // The store is a text file: a hand-edited preset reached the panels and the slider as it stood.
    QByteArray ini = "[PreferenceSetting]\n"
                     "ResinType\\size=1\n"
                     "ResinType\\1\\id=5\n"
                     "ResinType\\1\\Preference\\size=6\n";
    // The columns are name, thickness and exposure, and only the first row is printable. The
    // others each fail differently: too thin, too thick, no exposure, not a number, and keys left
    // out. NaN deserves its own row because every ordered comparison with it is false, so a check
    // that only looks for values outside the limits would let it through.
    const char* const presets[][3] = {{"fine", "0.05", "2.5"}, {"picometre", "1e-12", "2.5"}, {"thick", "0.6", "2.5"},
                                      {"dark", "0.05", "0"},   {"nan", "nan", "2.5"},         {"no value", "", ""}};
    for (int i = 0; i < 6; ++i) {
        // Array records count from 1, so i = 0 writes the keys of ResinType\1\Preference\1.
        const QByteArray at = "ResinType\\1\\Preference\\" + QByteArray::number(i + 1) + "\\";
        ini += at + "name=" + presets[i][0] + "\n";
        // An empty column leaves the key out of the file altogether instead of writing it without
        // a value.
        if (*presets[i][1])
            ini += at + "SliceParameter\\thickness=" + presets[i][1] + "\n";
        if (*presets[i][2])
            ini += at + "SliceParameter\\exposure=" + presets[i][2] + "\n";
    }
    writeStore(ini);
    const KivoSlicePreferenceModel model;
    EXPECT_EQ(names(model, 5), QStringList{"fine"});
    // The name lookup must agree with the list, so a dropped preset does not block or satisfy a
    // search for its name.
    EXPECT_FALSE(model.hasPreferenceName(5, QStringLiteral("picometre")));
}

TEST_F(SlicePreferences, RemoveAndRenameActOnTheFirstMatch)
{
    KivoSlicePreferenceModel model;
    // The two presets named A differ in exposure, 1.0 and 3.0, which is how the checks below tell
    // them apart.
    model.addPreferenceById(3, preset("A", 1.0f));
    model.addPreferenceById(3, preset("B"));
    model.addPreferenceById(3, preset("A", 3.0f));
    EXPECT_EQ(names(model, 3), (QStringList{"A", "B", "A"})) << "adding never checks the name";
    EXPECT_EQ(model.getPreferenceById(3, "A").parameter.exposure, 1.0f);

    QSignalSpy removed(&model, &KivoSlicePreferenceModel::preferenceRemoved);
    QSignalSpy renamed(&model, &KivoSlicePreferenceModel::preferenceNameModified);
    model.removePreferenceByid(3, "A");
    // Only the first A goes; the remaining one, with exposure 3.0, keeps its place after B.
    EXPECT_EQ(names(model, 3), (QStringList{"B", "A"}));
    EXPECT_EQ(model.getPreferenceById(3, "A").parameter.exposure, 3.0f);

    // The list now holds B with 2.5 and the renamed preset with 3.0, in that order, so a lookup of
    // B finds 2.5 and the renamed one is hidden behind it.
    model.modifyPreferenceNameById(3, "A", "B");
    EXPECT_EQ(names(model, 3), (QStringList{"B", "B"})) << "renaming does not check the new name";
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.at(0).at(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(renamed.at(0).at(1).toString(), QStringLiteral("B"));

    const KivoSlicePreferenceModel reread;
    // Order has to survive the store too, because it decides which of two equal names a lookup
    // returns after a restart.
    EXPECT_EQ(names(reread, 3), (QStringList{"B", "B"}));
    EXPECT_EQ(reread.getPreferenceById(3, "B").parameter.exposure, 2.5f);
    // Still one after the rename, so renaming is not reported as a removal followed by an
    // addition.
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(SlicePreferences, MissingNamesStillSignalAndRewrite)
{
    KivoSlicePreferenceModel model;
    model.addPreferenceById(3, preset("A"));
    QSignalSpy removed(&model, &KivoSlicePreferenceModel::preferenceRemoved);
    QSignalSpy renamed(&model, &KivoSlicePreferenceModel::preferenceNameModified);

    // A key outside the model's content disappears with the rewrite.
    QSettings().setValue("PreferenceSetting/stale", 1);
    model.removePreferenceByid(3, "nope");
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(QSettings().contains("PreferenceSetting/stale")) << "the group was rewritten";
    EXPECT_EQ(names(model, 3), QStringList{"A"});

    // The marker is set again because the removal above has already wiped it.
    QSettings().setValue("PreferenceSetting/stale", 1);
    model.modifyPreferenceNameById(3, "nope", "other");
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_FALSE(QSettings().contains("PreferenceSetting/stale"));
    EXPECT_EQ(names(model, 3), QStringList{"A"});

    // Resin 99 was never added; neither the removal nor the lookup after it may leave a record
    // behind, in memory or in the store.
    model.removePreferenceByid(99, "A");
    EXPECT_TRUE(model.getPreferenceListById(99).preferences.isEmpty());
    EXPECT_EQ(QSettings().value("PreferenceSetting/ResinType/size").toInt(), 1) << "no record for resin 99";
}

TEST_F(SlicePreferences, LookupsCreateNoRecord)
{
    KivoSlicePreferenceModel model;
    const ResinPreferenceList none = model.getPreferenceListById(4);
    // Id 0 marks a resin the model does not know. An emptied resin keeps its own id, so callers
    // can tell the two apart.
    EXPECT_EQ(none.resinId, 0);
    EXPECT_TRUE(none.preferences.isEmpty());
    EXPECT_FALSE(model.hasPreferenceName(4, "x"));
    // A failed lookup returns a default preset with zeroed parameters and no error, so the empty
    // name is the sign that nothing was found.
    const SlicePreference empty = model.getPreferenceById(4, "x");
    EXPECT_TRUE(empty.name.isEmpty());
    EXPECT_TRUE(empty.type.isEmpty());
    EXPECT_EQ(empty.parameter.thickness, 0.0);
    EXPECT_EQ(empty.parameter.cooldown, 0);
    EXPECT_FALSE(empty.parameter.flicker);

    // Adding a preset makes the model write its store. Had the lookups above created a record for
    // resin 4, the size below would be 2 and record 1 would hold id 4 instead of 9.
    model.addPreferenceById(9, preset("x"));
    EXPECT_TRUE(model.hasPreferenceName(9, "x"));
    EXPECT_FALSE(model.hasPreferenceName(9, "X")) << "names compare exactly";
    QSettings settings;
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/size").toInt(), 1);
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/1/id").toInt(), 9);
}

TEST_F(SlicePreferences, EmptiedResinKeepsAnEmptyArray)
{
    KivoSlicePreferenceModel model;
    // Id 2 is added before id 1 on purpose, so the order in the store can only come from sorting
    // by id: record 1 holds id 1 and record 2 holds id 2.
    model.addPreferenceById(2, preset("only"));
    model.addPreferenceById(1, preset("lower id"));
    model.removePreferenceByid(2, "only");
    QSettings settings;
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/size").toInt(), 2);
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/1/id").toInt(), 1) << "records in ascending resin id";
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/2/id").toInt(), 2);
    // A missing key would also read as 0, so the key's presence is checked before its value.
    ASSERT_TRUE(settings.contains("PreferenceSetting/ResinType/2/Preference/size"));
    EXPECT_EQ(settings.value("PreferenceSetting/ResinType/2/Preference/size").toInt(), 0);
    const KivoSlicePreferenceModel reread;
    // The id of 2, where an unknown resin would give 0, shows that the empty record was really
    // read back.
    EXPECT_EQ(reread.getPreferenceListById(2).resinId, 2);
    EXPECT_TRUE(reread.getPreferenceListById(2).preferences.isEmpty());
}

} // namespace
