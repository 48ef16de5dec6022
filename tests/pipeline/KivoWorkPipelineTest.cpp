// The work runs without any page: a real outside model loaded, repaired, lifted, given supports,
// sliced and packed by the pipeline over a bare scene, with the questions answered by the test.
#include "IKivoPipelinePrompts.h"
#include "KivoAdvanceSettingModel.h"
#include "KivoAttitudeChecks.h"
#include "KivoCreateSupports.h"
#include "KivoCrossOS.h"
#include "KivoEventHub.h"
#include "KivoGenerationCheck.h"
#include "KivoGroup.h"
#include "KivoJobKeyFixture.h"
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoParseKcode.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliceSettings.h"
#include "KivoSliceTestScene.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportSettings.h"
#include "KivoSupportTreeData.h"
#include "KivoWorkPipeline.h"
#include "KivoWorkerGate.h"
#include "MoveCommand.h"
#include "ReaderFixtures.h"
#include "RotateCommand.h"
#include "SliderInfo.h"
#include "SupportSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUndoStack>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Records every question; choice answers come from a script (the second button once it is used
// up), message boxes are closed at once.
class ScriptedPrompts : public IKivoPipelinePrompts
{
public:
    int error(Place, const QString& title, const QString& text, const QString&) override
    {
        asked << QStringLiteral("error: %1: %2").arg(title, text);
        return 1;
    }
    int warning(Place, const QString& title, const QString& text, const QString&) override
    {
        asked << QStringLiteral("warning: %1: %2").arg(title, text);
        return 1;
    }
    int choice(const QString& title, const QString& text, const QString&, const QString&, const QString&) override
    {
        asked << QStringLiteral("choice: %1").arg(title);
        texts << text;
        return answers.isEmpty() ? 2 : answers.takeFirst();
    }

    QStringList asked;
    QStringList texts; // of the choices, in order
    QList<int> answers;
};

// Writes a mesh's triangles as an ASCII STL file; false when it cannot be written.
bool writeAsciiStl(const QString& path, const KivoTest::Meshes::IndexedMesh& mesh)
{
    QByteArray stl = "solid open\n";
    for (int i = 0; i + 2 < mesh.indices.size(); i += 3) {
        stl += "facet normal 0 0 0\nouter loop\n";
        for (int k = 0; k < 3; ++k) {
            const QVector3D& v = mesh.vertices[int(mesh.indices[i + k])];
            stl += QStringLiteral("vertex %1 %2 %3\n").arg(v.x()).arg(v.y()).arg(v.z()).toLatin1();
        }
        stl += "endloop\nendfacet\n";
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(stl + "endsolid open\n") > 0;
}

QString corpusFile(const QString& name)
{
    const QString folder = qEnvironmentVariable("KIVO_CORPUS_DIR");
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

// The scene a work area keeps under its view: one container for the models and their supports,
// the registry and the support manager tied as the view ties them, and an undo stack.
struct Scene
{
    Scene()
    {
        stack.setUndoLimit(8);
        registry.setInstanceContainerNode(container);
        registry.setUndoRedoStack(&stack);
        supports.setPSupportContainerNode(container);
        supports.setUndoRedoStack(&stack);
        registry.setSelectedModelChangedDelegate(&supports);
        QObject::connect(&supports, &KivoSupportManager::sig_supportChanged, &registry,
                         &KivoModelInstanceManager::onSupportChanged);
    }

    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    QUndoStack stack;
    KivoModelInstanceManager registry;
    KivoSupportManager supports{nullptr};
};

struct PipelineFixture
{
    // Without scripted prompts the pipeline is given none.
    explicit PipelineFixture(bool scripted = true)
        : pipeline(&scene.registry, &scene.supports, &scene.stack, scripted ? &prompts : nullptr)
    {
    }
    // The models' buffers made by a generation go while the pipeline's context still stands.
    ~PipelineFixture() { pipeline.clearScene(); }

    // A package job's preview picture, saved on the slicer's thread as the 3D view would.
    void savePreviews()
    {
        QObject::connect(
            pipeline.sliceWorker(), &KivoSliceWoker::savePreviewImage, pipeline.sliceWorker(),
            [](const QString& path) {
                QImage preview(64, 40, QImage::Format_RGB32);
                preview.fill(Qt::gray);
                preview.save(path);
            },
            Qt::DirectConnection);
    }

    // Runs the event loop until the pipeline has handled the end of the run it started.
    bool waitForJob(int timeoutMs = 120000)
    {
        if (!pipeline.busy())
            return true;
        QSignalSpy finished(&pipeline, &KivoWorkPipeline::jobFinished);
        return finished.wait(timeoutMs) && !pipeline.busy();
    }

    // Loads the corpus model and lifts it so that its underside needs supports.
    void loadLifted(const QString& file, float lift)
    {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString() << " (KIVO_CORPUS_DIR)";
        ASSERT_TRUE(pipeline.loadModels({file}));
        ASSERT_TRUE(waitForJob());
        ASSERT_EQ(scene.registry.getAllInstances().size(), 1);
        scene.registry.selectAllInstances();
        const KivoBoundingBoxf box = scene.registry.getAllInstancesBoundingBox();
        MoveCommand move;
        move.position = QVector3D((box.min.x() + box.max.x()) / 2, (box.min.y() + box.max.y()) / 2, lift);
        scene.registry.updateMove(move);
    }

    Scene scene;
    ScriptedPrompts prompts;
    KivoWorkPipeline pipeline;
};

// Collects the messages of a logging category while it lives (from any thread).
class LogCapture
{
public:
    explicit LogCapture(const char* category)
    {
        s_category = category;
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(s_previous); }

    QStringList messages() const
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, s_category) == 0) {
            QMutexLocker lock(&s_mutex);
            s_messages << message;
        }
        s_previous(type, context, message);
    }

    static inline const char* s_category = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

