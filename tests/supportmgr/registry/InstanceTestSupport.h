#pragma once
// A registry wired as the work area wires it, with every listener writing into one call log, and
// small placed models whose bound is a box.
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"
#include "KivoUIDelegate.h"
#include "NotifyScaleArgs.h"
#include "NotifySelectModelArgs.h"
#include "RecordingModelList.h"
#include "RecordingSupportManager.h"

#include <QStringList>
#include <QUndoStack>

#include <memory>

namespace InstanceTest {

typedef KivoModelInstanceManager::EntryPtr EntryPtr;
typedef KivoModelInstanceManager::EntryList EntryList;

// A mesh stand-in whose bound is an axis-aligned box in model coordinates.
class BoxDrawable : public KivoDrawable
{
public:
    BoxDrawable(const QVector3D& lo, const QVector3D& hi) : m_lo(lo), m_hi(hi) {}

    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override
    {
        KivoBoundingBoxf box;
        for (int i = 0; i < 8; ++i)
            box.expandBy(matrix.map(QVector3D(i & 1 ? m_hi.x() : m_lo.x(), i & 2 ? m_hi.y() : m_lo.y(),
                                              i & 4 ? m_hi.z() : m_lo.z())));
        return box;
    }

private:
    QVector3D m_lo;
    QVector3D m_hi;
};

// A placed model named `name` whose box is `size`, centred on its position in x and y, with its
// bottom at `bottom` above the position.
inline QSharedPointer<KivoModelInstance> makeModel(const QString& name, const QVector3D& size, float bottom = 0.0f)
{
    QSharedPointer<KivoModelInstance> instance = QSharedPointer<KivoModelInstance>::create();
    instance->setName(name);
    instance->setValueUnit(QStringLiteral("millimeter"));
    instance->addChild(QSharedPointer<BoxDrawable>::create(QVector3D(-size.x() / 2, -size.y() / 2, bottom),
                                                           QVector3D(size.x() / 2, size.y() / 2, bottom + size.z())));
    return instance;
}

inline EntryPtr makeEntry(const QSharedPointer<KivoModelInstance>& instance, const QString& filePath)
{
    EntryPtr entry = EntryPtr::create();
    entry->instance = instance;
    entry->filePath = filePath;
    return entry;
}

// A unit-cube mesh under a support node, so the supports have a bound.
inline QSharedPointer<KivoSupportData> cubeSupportMesh(float half = 0.5f)
{
    const KivoTest::Meshes::IndexedMesh cube =
        KivoTest::Meshes::translated(KivoTest::Meshes::cube(2 * half), QVector3D(-half, -half, -half));
    QSharedPointer<KivoSupportData> data = QSharedPointer<KivoSupportData>::create();
    data->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(cube.vertices));
    data->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(cube.indices));
    return data;
}

// Every listener of the registry, writing "who.what" into a shared log.
class Recorder : public KivoUIDelegate,
                 public KivoModelInstanceManager::SceneDirtyListener,
                 public KivoModelInstanceManager::OnSelectedListener,
                 public KivoModelInstanceManager::RequestDrawCallBack
{
public:
    class Box : public KivoModelInstanceManager::OnBoundingBoxChangedListener
    {
    public:
        Box(QStringList& log, const QString& tag) : log(log), tag(tag) {}
        void onChanged(const KivoBoundingBoxf& box) override
        {
            last = box;
            log.append(tag);
        }
        QStringList& log;
        QString tag;
        KivoBoundingBoxf last;
    };
    class Name : public KivoModelInstanceManager::NameChangedListener
    {
    public:
        Name(QStringList& log, const QString& tag) : log(log), tag(tag) {}
        void nameChanged(const QString& name) override
        {
            last = name;
            log.append(tag);
        }
        QStringList& log;
        QString tag;
        QString last;
    };

    explicit Recorder(QStringList& log) : log(log), allBox(log, "allBox"), selectedBox(log, "selBox"),
                                           viewerName(log, "viewerName"), sliceName(log, "sliceName") {}

    void onHaveModel() override { log.append("ui.onHaveModel"); }
    void onNotHaveModel() override { log.append("ui.onNotHaveModel"); }
    void onSelectedModel(const NotifySelectModelArgs& args) override
    {
        lastSelect = args;
        log.append("ui.onSelectedModel");
    }
    void onDeselectedModel() override { log.append("ui.onDeselectedModel"); }
    void onMovedModel(const QVector3D& position) override
    {
        lastMoved = position;
        log.append("ui.onMovedModel");
    }
    void onRotatedModel() override { log.append("ui.onRotatedModel"); }
    void onScaledModel(const NotifyScaleArgs& args) override
    {
        lastScale = args;
        log.append("ui.onScaledModel");
    }
    void sceneDirtied() override { log.append("dirty"); }
    void onSelected(KivoModelInstanceManager*) override { log.append("selected"); }
    void requestDraw() override { log.append("draw"); }

    QStringList& log;
    Box allBox;
    Box selectedBox;
    Name viewerName;
    Name sliceName;
    NotifySelectModelArgs lastSelect;
    NotifyScaleArgs lastScale;
    QVector3D lastMoved;
};

