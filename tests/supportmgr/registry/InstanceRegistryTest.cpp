// The registry's listener lists, queries, boxes, derived names and selection colours.
#include "InstanceTestSupport.h"
#include "KivoColorSetting.h"
#include "KivoReadableCheck.h"
#include "Uniform.h"

#include <gtest/gtest.h>

using namespace InstanceTest;

// Registering twice must not double the calls, and removing a listener that is already gone must
// do no harm.
TEST(InstanceRegistry, ListenerListsKeepOneCopyInOrder)
{
    RegistryHarness h;
    // The second recorder writes to a log of its own, so a call that still reached it could not be
    // mistaken for one to the harness's recorder.
    QStringList log;
    Recorder second(log);
    // The harness constructor has already registered this recorder, so this is the second
    // registration, as is the one for the UI delegate below.
    h.registry.registerSceneDirtyListener(&h.recorder);
    h.registry.registerSceneDirtyListener(&second);
    h.registry.unRegisterSceneDirtyListener(&second);
    h.registry.unRegisterSceneDirtyListener(&second);
    h.registry.registerUIDelegate(&h.recorder);

    h.startLog();
    h.add({makeModel("a", {1, 1, 1})});
    EXPECT_EQ(h.log.count("dirty"), 1) << "a listener registered twice is called once";
    EXPECT_EQ(h.log.count("ui.onHaveModel"), 1);
    EXPECT_TRUE(log.isEmpty()) << "an unregistered listener hears nothing";
}

TEST(InstanceRegistry, SelectedInstancesAnswerInEntryOrder)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
    h.add({a, b});
    // The models are selected in the reverse of the order they were added, which tells the two
    // queries apart: getSelectedInstance answers a, b and getSelectedEntryList answers b, a.
    h.registry.selectInstances(QVector<KivoModelInstance*>{b.data(), a.data()});

    EXPECT_EQ(h.registry.getSelectedInstance(), (QVector<KivoModelInstance*>{a.data(), b.data()}));
    // This stops the test if the size is wrong, since the next check indexes the list.
    ASSERT_EQ(h.registry.getSelectedEntryList().size(), 2);
    EXPECT_EQ(h.registry.getSelectedEntryList().at(0)->instance, b) << "the selection keeps the order it was set in";

    h.registry.hideInstances({a.data(), b.data()});
    EXPECT_EQ(h.registry.getSelectedInstance().size(), 2) << "hidden models stay selected";
    EXPECT_TRUE(h.registry.hasInstance());
    // Hiding takes the models out of the scene container, while the registry goes on holding them
    // and their selection.
    EXPECT_EQ(h.container->getNumChildren(), 0);
}

TEST(InstanceRegistry, InstanceNames)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> loose = makeModel("loose", {1, 1, 1});
    h.add({a});
    // Named: GCC takes the temporary's pointer in a braced list for one that may be uninitialized.
    const auto looseEntry = makeEntry(loose, QString());
    h.registry.addInstanceEntryListWithoutLocation({looseEntry});

    EXPECT_EQ(h.registry.getInstanceNameByInstance(a.data()), "/models/a.stl");
    EXPECT_TRUE(h.registry.getInstanceNameByInstance(loose.data()).isEmpty());
    KivoModelInstance stranger;
    // An unknown model gives a null string, which is stricter than empty: QString tells the two
    // apart. For a registered model without a path the test asks no more than emptiness.
    EXPECT_TRUE(h.registry.getInstanceNameByInstance(&stranger).isNull());
    EXPECT_TRUE(h.registry.hasInstance(a));
    EXPECT_FALSE(h.registry.hasInstance(QSharedPointer<KivoModelInstance>::create()));
}