// One segment for the whole model: layers of `thickness` from the middle of the first one up to
// the top of the scene.
SliderInfo sliceParameters(double thickness, double top)
{
    SliderInfo info;
    info.segments = {KivoSliceTest::segment(thickness)};
    info.startHeight = thickness / 2;
    info.endHeight = top;
    return info;
}

// The package printer's job for the duration of a test: its type and a job key pair.
struct PackagePrinter
{
    PackagePrinter()
        : previousType(KivoPrinterTypeMgr::getInstance()->getPrinterType())
    {
        KivoJobTest::installKeyPair(keys);
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    }
    ~PackagePrinter()
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(previousType);
        KivoJobTest::removeKeySettings();
    }

    QString previousType;
    QTemporaryDir keys;
};

} // namespace

TEST(KivoWorkPipeline, LoadsRepairsGeneratesSlicesAndPacksARealModelWithoutAPage)
{
    PipelineFixture f;
    // After the pipeline: its slicer follows the printer type from the next change on.
    PackagePrinter printer;
    // The teapot is open (not watertight): the repair is offered and taken. It is a few
    // millimetres big, so the inch question comes first; it is kept in millimetres.
    f.prompts.answers = {2, 1};
    ASSERT_NO_FATAL_FAILURE(f.loadLifted(corpusFile(QStringLiteral("obj/teapot.obj")), 3.0f));
    EXPECT_EQ(f.prompts.asked.mid(0, 2), (QStringList{"choice: Information", "choice: Defective Model"}));
    EXPECT_EQ(f.scene.registry.getAllInstances().size(), 1) << "the repaired model was placed once";
    EXPECT_FALSE(f.pipeline.busy());
    KivoModelInstance* model = f.scene.registry.getAllInstances().first();

    QSignalSpy generated(&f.pipeline, &KivoWorkPipeline::generationEnded);
    ASSERT_TRUE(f.pipeline.generateSupports());
    ASSERT_TRUE(f.waitForJob(240000));
    ASSERT_EQ(generated.count(), 1);
    EXPECT_FALSE(generated.first().first().toBool()) << "the run reached the scene";
    const KivoSupportListPtr supports = f.scene.supports.getSupportsByInstance(model);
    ASSERT_TRUE(supports);
    EXPECT_GT(supports->size(), 0) << "a model lifted off the plate stands on supports";
    EXPECT_EQ(f.scene.stack.undoText(), QStringLiteral("Generate Supports"));

    // The package printer's job, packed as the printer takes it.
    f.savePreviews();
    const double thickness = 0.1;
    const double top = f.scene.registry.getAllInstancesBoundingBox().max.z();
    ASSERT_EQ(f.pipeline.setSliceSettings(KivoSliceSettings::of(sliceParameters(thickness, top))), QString());
    QSignalSpy sliced(&f.pipeline, &KivoWorkPipeline::slicingFinished);
    ASSERT_TRUE(f.pipeline.slice());
    ASSERT_TRUE(f.waitForJob(240000));
    ASSERT_EQ(sliced.count(), 1) << f.prompts.asked.join('\n').toStdString();
    const auto job = sliced.first().first().value<KivoSliceResult>().task;
    const int expectedLayers = int(std::ceil((top - thickness / 2) / thickness));
    EXPECT_NEAR(job.layerCount, expectedLayers, 1) << "layers every " << thickness << " mm up to " << top << " mm";
    ASSERT_TRUE(QFileInfo::exists(job.filePath)) << job.filePath.toStdString();
    EXPECT_TRUE(job.filePath.endsWith(QLatin1String(".kcode"))) << job.filePath.toStdString();

    KivoParseKcode reader(job.filePath);
    auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(reader.executeParse(layers)) << reader.errorString().toStdString();
    EXPECT_EQ(layers->size(), job.layerCount) << "the package reads back with every layer";
    for (const QString& question : f.prompts.asked)
        EXPECT_FALSE(question.startsWith(QLatin1String("error"))) << question.toStdString();
    QFile::remove(job.filePath);
}

TEST(KivoWorkPipeline, TheRepairQuestionSaysThatIgnoringMayEndInARefusedSlicing)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("openbox.stl"));
    ASSERT_TRUE(writeAsciiStl(file, KivoTest::Meshes::openBox(20.0f)));

    PipelineFixture f;
    f.prompts.answers = {2}; // Ignore
    ASSERT_TRUE(f.pipeline.loadModels({file}));
    ASSERT_TRUE(f.waitForJob());
    const int asked = f.prompts.asked.indexOf(QStringLiteral("choice: Defective Model"));
    ASSERT_GE(asked, 0) << f.prompts.asked.join('\n').toStdString();
    const QString text = f.prompts.texts.at(asked);
    EXPECT_TRUE(text.contains(file)) << "names the model: " << text.toStdString();
    for (const char* said : {"Ignore", "refuse", "layer height", "Repair"})
        EXPECT_TRUE(text.contains(QLatin1String(said))) << "says \"" << said << "\": " << text.toStdString();
    EXPECT_EQ(f.scene.registry.getAllInstances().size(), 1) << "ignored, the open model is placed as it is";
}

