/*
 * Turns the flat Support elements of the XML stream into linked records, splitting each column
 * into head parts, body and lower part, and hands them to the support strategy for building.
 * Bodies and connections are also filed under their Index, because Next and Connections may name a
 * support that comes later in the document. So link() has to run after the supports of an object
 * are parsed, and clear() before the next object, or the numbers of two objects would mix.
 * parseBase may take points from the records in the list, so it expects the supports to be there
 * first. Errors leave as exceptions.
 */
#include "KivoSceneSupportReader.h"

#include "KivoCreateSupportStrategy.h"
#include "KivoCreateSupports.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoModelLoader.h"
#include "KivoSupportInstance.h"

#include <QDebug>
#include <QXmlStreamReader>

#include <cmath>
#include <exception>

KivoSceneSupportReader::KivoSceneSupportReader(QXmlStreamReader& reader, std::function<bool(const QString&)> nextChild,
                                               std::function<bool()> isCancelled)
    : m_reader(reader)
    , m_nextChild(std::move(nextChild))
    , m_isCancelled(std::move(isCancelled))
{
}

void KivoSceneSupportReader::clear()
{
    // The three maps describe one object together and are emptied together; missingIndexCounter is
    // restarted by parseSupports instead.
    supportByIndex.clear();
    nextIndexByIndex.clear();
    connectionIndices.clear();
}

void KivoSceneSupportReader::fail()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Unreadable);
}

void KivoSceneSupportReader::cancelled()
{
    throw KivoModelLoader::LoaderStatus(KivoModelLoader::Cancelled);
}

KivoSceneSupportReader::Record KivoSceneSupportReader::makeRecord(KivoSupportTreeData::SupportDataType type)
{
    Record record = Record::create();
    record->type = type;
    return record;
}

void KivoSceneSupportReader::link(const Record& upper, const Record& lower)
{
    // An upper record has one lower record, and a later call replaces it, while a lower record
    // collects as many upper ones as are linked to it.
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

int KivoSceneSupportReader::intAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    // toInt() gives 0 for a missing or malformed attribute, so callers cannot tell that case from
    // a written 0.
    return attributes.value(name).toInt();
}

double KivoSceneSupportReader::doubleAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    return attributes.value(name).toDouble();
}

float KivoSceneSupportReader::floatAttr(const QXmlStreamAttributes& attributes, const QString& name)
{
    // The texts "nan" and "inf" convert to such values instead of failing, which is why the
    // results are tested with isfinite before use.
    return attributes.value(name).toFloat();
}

QVector3D KivoSceneSupportReader::point()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return QVector3D(attributes.value(QLatin1String("x")).toFloat(), attributes.value(QLatin1String("y")).toFloat(),
                     attributes.value(QLatin1String("z")).toFloat());
}

int KivoSceneSupportReader::parseIntText()
{
    // readElementText() moves the stream to the element's end tag, whereas the attribute readers
    // leave it on the start tag. A child element inside the text raises a reader error.
    return m_reader.readElementText().toInt();
}

std::pair<double, double> KivoSceneSupportReader::parseAttr2d()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {doubleAttr(attributes, QStringLiteral("top")), doubleAttr(attributes, QStringLiteral("bottom"))};
}

std::array<double, 3> KivoSceneSupportReader::parseRadius()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {doubleAttr(attributes, QStringLiteral("top")), doubleAttr(attributes, QStringLiteral("mid")),
            doubleAttr(attributes, QStringLiteral("bottom"))};
}

std::array<QString, 3> KivoSceneSupportReader::parseAttachShape()
{
    const QXmlStreamAttributes attributes = m_reader.attributes();
    // The texts are copied with toString(), since the references returned by value() point into
    // the local attributes object.
    return {attributes.value(QStringLiteral("top")).toString(), attributes.value(QStringLiteral("mid")).toString(),
            attributes.value(QStringLiteral("bottom")).toString()};
}

QVector<int> KivoSceneSupportReader::parseConnection()
{
    // A missing attribute reads as 0, but a missing Connections element leaves the caller's -1
    // values, which mark an ordinary column.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    return {intAttr(attributes, QStringLiteral("index1")), intAttr(attributes, QStringLiteral("index2"))};
}