TEST(InstanceRegistry, BoxesAndPanelRecords)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    a->setPosition({20, 0, 0});
    // The scale differs per axis so that the ratio can be traced to x. The 10 mm cube becomes 20 x
    // 30 x 40 and, standing at x = 20, covers x 10 to 30 and z 0 to 40, which puts its bottom
    // centre at (20, 0, 0).
    a->setScale({2, 3, 4});
    QSharedPointer<KivoModelInstance> empty = QSharedPointer<KivoModelInstance>::create();
    empty->setName("empty");
    h.add({a, empty});
    // The support is a unit cube centred 1 below the model's position, so it spans z -1.5 to -0.5.
    // That is what separates the box with supports from the box of the models alone.
    h.hangSupports(a.data(), 1);

    // The supports were hung after the models were added, so the selection is set again to get a
    // record that includes them.
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    // This is a reference to the recorder's record, so the next selection overwrites what it
    // shows.
    const NotifySelectModelArgs& args = h.recorder.lastSelect;
    EXPECT_EQ(args.unitType, 1) << "a model in millimetres";
    EXPECT_FLOAT_EQ(args.scaleRatio, 2.0f) << "one selected model: the x scale";
    EXPECT_EQ(args.position, QVector3D(20, 0, 0)) << "bottom centre of the models alone";
    EXPECT_LT(args.boundingBox.min.z(), 0.0f) << "the panels' box includes the supports below the model";
    EXPECT_EQ(h.registry.getSelectedModelsBoundingBox().min.z(), 0.0f);
    // Both queries leave the supports out, although one hangs on the selected model.
    EXPECT_EQ(h.registry.getSelectedInstancesBoundingBox(), h.registry.getSelectedModelsBoundingBox());

    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data(), empty.data()});
    EXPECT_FLOAT_EQ(h.recorder.lastSelect.scaleRatio, 1.0f) << "two selected models";
    EXPECT_EQ(h.registry.getSelectedModelsBoundingBox(), a->getBoundingBox()) << "a model without geometry adds nothing";

    // The unit codes are 0 for inch, 1 for millimetre and 2 for a mixed selection or another unit.
    // The record is filled when a selection is reported, so each change of unit below is followed
    // by a new selection.
    a->setValueUnit("inch");
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data(), empty.data()});
    EXPECT_EQ(h.recorder.lastSelect.unitType, 2) << "mixed units";
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    EXPECT_EQ(h.recorder.lastSelect.unitType, 0);
    a->setValueUnit("meter");
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    EXPECT_EQ(h.recorder.lastSelect.unitType, 2) << "a unit other than inch and millimetre";

    h.registry.deselectAllInstances();
    EXPECT_FALSE(h.registry.getSelectedInstancesBoundingBox().isValid());
    // The 2 comes from the last selection, which held a alone. The earlier selection of two models
    // had set the ratio to 1, so it follows the selection until nothing is selected.
    EXPECT_FLOAT_EQ(h.registry.getScaleRatio(), 2.0f) << "deselecting keeps the last ratio";
}

TEST(InstanceRegistry, SelectionColours)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
    h.add({a, b});
    h.registry.selectInstances(QVector<KivoModelInstance*>{b.data()});
    // A missing uniform yields -1 in each channel. Colour channels run from 0 to 1, so this can't
    // match a real colour, whereas a default of zeros would pass for black.
    const auto colourOf = [](const QSharedPointer<KivoModelInstance>& model, const char* name) {
        const QSharedPointer<Uniform> uniform = model->getOrCreateStateSet()->getUniform(name);
        return uniform ? uniform->getValue().value<QVector3D>() : QVector3D(-1, -1, -1);
    };
    // The uniforms hold three floats, so the colour is compared without its alpha.
    const auto rgb = [](const QColor& c) { return QVector3D(float(c.redF()), float(c.greenF()), float(c.blueF())); };

    EXPECT_EQ(colourOf(b, "material.ambient"), rgb(KivoColorSetting::SELECTED_COLOR));
    EXPECT_EQ(colourOf(b, "material.diffuse"), rgb(KivoColorSetting::SELECTED_COLOR));
    EXPECT_EQ(colourOf(a, "material.diffuse"), rgb(KivoColorSetting::UNSELECTED_COLOR));
}