// A face the reader cannot cut into triangles leaves a hole: the user is told which model lost
// how many faces, and why, before the repair question.
TEST(KivoWorkPipeline, AModelThatLostFacesIsNamedBeforeTheRepairQuestion)
{
    const struct
    {
        const char* what;
        QByteArray base;
        const char* told;
    } rows[] = {
        {"a base of two corners", "f 1 4\n", "1 with fewer than three corners"},
        {"a base naming vertices the file lacks", "f 1 4 9\nf 2 3 7\n",
         "2 with a corner that names no vertex of the file"},
        {"both", "f 1 4\nf 1 4 9\n",
         "1 with a corner that names no vertex of the file, 1 with fewer than three corners"},
    };
    for (const auto& row : rows) {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("pyramid.obj"));
        const QByteArray obj = "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 5 5 10\n"
                               "f 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n"
            + row.base;
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(obj) == obj.size());
        }
        PipelineFixture f;
        f.prompts.answers = {2}; // Ignore
        ASSERT_TRUE(f.pipeline.loadModels({file}));
        ASSERT_TRUE(f.waitForJob());
        const QString asked = f.prompts.asked.join('\n');
        const int warned = f.prompts.asked.indexOf(
            QStringLiteral("warning: Warning: %1 lost faces that could not be cut into triangles: %2; the model has "
                           "holes there.")
                .arg(file, QLatin1String(row.told)));
        const int repair = f.prompts.asked.indexOf(QStringLiteral("choice: Defective Model"));
        EXPECT_GE(warned, 0) << row.what << ": " << asked.toStdString();
        EXPECT_GT(repair, warned) << row.what << ": told first, then asked: " << asked.toStdString();
    }
}

TEST(KivoWorkPipeline, WithoutPromptsNobodyIsAskedAndTheModelsStayAsLoaded)
{
    QTemporaryDir folder;
    // Two millimetres: small enough for the inch question, and open, so the repair is offered.
    const QString open = folder.filePath(QStringLiteral("tiny-open.stl"));
    ASSERT_TRUE(writeAsciiStl(open, KivoTest::Meshes::openBox(2.0f)));
    const QString missing = folder.filePath(QStringLiteral("missing.stl"));

    LogCapture log("kivo.workarea");
    PipelineFixture f(false);
    QSignalSpy repair(&f.pipeline, &KivoWorkPipeline::repairRequested);
    ASSERT_TRUE(f.pipeline.loadModels({open, missing}));
    ASSERT_TRUE(f.waitForJob()) << "no question waits for an answer";

    ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1) << "the readable model is placed";
    EXPECT_EQ(repair.count(), 0) << "an unasked repair question repairs nothing";
    EXPECT_EQ(f.scene.registry.getAllInstances().first()->getValueUnit(), QStringLiteral("millimeter"))
        << "an unasked inch question keeps millimetres";
    const QString logged = log.messages().join(QLatin1Char('\n'));
    for (const QString& said : {QStringLiteral("Information"), QStringLiteral("Defective Model"), missing})
        EXPECT_TRUE(logged.contains(said)) << "the log tells of " << said.toStdString() << ":\n"
                                           << logged.toStdString();
}