void KivoSceneSupportReader::parseSupports(RecordList& records)
{
    // Connections without an Index are numbered downwards from here: the first gets 9999998, the
    // next 9999997. Each needs a key of its own to be found again in link().
    missingIndexCounter = 9999999;
    const QString supports = QStringLiteral("Supports");
    while (m_nextChild(supports)) {
        if (m_reader.name() == QLatin1String("Support"))
            parseSupport(records);
    }
}

void KivoSceneSupportReader::parseSupport(RecordList& records)
{
    // Points and normals start as null vectors, so an absent normal gives a head or foot that ends
    // where it starts.
    QVector3D tp, bp, tn, bn;
    // Values of a Support that lacks an element the writer always writes: a plain body on the
    // plate without head or lower parts.
    int headType = 0;
    double lenTop = 0.0, lenBot = 0.0, penTop = 0.0, radMid = 0.0;
    int type = 0;
    KivoSupportParam::SupportShape bodyShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    KivoSupportParam::SupportShape footShape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
    QString bottomName;
    int index = -1;
    int next = -1;
    int conn1 = -1, conn2 = -1;

    const QString support = QStringLiteral("Support");
    while (m_nextChild(support)) {
        // This reference is only good until the reader moves on. Each branch compares first and
        // reads afterwards, and no comparison follows a read.
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("TopPoint")) {
            tp = point();
        } else if (name == QLatin1String("BottomPoint")) {
            bp = point();
        } else if (name == QLatin1String("TopNormal")) {
            tn = point();
        } else if (name == QLatin1String("BottomNormal")) {
            bn = point();
        } else if (name == QLatin1String("HeadType")) {
            headType = parseIntText();
        } else if (name == QLatin1String("Length")) {
            const std::pair<double, double> length = parseAttr2d();
            lenTop = length.first;
            lenBot = length.second;
        } else if (name == QLatin1String("Penetration")) {
            penTop = parseAttr2d().first;
        } else if (name == QLatin1String("Radius")) {
            radMid = parseRadius()[1];
        } else if (name == QLatin1String("Type")) {
            type = parseIntText();
        } else if (name == QLatin1String("AttachShape")) {
            const std::array<QString, 3> shapes = parseAttachShape();
            // Another name in "mid" keeps the default plus shape.
            if (shapes[1] == QLatin1String("Body"))
                bodyShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
            else if (shapes[1] == QLatin1String("Body_Octagon"))
                bodyShape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
            // "Head" also lands in the last branch, but footShape is then not used, because
            // bottomName selects the model head parts below.
            if (shapes[2] == QLatin1String("Foot"))
                footShape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
            else if (shapes[2] == QLatin1String("Foot_Octagon"))
                footShape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
            else
                footShape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
            bottomName = shapes[2];
        } else if (name == QLatin1String("Index")) {
            index = parseIntText();
        } else if (name == QLatin1String("Next")) {
            next = parseIntText();
        } else if (name == QLatin1String("Connections")) {
            const QVector<int> connection = parseConnection();
            conn1 = connection[0];
            conn2 = connection[1];
        } else if (name == QLatin1String("AngleFactor")) {
            parseAttr2d();
        } else if (name == QLatin1String("Grounded")) {
            // Read only to move past the element's text; the value is not kept.
            parseIntText();
        } else if (name == QLatin1String("TitleAngle")) {
            parseIntText();
        }
    }

    // Not a number or infinite: no support can be built from it.
    const bool finite = std::isfinite(tp.x()) && std::isfinite(tp.y()) && std::isfinite(tp.z()) && std::isfinite(bp.x())
        && std::isfinite(bp.y()) && std::isfinite(bp.z()) && std::isfinite(tn.x()) && std::isfinite(tn.y())
        && std::isfinite(tn.z()) && std::isfinite(bn.x()) && std::isfinite(bn.y()) && std::isfinite(bn.z())
        && std::isfinite(lenTop) && std::isfinite(lenBot) && std::isfinite(penTop) && std::isfinite(radMid);
    if (!finite) {
        qCritical() << "Loading Error: a support with a value that is not a finite number";
        fail();
    }
    // The touch radius is half the top penetration, and a penetration beyond 10 either way counts
    // as none: 0.4 gives 0.2, 12 gives 0.
    const double touchRadius = std::fabs(penTop) > 10.0 ? 0.0 : penTop * 0.5;
    // The head type scales the tip in tenths: type 5 with a touch radius of 0.2 gives a head tip
    // radius of 0.1, and type 0 gives a pointed tip.
    const float headFactor = float(headType * 0.1);
    const float touchHeadRadius = float(touchRadius * double(headFactor));
    const float radius = float(radMid);

    // Next and Connections name supports by index; a second support under an index already taken
    // would take the first one's links (a connection could then hold itself). Supports without an
    // index (-1) are never named, so any number of them read.
    auto claimIndex = [this](int taken) {
        if (taken != -1 && supportByIndex.contains(taken)) {
            qCritical() << "Loading Error: two supports share the index" << taken;
            fail();
        }
    };
    // Both indices present make this a connection, whatever its Type says. It is one straight
    // piece from top to bottom point, and the return below comes before Next is filed, so a
    // connection never continues into a column.
    if (conn1 >= 0 && conn2 >= 0) {
        Record c = makeRecord(KivoSupportTreeData::SUPPORT_DATA_CONNECTION);
        c->startPoint = tp;
        c->endPoint = bp;
        c->direction = (bp - tp).normalized();
        c->startRadius = c->endRadius = radius;
        c->length = tp.distanceToPoint(bp);
        c->shape = bodyShape;
        records.append(c);
        if (index == -1)
            index = --missingIndexCounter;
        claimIndex(index);
        // The multimap keeps both columns under the one key; a plain map would let the second
        // replace the first.
        connectionIndices.insert(index, conn1);
        connectionIndices.insert(index, conn2);
        supportByIndex[index] = c;
        return;
    }
    // Such a support is a single piece that is not filed under its Index. A Next or Connections
    // value naming it finds nothing, and link() passes over it.
    if (type == 1) {
        Record s = makeRecord(KivoSupportTreeData::SUPPORT_DATA_LITTLE);
        s->startPoint = tp;
        s->endPoint = bp;
        s->direction = (bp - tp).normalized();
        s->startRadius = s->endRadius = radius;
        s->length = tp.distanceToPoint(bp);
        records.append(s);
        return;
    }
    Record body = makeRecord(KivoSupportTreeData::SUPPORT_DATA_BODY);
    body->startRadius = radius;
    body->shape = bodyShape;
    // A top length of practically zero means no head. Otherwise the chain runs touch point, head,
    // joint, body, and the body starts where the head ends.
    if (lenTop > 0.0001) {
        Record t = makeRecord(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
        t->startPoint = tp;
        t->startRadius = float(touchRadius);
        Record h = makeRecord(KivoSupportTreeData::SUPPORT_DATA_HEAD);
        h->startPoint = tp;
        h->startRadius = touchHeadRadius;
        // The normal points from the body to the tip, so the head's inner end lies against it: tip
        // (0,0,20), normal (0,0,1) and length 3 give (0,0,17).
        h->endPoint = tp - float(lenTop) * tn;
        h->endRadius = radius;
        // Runs from the inner end to the tip, unlike the body's direction, which runs from start
        // point to end point.
        h->direction = tn;
        h->length = float(lenTop);
        Record j = makeRecord(KivoSupportTreeData::SUPPORT_DATA_JOINT);
        j->startPoint = h->endPoint;
        j->startRadius = radius;
        body->startPoint = h->endPoint;
        link(t, h);
        link(h, j);
        link(j, body);
        records.append(t);
        records.append(h);
        records.append(j);
    } else {
        body->startPoint = tp;
    }
    // The body stops short of the bottom point by the lower part's length: bottom point (0,0,0),
    // normal (0,0,-1) and length 2 end it at (0,0,2). The foot or model head below computes the
    // same point, so the pieces meet; keep the expressions equal.
    body->endPoint = bp - float(lenBot) * bn;
    // normalized() returns a null vector when both ends coincide, so a body without length has no
    // direction.
    body->direction = (body->endPoint - body->startPoint).normalized();
    body->length = body->startPoint.distanceToPoint(body->endPoint);
    records.append(body);
    claimIndex(index);
    // Only the body is filed, not its head or foot, so Next and Connections lead to the body.
    supportByIndex[index] = body;

    // This column ends on a model instead of the plate. Its lower end mirrors the top: the links
    // run body, joint, head, touch point, with the same tip radii. The branch is taken even when
    // the bottom length is zero.
    if (bottomName == QLatin1String("Head")) {
        Record mt = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
        mt->startPoint = bp;
        mt->startRadius = float(touchRadius);
        Record mh = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD);
        // As with the upper head, the start point is the tip and the end point is the side towards
        // the body, although the links run the other way here.
        mh->startPoint = bp;
        mh->endPoint = bp - float(lenBot) * bn;
        mh->startRadius = touchHeadRadius;
        mh->endRadius = radius;
        mh->direction = bn;
        mh->length = float(lenBot);
        Record mj = makeRecord(KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT);
        mj->startPoint = mh->endPoint;
        mj->startRadius = radius;
        link(body, mj);
        link(mj, mh);
        link(mh, mt);
        records.append(mj);
        records.append(mh);
        records.append(mt);
    } else if (lenBot > 0.0001) {
        Record f = makeRecord(KivoSupportTreeData::SUPPORT_DATA_FOOT);
        f->startPoint = bp - float(lenBot) * bn;
        f->endPoint = bp;
        f->startRadius = f->endRadius = radius;
        f->direction = bn;
        f->length = float(lenBot);
        f->shape = footShape;
        link(body, f);
        records.append(f);
    }
    // Only the number is kept, since the support it names may not have been read yet.
    if (next >= 0)
        nextIndexByIndex[index] = next;
}

