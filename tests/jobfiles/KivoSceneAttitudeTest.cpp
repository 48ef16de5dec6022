// A placed model's attitude survives a save and an open: the attitudes are built as the rotate
// panel, the face-down tool and the mirror buttons build them (turns composed onto the attitude by
// the registry), written by the project writer to a file and read back by the project reader.
#include "KivoAttitudeChecks.h"
#include "KivoGroup.h"
#include "KivoModelInstanceManager.h"
#include "RotateCommand.h"
#include "SceneFileTestSupport.h"

#include <QMatrix4x4>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SceneFileTest;
namespace Meshes = KivoTest::Meshes;

// Named rather than anonymous: the unity build puts this file beside other project tests.
namespace SceneAttitude {

using KivoTest::turnBetween;

QMatrix4x4 localToWorld(const KivoModelInstance& instance)
{
    QMatrix4x4 matrix;
    instance.computeLocalToWorldMatrix(matrix);
    return matrix;
}

// The farthest any vertex of the mesh lands from where it landed before, in millimetres.
float worstVertexShift(const Meshes::IndexedMesh& mesh, const QMatrix4x4& before, const QMatrix4x4& after)
{
    float worst = 0.0f;
    for (const QVector3D& v : mesh.vertices)
        worst = std::max(worst, (before.map(v) - after.map(v)).length());
    return worst;
}

// One user's road to an attitude: quarter or free turns from the rotate panel (axis 0 X, 1 Y,
// 2 Z), a face laid down, mirror buttons, in order.
struct Step
{
    enum Kind
    {
        Turn,
        FaceDown,
        Mirror
    } kind;
    int axis = 0;
    float angle = 0.0f;
    QVector3D normal;
};

Step turn(int axis, float angle)
{
    return {Step::Turn, axis, angle, {}};
}

Step faceDown(const QVector3D& normal)
{
    return {Step::FaceDown, 0, 0.0f, normal};
}

Step mirror(int axis)
{
    return {Step::Mirror, axis, 0.0f, {}};
}

struct Road
{
    const char* name;
    std::vector<Step> steps;
};

constexpr int X = 0, Y = 1, Z = 2;

const std::vector<Road>& roads()
{
    static const std::vector<Road> table = {
        {"X+90", {turn(X, 90)}},
        {"X-90", {turn(X, -90)}},
        {"X+90 then Y+90", {turn(X, 90), turn(Y, 90)}},
        {"Z+90 then X+90", {turn(Z, 90), turn(X, 90)}},
        {"Y+90 then Z+90", {turn(Y, 90), turn(Z, 90)}},
        {"X-90 then Y+90", {turn(X, -90), turn(Y, 90)}},
        {"X+90 then Y+180", {turn(X, 90), turn(Y, 180)}},
        {"X+90, Y+90, Z+90", {turn(X, 90), turn(Y, 90), turn(Z, 90)}},
        {"Z+90, Y-90, X+90", {turn(Z, 90), turn(Y, -90), turn(X, 90)}},
        {"Y+90, X+90, Z-90", {turn(Y, 90), turn(X, 90), turn(Z, -90)}},
        {"X+180, Y+180", {turn(X, 180), turn(Y, 180)}},
        // Roll, then pitch at the pole, then yaw: the angles the file holds would be (p, y, r).
        {"pitch -90 with yaw 10 and roll 80", {turn(Z, 80), turn(X, -90), turn(Y, 10)}},
        {"pitch +90 with yaw -35 and roll 120", {turn(Z, 120), turn(X, 90), turn(Y, -35)}},
        {"a hair short of the pole", {turn(X, 89.99f), turn(Y, 30)}},
        {"a hair past the pole", {turn(Z, 15), turn(X, 90.01f), turn(Y, 30)}},
        {"small angles", {turn(X, 0.01f), turn(Y, 0.005f), turn(Z, -0.02f)}},
        {"small then a quarter turn", {turn(Y, 0.3f), turn(X, 90)}},
        {"side face down", {faceDown({0, 1, 0})}},
        {"end face down after a turn", {turn(Z, 30), faceDown({1, 0, 0})}},
        {"slanted face down", {faceDown(QVector3D(1, 1, 1).normalized())}},
        {"mirrored in X, then X+90 and Y+90", {mirror(1), turn(X, 90), turn(Y, 90)}},
        {"X+90, Y+90, mirrored in Y", {turn(X, 90), turn(Y, 90), mirror(2)}},
        {"mirrored in X, Y and Z, then Z+90 and X+90", {mirror(1), mirror(2), mirror(4), turn(Z, 90), turn(X, 90)}},
    };
    return table;
}

// Turns and mirrors the registry's only model along the road, as the panels ask the registry.
void follow(KivoModelInstanceManager& registry, KivoModelInstance* model, const Road& road)
{
    registry.selectAllInstances();
    for (const Step& step : road.steps) {
        switch (step.kind) {
        case Step::Turn: {
            RotateCommand command;
            command.axis = step.axis;
            command.angle = step.angle;
            registry.updateRotate(command);
            break;
        }
        case Step::FaceDown:
            registry.rotateInstance(model, QQuaternion::rotationTo(step.normal, QVector3D(0, 0, -1)));
            break;
        case Step::Mirror:
            registry.mirror(step.axis);
            break;
        }
    }
}

} // namespace SceneAttitude