namespace {

struct NameCase
{
    const char* title;
    QStringList files;
    QString sceneName;
    // Empty: checked by the test body.
    QString viewer;
    QString slice;
};

// Adds the files as one step and without placing them. The same string serves as the model's name
// and as its entry's path.
void addFiles(RegistryHarness& h, const QStringList& files)
{
    EntryList entries;
    for (const QString& file : files)
        entries.append(makeEntry(makeModel(file, {1, 1, 1}), file));
    h.registry.addInstanceEntryListWithoutLocation(entries);
}

} // namespace

TEST(InstanceRegistry, SceneNameLimits)
{
    const QString name20 = "abcdefghijklmno.kivo";      // 20 characters with the extension
    const QString name21 = "abcdefghijklmnop.kivo";     // 21
    const QString base40 = QString(40, 'x');
    // The six digits make the end of the name recognisable: 35 + 6 = 41 characters, and the
    // shortened form must end in exactly those six.
    const QString base41 = QString(35, 'y') + "123456";
    // The two names have different limits: 20 characters including the extension for the viewer,
    // 40 without it for the slice name. Both shorten to the first 11 characters, three dots and
    // the last 6, which is 20 in all. For the 21-character name that is "abcdefghijk", "..." and
    // "p.kivo". A base of 40 is whole as a slice name, yet its viewer name is shortened, because
    // with the extension it has 45 characters.
    const NameCase cases[] = {
        {"20 characters shown whole", {}, "/p/" + name20, name20, "abcdefghijklmno"},
        {"21 characters shortened", {}, "/p/" + name21, "abcdefghijk...p.kivo", "abcdefghijklmnop"},
        {"base of 40 shown whole", {}, "/p/" + base40 + ".kivo", base40.left(11) + "..." + "x.kivo", base40},
        {"base of 41 shortened", {}, "/p/" + base41 + ".kivo", base41.left(11) + "..." + "6.kivo",
         base41.left(11) + "..." + "123456"},
    };
    for (const NameCase& c : cases) {
        RegistryHarness h;
        // A scene name reaches both name listeners even though the registry holds no model.
        h.registry.setSceneName(c.sceneName);
        EXPECT_EQ(h.recorder.viewerName.last, c.viewer) << c.title;
        EXPECT_EQ(h.recorder.sliceName.last, c.slice) << c.title;
    }
}

// The name the work view shows in its corner speaks the user's language; the slice file name,
// a file name, stays as it is.
TEST(InstanceRegistry, ViewerNameOfManyModelsIsTranslated)
{
    const struct
    {
        const char* locale;
        const char* ending;
    } rows[] = {{"", ", and 1 more"}, {"es_ES", ", y 1 más"}, {"zh_CN", "，另有 1 个"}};
    for (const auto& row : rows) {
        // Declared before the harness, so the language is in force when the names are built and
        // outlasts the harness in each round.
        KivoTest::ScopedLocale language(QString::fromLatin1(row.locale));
        ASSERT_TRUE(language.ok()) << row.locale;
        RegistryHarness h;
        addFiles(h, {"/m/a.stl", "/m/b.stl", "/m/c.stl", "/m/d.stl"});
        const QString viewer = h.recorder.viewerName.last;
        // The endings hold characters outside ASCII, so they are decoded as UTF-8 before the
        // comparison.
        EXPECT_TRUE(viewer.endsWith(QString::fromUtf8(row.ending))) << row.locale << ": " << viewer.toStdString();
        EXPECT_EQ(viewer.count(".stl"), 3) << row.locale;
        // The viewer's endings contain a space in each language tested, so a translated ending in
        // the slice name would show up here.
        EXPECT_FALSE(h.recorder.sliceName.last.contains(' ')) << row.locale;
    }
}

