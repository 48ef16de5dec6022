#pragma once
// A support scene as the work area holds one: the model registry and the support manager wired
// as the view wires them, over one undo stack without a limit, one placed model with a real mesh,
// and the project writer and reader run on it in memory, as a save and an open do.
#include "EditAddSupportsCommand.h"
#include "EditInstanceAddedSupportInfo.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneWriteInfo.h"
#include "KivoSupportLists.h"
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"
#include "SupportSceneChecks.h"
#include "SupportSnapshot.h"

#include <QBuffer>
#include <QSet>
#include <QUndoStack>

namespace SupportSceneTest {

using namespace SupportManagerTest;
using namespace SupportSceneChecks;

// One save and one open of the scene's supports, in memory.
struct FileRoundTrip
{
    QVector<SupportSnapshot::FileRecord> written;
    QVector<SupportSnapshot::FileRecord> read;
    // Indices the document repeats or leaves out within one Supports element.
    QString indexFaults;
};

struct SupportScene
{
    SupportScene()
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("no such printer"));
        // Sequences are undone to their very start.
        stack.setUndoLimit(0);
        registry.setInstanceContainerNode(models);
        registry.setUndoRedoStack(&stack);
        registry.setSupportManager(&manager);
        registry.setSelectedModelChangedDelegate(&manager);
        manager.setPSupportContainerNode(supports);
        manager.setUndoRedoStack(&stack);
        QObject::connect(&manager, &KivoSupportManager::sig_supportChanged, &registry,
                         &KivoModelInstanceManager::onSupportChanged);
        params.p->setGenerateLittleSupport(false);
        params.p->setSupportTouchPointRadius(0.3f, false);
        params.p->setCurrentTouchHeadRate(0.5f, false);
        params.p->setSupportBodyRadius(1.0f, false);
        params.p->setSupportHeadLength(2.0f, false);
        params.p->setFootHeight(1.0f, false);
        params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);

        model = QSharedPointer<KivoModelInstance>::create();
        model->setValueUnit(QStringLiteral("millimeter"));
        const KivoTest::Meshes::IndexedMesh cube = KivoTest::Meshes::cube(4.0f);
        auto mesh = QSharedPointer<KivoModelData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(cube.vertices));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(cube.indices));
        model->addChild(mesh);
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = model;
        entry->filePath = QStringLiteral("/models/cube.stl");
        registry.addInstanceEntryListWithoutLocation({entry});
        manager.setCurrentOperationMode(6);
        stack.clear();
    }

    // Adds supports built from the records as a click does: one undo step.
    KivoSupportListPtr add(QVector<Record> records)
    {
        auto group = QSharedPointer<KivoGroup>::create();
        const KivoSupportListPtr nodes = manager.generateSupportInstance(model.data(), group, records);
        EditInstanceAddedSupportInfo info;
        info.setInstanceGroup({{model.data(), group}});
        info.setInstanceSupportList({{model.data(), nodes}});
        stack.push(new EditAddSupportsCommand(&manager, info));
        return nodes;
    }

    KivoSupportListPtr modelList() const { return manager.getAllSupports().value(model.data()); }

    // Writes the scene's supports as a save does and reads the document back as an open does.
    FileRoundTrip saveAndOpen() const
    {
        KivoDB::KivoSceneWriteInfo info;
        info.fileName = QStringLiteral("scene.kivo");
        KivoDB::KivoModelInstanceWithSupports object;
        object.instance = model;
        object.sourcePath = QStringLiteral("/models/cube.stl");
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        const_cast<KivoSupportManager&>(manager).onGetInstanceSupportInfo(model.data(), group, list);
        object.supports = list;
        info.instances = {object};
        const KivoSupportListPtr free = manager.parts().store().detached();
        if (free && !free->isEmpty())
            info.detachedSupports = KivoSupportListPtr::create(*free);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        KivoSceneExporter writer;
        try {
            writer.writeDocument(&out, info);
        } catch (KivoSceneExporter::WriterStatus) {
            FileRoundTrip refused;
            refused.indexFaults = QStringLiteral("the save was refused: ") + writer.errorString();
            return refused;
        }
        const QByteArray xml = out.data();

        QBuffer in;
        in.setData(xml);
        in.open(QIODevice::ReadOnly);
        KivoSceneImporter reader;
        const KivoSceneReadResult result = reader.readDocument(&in, xml.size());

        FileRoundTrip trip;
        trip.written = SupportSnapshot::fileRecords(QStringLiteral("model"), list)
            + SupportSnapshot::fileRecords(QStringLiteral("free"), free);
        const KivoSupportListPtr readList = result.models.value(0).objects.value(0).supports;
        trip.read = SupportSnapshot::fileRecords(QStringLiteral("model"), readList)
            + SupportSnapshot::fileRecords(QStringLiteral("free"), result.detachedSupports);
        trip.indexFaults = documentIndexFaults(xml);
        return trip;
    }

    // Every Supports element of the document names each of its columns and struts once.
    static QString documentIndexFaults(const QByteArray& xml)
    {
        QStringList faults;
        int from = 0;
        while ((from = xml.indexOf("<Supports>", from)) >= 0) {
            const int to = xml.indexOf("</Supports>", from);
            QSet<QByteArray> seen;
            int at = from;
            while ((at = xml.indexOf("<Index>", at)) >= 0 && at < to) {
                at += 7;
                const QByteArray index = xml.mid(at, xml.indexOf('<', at) - at);
                if (index.startsWith('-'))
                    faults << "negative index " + QString::fromLatin1(index);
                else if (seen.contains(index))
                    faults << "index " + QString::fromLatin1(index) + " twice";
                seen.insert(index);
            }
            from = to;
        }
        return faults.join(QStringLiteral("; "));
    }

    ParamGuard params;
    QUndoStack stack;
    QSharedPointer<KivoGroup> models = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoGroup> supports = QSharedPointer<KivoGroup>::create();
    // The registry goes first: it calls the manager while it lets go of its models.
    KivoSupportManager manager;
    KivoModelInstanceManager registry;
    QSharedPointer<KivoModelInstance> model;
};

} // namespace SupportSceneTest
