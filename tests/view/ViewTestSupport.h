#pragma once
// A shown work view on the reference printer, real OpenGL under Xvfb, and placed cube models.
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoTestModels.h"
#include "KivoWorldView.h"
#include "WorldViewState.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QSharedPointer>
#include <QString>
#include <QTest>
#include <QVector3D>

#include <gtest/gtest.h>

#include <memory>

namespace ViewTest {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A placed box: the fixture cube scaled to `size`, its bottom face centred on `bottomCentre`.
inline QSharedPointer<KivoModelInstance> boxModel(const QVector3D& size, const QVector3D& bottomCentre)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(KivoTest::complete(KivoTest::Meshes::cube(1.0f)));
    instance->setScale(size);
    instance->setPosition(bottomCentre - QVector3D(size.x() / 2, size.y() / 2, 0));
    instance->setValueUnit(QStringLiteral("millimeter"));
    return instance;
}

// Adds the models where they stand (no placement) and selects exactly them.
inline void place(KivoModelInstanceManager& manager, const QVector<QSharedPointer<KivoModelInstance>>& models,
                  const QStringList& paths = {})
{
    KivoModelInstanceManager::EntryList entries;
    for (int i = 0; i < models.size(); ++i) {
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = models[i];
        entry->filePath = paths.value(i, QStringLiteral("/models/model%1.stl").arg(i));
        entries << entry;
    }
    manager.addInstanceEntryListWithoutLocation(entries);
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

inline QString describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// The view's clear colour as bytes.
inline QColor clearColour()
{
    return QColor::fromRgbF(0.917, 0.917, 1.0);
}

// A work view of kWidth x kHeight on the reference printer, shown and with its context made.
class ViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
        view = std::make_unique<KivoWorldView>();
        view->resize(kWidth, kHeight);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get())) << "the view must be shown under Xvfb";
        ASSERT_TRUE(view->isValid()) << "the view's OpenGL context must exist once shown";
        state = view->getState();
    }

    void TearDown() override { view.reset(); }

    // One frame as the widget draws it, in widget pixels (y down).
    QImage frame() { return view->grabFramebuffer().scaled(view->size()); }

    // Plate point to the frame's pixel (y down), through the view's own matrix of the last frame.
    QPoint pixelOf(const QVector3D& platePoint) const
    {
        const QVector3D window = view->obtainWorldViewTrayMVPWMatrix().map(platePoint);
        return QPoint(int(window.x()), view->height() - 1 - int(window.y()));
    }

    std::unique_ptr<KivoWorldView> view;
    WorldViewState* state = nullptr;
};

} // namespace ViewTest
