#pragma once
// The interface of a support generation strategy. Every step but the last does nothing by
// default; the last turns the strategy's records into nodes through a factory.
#include <QObject>

class KivoModelInstance;
class KivoSupportFactory;
class QOffscreenSurface;
class QOpenGLContext;

class KivoSupportStrategy : public QObject
{
    Q_OBJECT
public:
    explicit KivoSupportStrategy(QObject* parent = nullptr);
    ~KivoSupportStrategy() override;

    virtual void setCurrentModel(KivoModelInstance*) {}
    virtual void setOpenGLContext(QOpenGLContext*) {}
    virtual void setOpenGLSurface(QOffscreenSurface*) {}
    virtual void generateLowestPoints() {}
    virtual void filterLowestPoints() {}
    virtual void generateHangLinePoints() {}
    virtual void generateFacePoints() {}
    virtual void filterAllPoint() {}
    // Builds the nodes of all records, then the base: from the current parameters when
    // baseFromParameters is set, from the stored base record otherwise.
    virtual void GenerateSupportsFromTreeData(KivoSupportFactory* factory, bool baseFromParameters) = 0;
};