void KivoSceneSupportReader::parseBase(RecordList& records)
{
    QVector<QVector3D> points;
    // These defaults hold only when no Info element comes. An Info element that lacks an attribute
    // sets that value to 0 instead.
    int style = KivoSupportParam::BASE_STYLE_FULL;
    float thickness = 0.5f;
    float radius = 1.0f;
    bool infoSeen = false;
    const QString foundation = QStringLiteral("Foundation");
    while (m_nextChild(foundation)) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Data")) {
            points.append(point());
        } else if (name == QLatin1String("Info")) {
            const QXmlStreamAttributes attributes = m_reader.attributes();
            style = intAttr(attributes, QStringLiteral("BaseType"));
            // Numbers from 5 up fall back to the full style before the cast below: 7 becomes
            // BASE_STYLE_FULL, 4 stays 4.
            if (style >= 5)
                style = KivoSupportParam::BASE_STYLE_FULL;
            thickness = floatAttr(attributes, QStringLiteral("BaseThickness"));
            radius = floatAttr(attributes, QStringLiteral("BaseDiameter"));
            if (!std::isfinite(thickness) || !std::isfinite(radius)) {
                qCritical() << "Loading Error: a base with a size that is not a finite number";
                fail();
            }
            infoSeen = true;
        }
    }
    // Without an Info element, the end points lying exactly at z = 0 are added to the Data points
    // already collected; an end at 0.01 does not count.
    if (!infoSeen) {
        for (const Record& record : qAsConst(records)) {
            if (record->endPoint.z() == 0.0f)
                points.append(record->endPoint);
        }
    }
    // Without points no base record is made, even if an Info element gave a style and size.
    if (points.isEmpty())
        return;
    Record base = makeRecord(KivoSupportTreeData::SUPPORT_DATA_BASE);
    base->baseStyle = KivoSupportParam::BaseStyle(style);
    base->startRadius = radius;
    base->length = thickness;
    base->basePoints = points;
    records.append(base);
}