// A 3MF package or an AMF file that declares a document type (here with entities nested to
// expand a billion times) is a crafted file: the user is told that, file by file, in the language
// of the interface, and nothing is placed.
TEST(KivoWorkPipeline, AModelFileDeclaringADocumentTypeIsRefusedWithThatReason)
{
    const QByteArray tetra = "<vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"10\" y=\"0\" z=\"0\"/>"
                             "<vertex x=\"0\" y=\"10\" z=\"0\"/><vertex x=\"0\" y=\"0\" z=\"10\"/>";
    const QByteArray model3mf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources><object id=\"1\" "
        "type=\"model\"><mesh><vertices>"
        + tetra
        + "</vertices><triangles><triangle v1=\"0\" v2=\"2\" v3=\"1\"/><triangle v1=\"0\" v2=\"1\" v3=\"3\"/>"
          "<triangle v1=\"1\" v2=\"2\" v3=\"3\"/><triangle v1=\"0\" v2=\"3\" v3=\"2\"/></triangles></mesh></object>"
          "</resources><build><item objectid=\"1\"/></build></model>";
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                            "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
                            "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    QByteArray amf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\"><object id=\"1\"><mesh>"
                     "<vertices>";
    for (const char* corner : {"0 0 0", "10 0 0", "0 10 0", "0 0 10"}) {
        const QList<QByteArray> xyz = QByteArray(corner).split(' ');
        amf += "<vertex><coordinates><x>" + xyz[0] + "</x><y>" + xyz[1] + "</y><z>" + xyz[2]
            + "</z></coordinates></vertex>";
    }
    amf += "</vertices><volume>";
    for (const char* t : {"021", "013", "123", "032"})
        amf += QByteArray("<triangle><v1>") + t[0] + "</v1><v2>" + t[1] + "</v2><v3>" + t[2] + "</v3></triangle>";
    amf += "</volume></mesh></object></amf>\n";
    const auto typed = [](const QByteArray& xml, const QByteArray& root, const char* form) {
        for (const auto& row : ReaderFixtures::withDocumentTypes(xml, root))
            if (qstrcmp(row.first, form) == 0)
                return row.second;
        return QByteArray();
    };

    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("laughs.3mf"));
    const QString external = folder.filePath(QStringLiteral("external.amf"));
    const QString plain = folder.filePath(QStringLiteral("plain.3mf"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    const auto zip3mf = [&rels](const QByteArray& part) {
        return ReaderFixtures::zip(
            {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", rels}, {"3D/3dmodel.model", part}});
    };
    ASSERT_TRUE(write(package, zip3mf(typed(model3mf, "model", "nested entities"))));
    ASSERT_TRUE(write(external, typed(amf, "amf", "an external document type")));
    ASSERT_TRUE(write(plain, zip3mf(model3mf)));

    const struct
    {
        const char* language; // the translation file's locale, null for the sources' English
        QString reason;
    } rows[] = {
        {nullptr, QStringLiteral(" declares a document type, which no mesh file holds.")},
        {"es_ES", QStringLiteral(" declara un tipo de documento, que ningún archivo de malla contiene.")},
        {"zh_CN", QStringLiteral(" 声明了文档类型，网格文件不应包含文档类型。")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language ? row.language : "English");
        QTranslator translator;
        if (row.language) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/") + QLatin1String(row.language)));
            QCoreApplication::installTranslator(&translator);
        }
        PipelineFixture f;
        ASSERT_TRUE(f.pipeline.loadModels({package, plain, external}));
        ASSERT_TRUE(f.waitForJob());
        const QString error = QCoreApplication::translate("KivoLayout", "Error");
        QCoreApplication::removeTranslator(&translator);
        EXPECT_EQ(f.scene.registry.getAllInstances().size(), 1) << "only the plain package is placed";
        const QStringList errors = f.prompts.asked.filter(QStringLiteral("error: "));
        ASSERT_EQ(errors.size(), 1) << f.prompts.asked.join('\n').toStdString();
        EXPECT_EQ(errors.first().toStdString(),
                  QStringLiteral("error: %1: %2%3\n%4%3").arg(error, package, row.reason, external).toStdString())
            << "one line per crafted file, naming the document type";
    }
}

TEST(KivoWorkPipeline, ABusyPipelineRefusesSceneChangesAndACancelEndsTheRun)
{
    PipelineFixture f;
    const QString file = corpusFile(QStringLiteral("obj/spot.obj"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    ASSERT_TRUE(f.pipeline.loadModels({file}));
    EXPECT_TRUE(f.pipeline.busy());
    EXPECT_FALSE(f.pipeline.loadModels({file})) << "a second load";
    EXPECT_FALSE(f.pipeline.loadProject(file)) << "a project";
    EXPECT_FALSE(f.pipeline.generateSupports()) << "a generation";
    EXPECT_FALSE(f.pipeline.arrange()) << "an arrangement";
    EXPECT_FALSE(f.pipeline.slice()) << "a slicing run";
    EXPECT_FALSE(f.pipeline.clearScene()) << "clearing the scene";
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1) << "only the first load placed its model";

    // Each run cancelled as soon as it is queued ends as cancelled and gives the pipeline back.
    f.scene.registry.selectAllInstances();
    MoveCommand lift;
    lift.position = QVector3D(0, 0, 5);
    f.scene.registry.updateMove(lift);
    KivoModelInstance* model = f.scene.registry.getAllInstances().first();
    const int steps = f.scene.stack.count();
    QSignalSpy generated(&f.pipeline, &KivoWorkPipeline::generationEnded);
    ASSERT_TRUE(f.pipeline.generateSupports());
    f.pipeline.cancelAll();
    ASSERT_TRUE(f.waitForJob(240000));
    ASSERT_EQ(generated.count(), 1);
    EXPECT_TRUE(generated.first().first().toBool()) << "a cancelled generation does not reach the scene";
    EXPECT_EQ(f.scene.stack.count(), steps) << "and leaves no undo step";
    const KivoSupportListPtr supports = f.scene.supports.getSupportsByInstance(model);
    EXPECT_TRUE(!supports || supports->isEmpty());

    ASSERT_EQ(f.pipeline.setSliceSettings(
                  KivoSliceSettings::of(sliceParameters(0.05, f.scene.registry.getAllInstancesBoundingBox().max.z()))),
              QString());
    QSignalSpy failed(&f.pipeline, &KivoWorkPipeline::slicingFailed);
    ASSERT_TRUE(f.pipeline.slice());
    f.pipeline.cancelAll();
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toInt(), int(KivoSliceWoker::Canceled));
    EXPECT_FALSE(f.pipeline.busy());
    for (const QString& question : f.prompts.asked)
        EXPECT_FALSE(question.startsWith(QLatin1String("error"))) << "a cancel is no error: " << question.toStdString();
}

namespace {

// Slices the scene at 0.05 mm layers up to `top`, expecting the job refused as one that prints
// nothing of a model: no job offered, nothing left in the job folder (file or package folder).
// `told` gets the error the user was shown.
void sliceRefused(PipelineFixture& f, double top, QString& told)
{
    ASSERT_EQ(f.pipeline.setSliceSettings(KivoSliceSettings::of(sliceParameters(0.05, top))), QString());
    const QDir temp(CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR")));
    const QStringList before = temp.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList historyBefore = KivoSliceTest::historyFiles();
    QSignalSpy finished(&f.pipeline, &KivoWorkPipeline::slicingFinished);
    QSignalSpy failed(&f.pipeline, &KivoWorkPipeline::slicingFailed);
    ASSERT_TRUE(f.pipeline.slice());
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(finished.count(), 0) << "no job is offered";
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().first().toInt(), int(KivoSliceWoker::FlatModel));
    ASSERT_FALSE(f.prompts.asked.isEmpty());
    told = f.prompts.asked.last();
    EXPECT_TRUE(told.startsWith(QLatin1String("error: Slice: "))) << told.toStdString();
    EXPECT_EQ(temp.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before) << "nothing is written";
    EXPECT_EQ(KivoSliceTest::historyFiles(), historyBefore) << "no type's history gets a job file";
}

} // namespace

// A sheet (every corner at one height), or a plate thinner than half a layer, placed beside
// nothing else and sliced at 0.05 mm layers up to its top: the user is told which model no layer
// cuts, and no job file is written or offered.
TEST(KivoWorkPipeline, AModelNoLayerCutsIsNamedAndNoJobIsMade)
{
    const struct
    {
        float thickness;
        const char* told;
    } cases[] = {{0.0f, "no thickness"}, {0.02f, "no layer cuts it"}, {0.001f, "no layer cuts it"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thickness);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("plate.stl"));
        KivoTest::Meshes::IndexedMesh plate = KivoTest::Meshes::cube(10.0f);
        for (QVector3D& v : plate.vertices)
            v.setZ(v.z() > 0 ? c.thickness : 0.0f);
        ASSERT_TRUE(writeAsciiStl(file, plate));

        PipelineFixture f;
        f.prompts.answers = {2}; // Ignore, should the sheet be called open
        ASSERT_TRUE(f.pipeline.loadModels({file}));
        ASSERT_TRUE(f.waitForJob());
        ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1) << f.prompts.asked.join('\n').toStdString();
        const QString name = f.scene.registry.getModelListName(f.scene.registry.getAllInstances().first());
        const double top = std::max(0.05, double(f.scene.registry.getAllInstancesBoundingBox().max.z()));
        QString told;
        ASSERT_NO_FATAL_FAILURE(sliceRefused(f, top, told));
        EXPECT_TRUE(told.contains(name) && told.contains(QLatin1String(c.told))) << told.toStdString();
    }
}

