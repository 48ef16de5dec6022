#pragma once
// The generation strategy for one model: constructed empty, filled step by step, read through
// supportContainer() and supportInstanceList(), then destroyed. So far it holds its fields and the
// last step, which turns the records into scene nodes and a base; a project rebuild uses only
// that: setCurrentModel, setTreeDataList, setTaskCanceled, GenerateSupportsFromTreeData(factory,
// false). Points and lengths are millimetres in scene coordinates (Z up, plate at 0).
#include "KivoSupportPointerTypes.h"
#include "KivoSupportStrategy.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoSupportTreeData;

class KivoCreateSupportStrategy : public KivoSupportStrategy
{
    Q_OBJECT
public:
    KivoCreateSupportStrategy();
    ~KivoCreateSupportStrategy() override;

    // Stores the model and takes its world box.
    void setCurrentModel(KivoModelInstance* model) override;
    void setOpenGLContext(QOpenGLContext* context) override { m_context = context; }
    void setOpenGLSurface(QOffscreenSurface* surface) override { m_surface = surface; }
    // The long steps test the flag and throw KivoCreateSupports::SUPPORT_WORK_CANCELED.
    void setTaskCanceled(bool canceled) { m_taskCanceled = canceled; }
    void setTreeDataList(const QList<QSharedPointer<KivoSupportTreeData>>& records) { m_records = records; }
    const QList<QSharedPointer<KivoSupportTreeData>>& treeDataList() const { return m_records; }

    // Further references to the results.
    spKivoGroup supportContainer() const { return m_container; }
    spSupportInstanceList supportInstanceList() const { return m_instanceList; }

    // One node per record in record order (three for a little support), each under the container
    // (touch balls at its front), then the base. A cancel seen after a record throws
    // KivoCreateSupports::SUPPORT_WORK_CANCELED; what was built is dropped with the strategy.
    void GenerateSupportsFromTreeData(KivoSupportFactory* factory, bool baseFromParameters) override;
    // The node or nodes of one record; none for a fresh, a base or an unknown record type.
    void strategyGenerateSupport(const QSharedPointer<KivoSupportTreeData>& record, KivoSupportFactory* factory);
    // The base node and its record under the feet, or, for the "Point" style, every foot marked
    // as standing alone. Without feet, or without a stored base record, nothing.
    void generateSupportBase(KivoSupportFactory* factory, bool baseFromParameters);

private:
    void attach(const QSharedPointer<KivoSupportInstance>& node, const QSharedPointer<KivoSupportTreeData>& record,
                bool front);

    KivoModelInstance* m_currentModel = nullptr;
    QOpenGLContext* m_context = nullptr;
    QOffscreenSurface* m_surface = nullptr;
    float m_modelBox[6];
    QVector<QVector3D> m_worldPoints;
    QVector<QVector3D> m_hangLinePoints;
    QList<QSharedPointer<KivoSupportTreeData>> m_records;
    QList<QSharedPointer<KivoSupportTreeData>> m_invalidRecords;
    spKivoGroup m_container;
    spSupportInstanceList m_instanceList;
    bool m_taskCanceled = false;
    // While the records are built: nodes waiting for the container, in build order.
    bool m_collecting = false;
    QVector<QSharedPointer<KivoSupportInstance>> m_pendingFront;
    QVector<QSharedPointer<KivoSupportInstance>> m_pendingBack;
};