// Works in three passes: refuse circles, join the columns, then attach the connections. The circle
// check comes first so that no circular chain of records is ever built.
void KivoSceneSupportReader::link()
{
    // The Next links form a forest when they come from a writer; a file whose links run in a
    // circle would make every walk down a column endless, so it is refused.
    QMap<int, int> state; // 1 on the current path, 2 known to end
    for (auto it = nextIndexByIndex.cbegin(); it != nextIndexByIndex.cend(); ++it) {
        QVector<int> path;
        int current = it.key();
        // Links 1 to 2, 2 to 3 and 3 to 1 mark 1, 2 and 3 as on the path, then meet 1 again and
        // fail; a support naming itself fails at once. With 1 to 2 and 4 to 2, the walk from 4
        // stops at 2, already known to end, so no index is walked twice.
        while (supportByIndex.contains(current) && state.value(current) == 0) {
            state[current] = 1;
            path.append(current);
            const auto next = nextIndexByIndex.constFind(current);
            if (next == nextIndexByIndex.cend() || !supportByIndex.contains(next.value()))
                break;
            current = next.value();
            if (state.value(current) == 1) {
                qCritical() << "Loading Error: support columns linked in a circle at index" << current;
                fail();
            }
        }
        // Marked only after the whole walk, because a support on the current path must stay
        // distinguishable from one that an earlier walk finished.
        for (int done : qAsConst(path))
            state[done] = 2;
    }
    for (auto it = nextIndexByIndex.cbegin(); it != nextIndexByIndex.cend(); ++it) {
        // value() gives a null record for an unknown index, so a Next that names no filed support
        // is dropped without an error and the column ends there.
        const Record upper = supportByIndex.value(it.key());
        const Record lower = supportByIndex.value(it.value());
        // A connection holds no column below it; continuing a column into one would let the
        // connection hold the column that holds it (a cycle of shared pointers never freed).
        if (upper && lower && lower->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
            qCritical() << "Loading Error: support column" << it.key() << "continues into connection" << it.value();
            fail();
        }
        if (upper && lower)
            link(upper, lower);
    }
    // Each connection comes up once per index it names. Entries under one key come newest first,
    // so the column of index2 is attached before that of index1.
    for (auto it = connectionIndices.cbegin(); it != connectionIndices.cend(); ++it) {
        const Record connection = supportByIndex.value(it.key());
        const Record body = supportByIndex.value(it.value());
        // A connection joins two columns. One that names itself or another connection would
        // make the records hold each other (a cycle of shared pointers that is never freed).
        if (connection && body && body->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
            qCritical() << "Loading Error: support connection" << it.key() << "joins connection" << it.value();
            fail();
        }
        if (connection && body) {
            // The connection takes a plain pointer while the column shares ownership of the
            // connection. The column must therefore be kept alive elsewhere, as the caller's
            // record list does.
            connection->connectedSupports.append(body.data());
            body->connections.append(connection);
        }
    }
}