// A model exported in metres comes in at a thousandth of its size: a sphere 46 µm across is cut
// by one plane, but its section falls between the pixels' centres and nothing of it would print.
// The user is told which model lights nothing and how big it is, and no job is written or offered,
// neither a layer job file nor a package.
TEST(KivoWorkPipeline, AModelThatLightsNoPixelIsNamedWithItsSizeAndNoJobIsMade)
{
    for (const bool package : {false, true}) {
        SCOPED_TRACE(package ? "package printer" : "layer job file printer");
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("sphere.stl"));
        ASSERT_TRUE(writeAsciiStl(file, KivoTest::Meshes::sphere(800, 0.023f)));

        PipelineFixture f;
        std::unique_ptr<PackagePrinter> printer;
        if (package)
            printer = std::make_unique<PackagePrinter>();
        ASSERT_TRUE(f.pipeline.loadModels({file})); // kept in millimetres when asked
        ASSERT_TRUE(f.waitForJob());
        ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1) << f.prompts.asked.join('\n').toStdString();
        const QString name = f.scene.registry.getModelListName(f.scene.registry.getAllInstances().first());
        const double top = f.scene.registry.getAllInstancesBoundingBox().max.z();
        ASSERT_NEAR(top, 0.046, 0.002) << "the sphere keeps its size";
        QString told;
        ASSERT_NO_FATAL_FAILURE(sliceRefused(f, top, told));
        EXPECT_TRUE(told.contains(name) && told.contains(QLatin1String("lights no pixel"))
                    && told.contains(QLatin1String("0.04")))
            << told.toStdString();
    }
}

// The progress line follows a slicing run through its stages, each under its own name as it runs:
// the contours, then the layers (reported about every 1 % of them), then the output, for a layer
// job file of the first series and for a package alike. The corpus's Spot, read in inches (44 mm
// tall), at 0.05 mm layers.
TEST(KivoWorkPipeline, TheProgressNamesEachStageOfASliceAsItRuns)
{
    const QString previousType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    for (const bool package : {false, true}) {
        SCOPED_TRACE(package ? "package" : "format-one layer job file");
        PipelineFixture f;
        std::unique_ptr<PackagePrinter> printer;
        if (package)
            printer = std::make_unique<PackagePrinter>();
        else
            KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        f.savePreviews();
        f.prompts.answers = {1}; // inches
        ASSERT_TRUE(f.pipeline.loadModels({corpusFile(QStringLiteral("obj/spot.obj"))}));
        ASSERT_TRUE(f.waitForJob());
        ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1) << f.prompts.asked.join('\n').toStdString();
        const double top = f.scene.registry.getAllInstancesBoundingBox().max.z();
        ASSERT_EQ(f.pipeline.setSliceSettings(KivoSliceSettings::of(sliceParameters(0.05, top))), QString());
        const int layers = int(std::ceil((top - 0.025) / 0.05));
        ASSERT_GT(layers, 300) << "enough layers for a report every 1 %";

        // The stages in the order their texts came, each with the percentages reported under it.
        QStringList stages;
        QVector<QVector<int>> percents;
        QObject context;
        QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, &context,
                         [&](const QString& text, int percent) {
                             const QString stage = text.left(text.lastIndexOf(QLatin1Char(' ')) + 1);
                             if (stages.isEmpty() || stages.last() != stage) {
                                 stages << stage;
                                 percents.append(QVector<int>());
                             }
                             percents.last().append(percent);
                         });
        QSignalSpy sliced(&f.pipeline, &KivoWorkPipeline::slicingFinished);
        ASSERT_TRUE(f.pipeline.slice());
        ASSERT_TRUE(f.waitForJob(240000));
        ASSERT_EQ(sliced.count(), 1) << f.prompts.asked.join('\n').toStdString();
        QFile::remove(sliced.first().first().value<KivoSliceResult>().filePath);

        EXPECT_EQ(stages.join(QLatin1Char('|')).toStdString(), "Preprocessing: |Slicing: |Exporting Slice: ");
        ASSERT_EQ(percents.size(), 3);
        for (int k = 0; k < percents.size(); ++k) {
            EXPECT_EQ(percents[k].value(0), 0) << stages[k].toStdString() << " is shown from its start";
            EXPECT_EQ(percents[k].last(), 100) << stages[k].toStdString() << " is shown to its end";
        }
        QVector<int> slicing = percents[1];
        slicing.erase(std::unique(slicing.begin(), slicing.end()), slicing.end());
        EXPECT_GE(slicing.size(), 60) << "the layer stage moves about every 1 % of " << layers << " layers";
        EXPECT_TRUE(std::is_sorted(slicing.begin(), slicing.end())) << "and never back";
    }
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(previousType);
}