TEST(KivoSceneAttitude, EveryAttitudeThePanelsBuildReopensAsItWasMade)
{
    using namespace SceneAttitude;
    const Meshes::IndexedMesh mesh = Meshes::translated(Meshes::tetrahedron(30.0f), QVector3D(-5, 3, 2));
    const QSharedPointer<KivoModelData> data = makeMesh(mesh);
    KivoDB::KivoSceneWriteInfo info;
    QVector<QSharedPointer<KivoModelInstance>> made;
    for (const Road& road : roads()) {
        KivoModelInstanceManager registry(QSharedPointer<KivoGroup>::create());
        KivoDB::KivoModelInstanceWithSupports record = place(data, QStringLiteral("t.stl"), {20, -10, 15});
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = record.instance;
        entry->filePath = record.sourcePath;
        registry.addInstanceEntryListWithoutLocation({entry});
        follow(registry, record.instance.data(), road);
        made << record.instance;
        info.instances << record;
    }

    // The save and the upload's copy of the project, each opened as a project is.
    QTemporaryDir dir;
    for (const bool uploadCopy : {false, true}) {
        const char* road = uploadCopy ? "upload copy" : "save";
        info.fileName = dir.filePath(uploadCopy ? QStringLiteral("upload.kivo") : QStringLiteral("attitudes.kivo"));
        KivoSceneExporter writer;
        QSignalSpy written(
            &writer, uploadCopy ? &KivoSceneExporter::prepareSceneFileFinished : &KivoSceneExporter::writeFileFinished);
        if (uploadCopy)
            writer.onPrepareSceneFile(info);
        else
            writer.onWriteSceneFile(info);
        ASSERT_EQ(written.count(), 1) << road << ": " << writer.errorString().toStdString();
        KivoSceneImporter reader;
        const KivoSceneReadResult result = reader.readScene(info.fileName);
        ASSERT_EQ(result.models.size(), 1) << road;
        const QVector<KivoDB::KivoModelInstanceWithSupports>& objects = result.models[0].objects;
        ASSERT_EQ(objects.size(), int(roads().size())) << road;

        for (int i = 0; i < objects.size(); ++i) {
            const char* name = roads()[size_t(i)].name;
            const KivoModelInstance& before = *made[i];
            const KivoModelInstance& after = *objects[i].instance;
            EXPECT_LT(turnBetween(before.getAttitude(), after.getAttitude()), 0.01)
                << road << ", " << name << ": attitude turned, in degrees";
            EXPECT_EQ(after.getMirrorFlag(), before.getMirrorFlag()) << road << ", " << name;
            EXPECT_LT(worstVertexShift(mesh, localToWorld(before), localToWorld(after)), 0.01f)
                << road << ", " << name << ": a vertex moved, in millimetres";
        }
    }
}

// Files from before the Euler convention hold fixed-axis turns about X, then Y, then Z; the same
// quarter turns land at the pole of the reader's own decomposition.
TEST(KivoSceneAttitude, AnOlderFileOpensInTheAttitudeItsTurnsDescribe)
{
    using KivoTest::turnBetween;
    const struct
    {
        const char* name;
        QVector3D turns;
    } rows[] = {
        {"X+90", {90, 0, 0}},
        {"X-90", {-90, 0, 0}},
        {"X+90, Z+90", {90, 0, 90}},
        {"X+90, Y+90", {90, 90, 0}},
        {"Y+90", {0, 90, 0}},
        {"X-90, Y+10, Z+80", {-90, 10, 80}},
        {"X+30, Y+45, Z-60", {30, 45, -60}},
    };
    for (const auto& row : rows) {
        QMatrix4x4 turns;
        turns.rotate(row.turns.z(), 0, 0, 1);
        turns.rotate(row.turns.y(), 0, 1, 0);
        turns.rotate(row.turns.x(), 1, 0, 0);
        const QQuaternion expected = QQuaternion::fromRotationMatrix(turns.toGenericMatrix<3, 3>());
        const QByteArray rotation = QStringLiteral("<Rotation x=\"%1\" y=\"%2\" z=\"%3\"/>")
                                        .arg(row.turns.x())
                                        .arg(row.turns.y())
                                        .arg(row.turns.z())
                                        .toLatin1();
        QByteArray object = plainObject();
        object.replace("<Rotation x=\"0\" y=\"0\" z=\"0\"/>", rotation);
        const KivoSceneReadResult result = readBytes(document(triangleVertexes(), oneTriangle(), object, "0.9.8.2"));
        ASSERT_EQ(result.models.value(0).objects.size(), 1) << row.name;
        EXPECT_LT(turnBetween(result.models[0].objects[0].instance->getAttitude(), expected), 0.01)
            << row.name << ": attitude turned";
    }
}