void KivoSceneSupportReader::rebuild(KivoDB::KivoModelInstanceWithSupports& record, const RecordList& records)
{
    if (records.isEmpty())
        return;
    KivoCreateSupportStrategy strategy;
    strategy.setCurrentModel(record.instance.data());
    strategy.setTreeDataList(records);
    QSharedPointer<KivoGeneralSupportFactory1> factory = QSharedPointer<KivoGeneralSupportFactory1>::create();
    // Passes on the state of the flag at this moment, not the flag itself.
    strategy.setTaskCanceled(m_isCancelled());
    try {
        strategy.GenerateSupportsFromTreeData(factory.data(), false);
    } catch (KivoCreateSupports::WorkStatus) {
        // The loader knows one cancel status for a whole read.
        cancelled();
    } catch (const std::exception& error) {
        // Geometry the part builders cannot take (a base beyond the clipper's range, say) makes
        // the project unreadable rather than ending the worker thread.
        qCritical() << "Loading Error: supports cannot be rebuilt:" << error.what();
        // Thrown from inside a handler, the loader status is not caught by the handlers of this
        // try and reaches the caller.
        fail();
    }
    const spSupportInstanceList nodes = strategy.supportInstanceList();
    // Nodes and container are set together, and only when something was built; otherwise the
    // record keeps what it held.
    if (nodes && !nodes->isEmpty()) {
        record.supports = nodes;
        record.supportContainer = strategy.supportContainer();
    }
}