// The slicer reads the copy of the settings its request carried: settings taken while the run is
// under way are the next run's. Settings no job could be made from are refused with the reason.
TEST(KivoWorkPipeline, EachSlicingRunIsGivenTheSettingsInUseAtItsRequest)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cube.stl"));
    ASSERT_TRUE(writeAsciiStl(file, KivoTest::Meshes::cube(10.0f)));

    PipelineFixture f;
    ASSERT_TRUE(f.pipeline.loadModels({file}));
    ASSERT_TRUE(f.waitForJob());
    const double top = f.scene.registry.getAllInstancesBoundingBox().max.z();
    QSignalSpy changed(&f.pipeline, &KivoWorkPipeline::sliceSettingsChanged);
    ASSERT_EQ(f.pipeline.setSliceSettings(KivoSliceSettings::of(sliceParameters(0.1, top))), QString());
    EXPECT_EQ(changed.count(), 1);

    KivoSliceSettings refused = f.pipeline.sliceSettings();
    refused.segments[0].thickness = 0.0;
    const QString why = f.pipeline.setSliceSettings(refused);
    EXPECT_TRUE(why.contains(QLatin1String("0.01"))) << "names the allowed thickness: " << why.toStdString();
    EXPECT_EQ(changed.count(), 1) << "a refusal changes nothing";
    EXPECT_DOUBLE_EQ(f.pipeline.sliceSettings().segments[0].thickness, 0.1);

    QSignalSpy sliced(&f.pipeline, &KivoWorkPipeline::slicingFinished);
    ASSERT_TRUE(f.pipeline.slice());
    ASSERT_EQ(f.pipeline.setSliceSettings(KivoSliceSettings::of(sliceParameters(0.05, top))), QString());
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(sliced.count(), 1) << f.prompts.asked.join('\n').toStdString();
    const auto job = sliced.first().first().value<KivoSliceResult>().task;
    ASSERT_TRUE(job.layers && !job.layers->isEmpty());
    EXPECT_FLOAT_EQ(job.layers->last().thickness, 0.1f) << "the run's own copy";
    EXPECT_NEAR(job.layerCount, int(std::ceil((top - 0.05) / 0.1)), 1);
    QFile::remove(job.filePath);
}

// A generation run reads the parameters its request carried. Parameters taken while it runs (here
// as the first model's supports are handed over, the worker waiting for this thread), and any
// change to the panels' store, are the next run's: both models stand on supports of the requested
// spacing, touch size and head length.
TEST(KivoWorkPipeline, EveryModelOfAGenerationRunGetsTheParametersOfItsRequest)
{
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        files << folder.filePath(QStringLiteral("cube%1.stl").arg(i));
        ASSERT_TRUE(writeAsciiStl(files.last(), KivoTest::Meshes::cube(8.0f)));
    }
    PipelineFixture f;
    ASSERT_TRUE(f.pipeline.loadModels(files));
    ASSERT_TRUE(f.waitForJob());
    const QVector<KivoModelInstance*> models = f.scene.registry.getAllInstances();
    ASSERT_EQ(models.size(), 2);
    for (KivoModelInstance* model : models) {
        f.scene.registry.selectInstances(QVector<KivoModelInstance*>{model});
        MoveCommand lift;
        lift.position = QVector3D(model->getPosition().x(), model->getPosition().y(), 5);
        f.scene.registry.updateMove(lift);
    }
    f.scene.registry.selectAllInstances();

    KivoSupportSettings requested = f.pipeline.supportSettings();
    requested.pointSpace = 2.0f;
    requested.touchPointRadius = 0.6f;
    requested.headLength = 2.5f;
    requested.baseStyle = KivoSupportParam::BASE_STYLE_POINT;
    QSignalSpy changed(&f.pipeline, &KivoWorkPipeline::supportSettingsChanged);
    ASSERT_EQ(f.pipeline.setSupportSettings(requested), QString());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<KivoSupportSettings>(), requested);

    KivoSupportSettings later = requested;
    later.pointSpace = 8.0f;
    later.touchPointRadius = 0.3f;
    later.headLength = 1.5f;
    int handedOver = 0;
    QObject::connect(
        f.pipeline.supportWorker(), &KivoCreateSupports::sig_addInstanceSupport, &f.pipeline,
        [&] {
            if (handedOver++ > 0)
                return;
            EXPECT_EQ(f.pipeline.setSupportSettings(later), QString()) << "taken while the run goes on";
            KivoSupportParam* store = KivoSupportParam::Instance();
            store->setSupportPointSpace(later.pointSpace, true);
            store->setSupportTouchPointRadius(later.touchPointRadius, true);
            store->setSupportHeadLength(later.headLength, true);
        },
        Qt::BlockingQueuedConnection);
    const KivoSupportSettings before = KivoSupportSettings::of(*KivoSupportParam::Instance());
    ASSERT_TRUE(f.pipeline.generateSupports());
    ASSERT_TRUE(f.waitForJob(240000));
    before.applyTo(*KivoSupportParam::Instance());
    ASSERT_EQ(handedOver, 2) << "both models got supports";

    const SupportSnapshot::GeneratedSizes first =
        SupportSnapshot::generatedSizes(f.scene.supports.getSupportsByInstance(models[0]));
    const SupportSnapshot::GeneratedSizes second =
        SupportSnapshot::generatedSizes(f.scene.supports.getSupportsByInstance(models[1]));
    for (const SupportSnapshot::GeneratedSizes* sizes : {&first, &second}) {
        const char* which = sizes == &first ? "first model" : "second model";
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes->touchRadii), "0.6000") << which << ": touch radii";
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes->headLengths), "2.5000") << which << ": head lengths";
    }
    EXPECT_GT(first.touchPoints, 4) << "a 2 mm spacing holds the 8 mm underside at many points";
    EXPECT_EQ(second.touchPoints, first.touchPoints) << "the same cube at the same spacing";
    EXPECT_EQ(f.pipeline.supportSettings(), later) << "what was taken during the run is the next run's";

    // Parameters no generation can run with are refused with the reason, and nothing changes.
    KivoSupportSettings refused = later;
    refused.pointSpace = 0.0f;
    const int told = changed.count();
    const QString why = f.pipeline.setSupportSettings(refused);
    EXPECT_TRUE(why.contains(QLatin1String("spacing"))) << why.toStdString();
    EXPECT_EQ(changed.count(), told);
    EXPECT_EQ(f.pipeline.supportSettings(), later);
}

