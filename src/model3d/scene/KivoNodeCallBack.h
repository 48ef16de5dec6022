#pragma once
#include <QSharedPointer>
#include <QString>

class KivoNode;
class KivoNodeVistor;

// A node's update callback, run by the update visitor before the walk goes below the node.
// Further callbacks can hang on nestedCallBack; run() calls only this one.
class KivoNodeCallBack
{
public:
    KivoNodeCallBack();
    virtual ~KivoNodeCallBack();

    virtual void operator()(KivoNode* node, KivoNodeVistor* visitor) = 0;

    // operator() on the node, then the visitor's continuation on the node.
    void run(KivoNode* node, KivoNodeVistor* visitor);
    // Only the continuation: ascend for VisitParents, traverse for any other non-zero mode.
    void traverse(KivoNode* node, KivoNodeVistor* visitor);

    void setNestedCallBack(const QSharedPointer<KivoNodeCallBack>& callBack) { m_nestedCallBack = callBack; }
    QSharedPointer<KivoNodeCallBack> getNestedCallBack() const { return m_nestedCallBack; }
    void setName(const QString& name) { m_name = name; }
    const QString& getName() const { return m_name; }

protected:
    QSharedPointer<KivoNodeCallBack> m_nestedCallBack;
    QString m_name;
};