TEST(InstanceRegistry, NamesBuiltFromModels)
{
    {
        RegistryHarness h;
        addFiles(h, {"/m/a.stl", "/m/b.stl", "/m/c.stl", "/m/d.stl"});
        const QString viewer = h.recorder.viewerName.last;
        // Three names of 5 characters and two separators of 2 make 19, and the fourth model is
        // merely counted in the ending.
        EXPECT_EQ(viewer.length(), 19 + QString(", and 1 more").length()) << viewer.toStdString();
        EXPECT_TRUE(viewer.endsWith(", and 1 more")) << viewer.toStdString();
        EXPECT_EQ(viewer.count(".stl"), 3);
        // The order of the joined names is not part of what is tested, so the parts are split and
        // sorted before comparing.
        QStringList bases = h.recorder.sliceName.last.split('_');
        bases.sort();
        EXPECT_EQ(bases, (QStringList{"a", "b", "c", "d"})) << "the four base names joined by _";
    }
    {
        RegistryHarness h;
        // Each base has 10 characters. Three of them with two underscores make 32, while a fourth
        // would make 43, more than the 40 a slice name may have. The other two are counted in the
        // ending, which comes on top of the 32. Names that differ only in case count as different
        // files.
        addFiles(h, {"/m/0123456789.stl", "/m/abcdefghij.stl", "/m/ABCDEFGHIJ.stl", "/m/klmnopqrst.stl",
                     "/m/KLMNOPQRST.stl"});
        const QString slice = h.recorder.sliceName.last;
        EXPECT_EQ(slice.length(), 32 + QString("_and_2_more").length()) << slice.toStdString();
        EXPECT_TRUE(slice.endsWith("_and_2_more")) << slice.toStdString();
    }
    {
        RegistryHarness h;
        addFiles(h, {"/m/same.stl", "/m/same.stl"});
        EXPECT_EQ(h.recorder.viewerName.last, "same.stl") << "one file loaded twice counts once";
        EXPECT_EQ(h.recorder.sliceName.last, "same");
        // A scene name takes precedence over the names built from the models, which come back once
        // it is cleared.
        h.registry.setSceneName("/p/project.kivo");
        EXPECT_EQ(h.recorder.viewerName.last, "project.kivo");
        h.registry.setSceneName(QString());
        EXPECT_EQ(h.recorder.viewerName.last, "same.stl") << "an empty scene name brings back the model names";
        h.registry.removeAllInstanceEntryList();
        EXPECT_EQ(h.recorder.viewerName.last, "");
        EXPECT_EQ(h.recorder.sliceName.last, "");
    }
}

TEST(InstanceRegistry, SupportRemovalRequestsGoToTheSupportSide)
{
    RegistryHarness h;
    h.startLog();
    h.registry.onRemoveAllSupports();
    // The filter keeps entries containing this text, so other calls in the shared log don't
    // matter. The order does: first the request for the models, here an empty list, then the one
    // for detached supports.
    EXPECT_EQ(h.log.filter("support.onRemoveSupports"), (QStringList{"support.onRemoveSupportsFromInstance()", "support.onRemoveSupportsDetached"}))
        << "with no models the detached supports are still removed";

    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
    h.add({a, b});
    h.registry.selectInstances(QVector<KivoModelInstance*>{b.data(), a.data()});
    h.startLog();
    h.registry.onRemoveAllSupportsOnSelectedModel();
    // This follows the order of selection, b before a, unlike getSelectedInstance, which answers
    // in entry order. There is no request for detached supports here.
    EXPECT_EQ(h.log.filter("support.onRemoveSupports"), QStringList{"support.onRemoveSupportsFromInstance(b,a)"}) << "in selection order";
}

TEST(InstanceRegistry, SupportFollowWithoutDelegateStillMarksDirty)
{
    RegistryHarness h;
    // The harness has set a delegate, so it is taken away to show that the calls below cope
    // without one. The group and the list are null as well, and the model is not in the registry.
    h.registry.setSelectedModelChangedDelegate(nullptr);
    KivoModelInstance model;
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    QVector3D offset(1, 0, 0);
    h.startLog();
    h.registry.internalAddMoveSupportByInstance(&model, group, list);
    h.registry.internalMoveSupportByInstance(&model, offset);
    h.registry.internalRotateSupportByInstance(&model, QQuaternion());
    h.registry.internalMoveSupportByInstance(&model, offset, group, list);
    h.registry.internalRemoveMoveSupportByInstance(&model);
    h.registry.mirrorSupportByModel(&model, 1);
    // Six calls leave three marks. The log shows how many there were, not which call made which.
    EXPECT_EQ(h.log, (QStringList{"dirty", "dirty", "dirty"}));
}