namespace {

// Where the supports of a model touch it: the touch points under the model and the seats on it.
QVector<QVector3D> touchPoints(const KivoSupportListPtr& supports)
{
    QVector<QVector3D> points;
    if (!supports)
        return points;
    for (const QSharedPointer<KivoSupportInstance>& node : *supports) {
        const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
        if (record
            && (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
                || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT))
            points << record->startPoint;
    }
    return points;
}

// The farthest of the points from the placed model's surface, in millimetres.
float farthestFromSurface(const QVector<QVector3D>& points, const KivoModelInstance& model)
{
    const auto triangles = KivoTest::GenerationCheckDetail::worldTriangles(model);
    float farthest = 0.0f;
    for (const QVector3D& p : points) {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& t : triangles)
            nearest = std::min(nearest, KivoTest::GenerationCheckDetail::distanceToTriangle(p, t));
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

} // namespace

// A model laid on its side by two quarter turns of the rotate panel, given supports, saved and
// opened again, comes back in the attitude its supports were made for: every touch point still lies
// on its surface.
TEST(KivoWorkPipeline, AReopenedProjectHoldsATurnedModelWhereItsSupportsTouchIt)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bar.stl"));
    // A bar with three different sides: turned by a quarter turn it fills other space.
    KivoTest::Meshes::IndexedMesh bar = KivoTest::Meshes::cube(1.0f);
    for (QVector3D& v : bar.vertices)
        v *= QVector3D(6, 10, 16);
    ASSERT_TRUE(writeAsciiStl(file, bar));
    PipelineFixture f;
    ASSERT_TRUE(f.pipeline.loadModels({file}));
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1);
    KivoModelInstance* model = f.scene.registry.getAllInstances().first();
    f.scene.registry.selectAllInstances();
    for (int axis : {0, 1}) {
        RotateCommand quarter;
        quarter.axis = axis;
        quarter.angle = 90.0f;
        f.scene.registry.updateRotate(quarter);
    }
    MoveCommand lift;
    lift.position = QVector3D(model->getPosition().x(), model->getPosition().y(), 5);
    f.scene.registry.updateMove(lift);
    const QQuaternion attitude = model->getAttitude();

    ASSERT_TRUE(f.pipeline.generateSupports());
    ASSERT_TRUE(f.waitForJob(240000));
    const QVector<QVector3D> touches = touchPoints(f.scene.supports.getSupportsByInstance(model));
    ASSERT_GT(touches.size(), 4) << "a bar lifted off the plate stands on supports";
    ASSERT_LT(farthestFromSurface(touches, *model), 1e-3f) << "the generation touches the model";

    KivoDB::KivoSceneWriteInfo info;
    info.fileName = folder.filePath(QStringLiteral("bar.kivo"));
    KivoDB::KivoModelInstanceWithSupports record;
    record.instance = f.scene.registry.getAllInstanceEntryList().first()->instance;
    record.sourcePath = file;
    f.scene.supports.onGetInstanceSupportInfo(model, record.supportContainer, record.supports);
    info.instances = {record};
    ASSERT_TRUE(f.pipeline.writeProject(info));
    ASSERT_TRUE(f.waitForJob());
    record = {};
    ASSERT_TRUE(f.pipeline.clearScene());
    ASSERT_TRUE(f.scene.registry.getAllInstances().isEmpty());

    ASSERT_TRUE(f.pipeline.loadProject(info.fileName));
    ASSERT_TRUE(f.waitForJob());
    ASSERT_EQ(f.scene.registry.getAllInstances().size(), 1);
    KivoModelInstance* reopened = f.scene.registry.getAllInstances().first();
    const QVector<QVector3D> reopenedTouches = touchPoints(f.scene.supports.getSupportsByInstance(reopened));
    EXPECT_EQ(reopenedTouches.size(), touches.size()) << "every support came back";
    EXPECT_LT(KivoTest::turnBetween(reopened->getAttitude(), attitude), 0.01) << "the model came back in its attitude";
    EXPECT_LT(farthestFromSurface(reopenedTouches, *reopened), 1e-2f)
        << "every touch point lies on the reopened model's surface (mm)";
    for (const QString& question : f.prompts.asked)
        EXPECT_FALSE(question.startsWith(QLatin1String("error"))) << question.toStdString();
}