// The registry with its stack, model list, support manager and both scene containers, wired as
// the view and the page wire them.
struct RegistryHarness
{
    RegistryHarness()
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("no such printer"));
        stack.setUndoLimit(8);
        registry.setInstanceContainerNode(container);
        registry.setUndoRedoStack(&stack);
        registry.setModelManagerWid(&modelList);
        registry.setSupportManager(&supports);
        registry.setSelectedModelChangedDelegate(&supports);
        supports.setPSupportContainerNode(supportContainer);
        supports.setUndoRedoStack(&stack);
        QObject::connect(&supports, &KivoSupportManager::sig_supportChanged, &registry,
                         &KivoModelInstanceManager::onSupportChanged);
        registry.registerUIDelegate(&recorder);
        registry.registerAllBoundingBoxChangedListener(&recorder.allBox);
        registry.registerSelectedBoundingBoxChangedListener(&recorder.selectedBox);
        registry.registerSceneDirtyListener(&recorder);
        registry.setOnSelectedListener(&recorder);
        registry.setRequestDrawCallBack(&recorder);
        registry.setViewerNameListener(&recorder.viewerName);
        registry.registerSliceNameListener(&recorder.sliceName);
    }

    // Logs from here on go into `log` in call order.
    void startLog()
    {
        log.clear();
        supports.setSharedCallLog(&log);
        modelList.setSharedCallLog(&log);
    }

    // Adds the models (placed) as one step and returns their entries.
    EntryList add(const QVector<QSharedPointer<KivoModelInstance>>& models, bool place = false)
    {
        EntryList entries;
        for (const QSharedPointer<KivoModelInstance>& model : models)
            entries.append(makeEntry(model, QStringLiteral("/models/") + model->getName() + QStringLiteral(".stl")));
        if (place)
            registry.addInstanceEntryList(entries);
        else
            registry.addInstanceEntryListWithoutLocation(entries);
        return entries;
    }

    // Hangs a support group with `count` cube supports on the model, as generation would.
    QPair<QSharedPointer<KivoGroup>, KivoSupportListPtr> hangSupports(KivoModelInstance* model, int count = 2)
    {
        QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
        KivoSupportListPtr list = KivoSupportListPtr::create();
        for (int i = 0; i < count; ++i) {
            QSharedPointer<KivoTouchSupportInstance> support = QSharedPointer<KivoTouchSupportInstance>::create(
                model->getPosition() + QVector3D(float(i), 0.0f, -1.0f), 0.5f);
            // The cube stands in for the ball mesh so that exports see a known shape.
            support->removeChildren(0, unsigned(support->getNumChildren()));
            support->addChild(cubeSupportMesh());
            support->setInstance(model);
            // Supports follow their model through their records: each ball is a touch point.
            QSharedPointer<KivoSupportTreeData> record = QSharedPointer<KivoSupportTreeData>::create();
            record->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
            record->startPoint = record->endPoint = support->getPosition();
            record->supportInstanceLink = support;
            support->setTreeRelation(record);
            group->addChild(support);
            list->append(support);
        }
        supports.onAddSupportToTheInstance(model, group, list);
        return qMakePair(group, list);
    }

    QStringList log;
    QUndoStack stack;
    KivoModelInstanceManager registry;
    RecordingModelList modelList;
    RecordingSupportManager supports;
    QSharedPointer<KivoGroup> container = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoGroup> supportContainer = QSharedPointer<KivoGroup>::create();
    Recorder recorder{log};
};

} // namespace InstanceTest