namespace {

using KivoTest::WorkerGate;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The printer type and the advanced values the GUI writes, put back when the test ends.
struct GuiSliceValues
{
    GuiSliceValues()
        : type(KivoPrinterTypeMgr::getInstance()->getPrinterType())
        , fillStyle(advanced()->getFillStyle())
        , wallThickness(advanced()->getWallThickness())
    {
    }
    ~GuiSliceValues() { set(type, fillStyle, wallThickness); }
    static KivoAdvanceSettingModel* advanced()
    {
        return KivoSliceSettingManager::getInstance()->getSliceAdvanceSettingModel();
    }
    static void set(const QString& printer, int fill, int wall)
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(printer);
        advanced()->setFillStyle(fill);
        advanced()->setWallThickness(wall);
    }

    QString type;
    int fillStyle;
    int wallThickness;
};

} // namespace

// A slicing run writes its job with the printer type, the fill style and the wall thickness of its
// request: the same values changed on the GUI thread while the run is under way (queued, not yet
// started) are the next run's.
TEST(KivoWorkPipeline, ASlicingRunKeepsThePrinterAndTheAdvancedValuesOfItsRequest)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cube.stl"));
    ASSERT_TRUE(writeAsciiStl(file, KivoTest::Meshes::cube(10.0f)));
    GuiSliceValues restore;
    PipelineFixture f;
    ASSERT_TRUE(f.pipeline.loadModels({file}));
    ASSERT_TRUE(f.waitForJob());
    KivoSliceSettings settings =
        KivoSliceSettings::of(sliceParameters(0.1, f.scene.registry.getAllInstancesBoundingBox().max.z()));
    settings.segments[0].infill = 5; // a shell of the wall thickness around a lattice of the fill style
    ASSERT_EQ(f.pipeline.setSliceSettings(settings), QString());

    struct Values
    {
        const char* printer;
        int fill;
        int wall;
    };
    const Values requested{"Test Printer", 0, 2};
    const Values changed{"MORVO PLUS", 2, 12};
    // Slices with `asked` set when the run is requested and `meanwhile` set before it starts.
    const auto sliceJob = [&f](const Values& asked, const Values* meanwhile) {
        GuiSliceValues::set(QString::fromLatin1(asked.printer), asked.fill, asked.wall);
        WorkerGate gate(f.pipeline.sliceWorker());
        EXPECT_TRUE(gate.waitUntilHeld());
        QSignalSpy sliced(&f.pipeline, &KivoWorkPipeline::slicingFinished);
        EXPECT_TRUE(f.pipeline.slice());
        if (meanwhile)
            GuiSliceValues::set(QString::fromLatin1(meanwhile->printer), meanwhile->fill, meanwhile->wall);
        gate.open();
        EXPECT_TRUE(f.waitForJob());
        EXPECT_EQ(sliced.count(), 1) << f.prompts.asked.join('\n').toStdString();
        if (sliced.isEmpty())
            return QByteArray();
        const auto job = sliced.first().first().value<KivoSliceResult>();
        // The job is told by its request too: the type and the model it was sliced for.
        EXPECT_EQ(job.printerType, QString::fromLatin1(asked.printer));
        EXPECT_EQ(job.format, KivoSliceResult::Format::LayerFile);
        EXPECT_FLOAT_EQ(job.modelLength, 10.0f);
        EXPECT_FLOAT_EQ(job.modelHeight, 10.0f);
        EXPECT_FALSE(job.resinType.isEmpty());
        EXPECT_EQ(job.layerCount, job.task.layerCount);
        const QString path = job.filePath;
        const QByteArray bytes = readAll(path);
        QFile::remove(path);
        return bytes;
    };

    const QByteArray asRequested = sliceJob(requested, nullptr);
    ASSERT_FALSE(asRequested.isEmpty());
    const QByteArray ofChanged = sliceJob(changed, nullptr);
    ASSERT_NE(ofChanged, asRequested) << "the changed values make another job, or the test shows nothing";
    EXPECT_TRUE(sliceJob(requested, &changed) == asRequested)
        << "the printer type, fill style and wall thickness changed while the run was under way reached it";
}

// An arrangement spaces the models as the spacing was when it was requested; a spacing set while
// it is under way (queued, not yet started) is the next one's.
TEST(KivoWorkPipeline, AnArrangementKeepsTheSpacingOfItsRequest)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("cube.stl"));
    ASSERT_TRUE(writeAsciiStl(file, KivoTest::Meshes::cube(10.0f)));
    PipelineFixture f;
    ASSERT_TRUE(f.pipeline.loadModels({file, file}));
    ASSERT_TRUE(f.waitForJob());
    const QVector<KivoModelInstance*> models = f.scene.registry.getAllInstances();
    ASSERT_EQ(models.size(), 2);

    // The page hands the panel's spacing to the arranger on the GUI thread, as here.
    KivoModelLayout* arranger = f.pipeline.arranger();
    arranger->setModelSpance(12.0);
    {
        WorkerGate gate(arranger);
        ASSERT_TRUE(gate.waitUntilHeld());
        ASSERT_TRUE(f.pipeline.arrange());
        arranger->setModelSpance(1.0);
        gate.open();
        ASSERT_TRUE(f.waitForJob());
    }
    const KivoBoundingBoxf a = models[0]->getBoundingBox();
    const KivoBoundingBoxf b = models[1]->getBoundingBox();
    const double gapX = std::max(b.min.x() - a.max.x(), a.min.x() - b.max.x());
    const double gapY = std::max(b.min.y() - a.max.y(), a.min.y() - b.max.y());
    EXPECT_NEAR(std::max(gapX, gapY), 12.0, 0.5) << "the models stand the requested 12 mm apart";
    EXPECT_DOUBLE_EQ(arranger->getModelSpance(), 1.0) << "the later spacing waits for the next run";
}
