#pragma once
// Snapshots of the support manager's scene for comparing states: exactly, by identity (what undo
// and redo must give back), and by geometry (what a project file must give back, where every
// object is new and numbers carry six significant digits).
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportInstance.h"
#include "KivoSupportJoint.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <string>

namespace SupportSnapshot {

// Four decimals: an undone model move or turn maps points back through the inverse transform,
// which leaves float noise far below a micrometre.
inline QString number(float v)
{
    const double rounded = std::round(double(v) * 1e4) / 1e4;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 4);
}

inline QString point(const QVector3D& p)
{
    return QStringLiteral("(%1 %2 %3)").arg(number(p.x()), number(p.y()), number(p.z()));
}

inline QString address(const void* p)
{
    return p ? QString::number(quintptr(p), 16) : QStringLiteral("-");
}

// What the node itself shows: where it stands and how thick it is.
inline QString nodeGeometry(const KivoSupportInstance& node)
{
    if (const auto* touch = dynamic_cast<const KivoTouchSupportInstance*>(&node))
        return "ball " + point(touch->getCenter()) + " r" + number(touch->getRadius());
    if (const auto* head = dynamic_cast<const KivoSupportHead*>(&node))
        return "cone " + point(head->getStartCenter()) + point(head->getEndCenter()) + " r"
            + number(head->getStartRadius()) + "/" + number(head->getEndRadius());
    if (const auto* joint = dynamic_cast<const KivoSupportJoint*>(&node))
        return "joint " + point(joint->getCenter()) + " r" + number(joint->getRadius());
    if (const auto* body = dynamic_cast<const KivoSupportBody*>(&node))
        return "rod " + point(body->startPoint()) + point(body->endPoint()) + " r" + number(body->radius());
    if (const auto* foot = dynamic_cast<const KivoSupportFoot*>(&node))
        return "foot " + point(foot->startPoint()) + point(foot->endPoint()) + " r" + number(foot->radius());
    return QStringLiteral("other");
}

inline QString recordText(const KivoSupportTreeData& r)
{
    QStringList pres, conns, bodies;
    for (const auto& p : r.presSupports)
        pres << address(p.data());
    for (const auto& c : r.connections)
        conns << address(c.data());
    for (const auto* b : r.connectedSupports)
        bodies << address(b);
    return QStringLiteral("kind %1 %2->%3 dir %4 r%5/%6 len %7 next %8 pres [%9] conns [%10] bodies [%11]")
        .arg(r.type)
        .arg(point(r.startPoint), point(r.endPoint), point(r.direction), number(r.startRadius), number(r.endRadius),
             number(r.length), address(r.nextSupport().data()), pres.join(','), conns.join(','))
        .arg(bodies.join(','));
}

// Every listed node by identity: which list holds it (model address or "free"), its model, its
// record's values and links in their order, and its own geometry. Undo of everything must give
// back the start exactly, redo of everything the end.
inline QStringList exact(const KivoSupportManager& m)
{
    QStringList lines;
    auto add = [&](const QString& owner, const KivoSupportListPtr& list) {
        if (!list)
            return;
        for (const auto& node : *list) {
            const auto r = node->treeRelation();
            lines << owner + " " + address(node.data()) + " model " + address(node->instance()) + " record "
                    + address(r.data()) + " " + (r ? recordText(*r) : QString()) + " | " + nodeGeometry(*node);
        }
    };
    const KivoSupportListMap lists = m.getAllSupports();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it)
        add(address(it.key()), it.value());
    add(QStringLiteral("free"), m.parts().store().detached());
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The first line in which two snapshots differ, both sides shown; empty when they are equal.
inline std::string firstDifference(const QStringList& expected, const QStringList& actual)
{
    for (int i = 0; i < expected.size() || i < actual.size(); ++i) {
        const QString e = expected.value(i, QStringLiteral("(none)"));
        const QString a = actual.value(i, QStringLiteral("(none)"));
        if (e != a)
            return QStringLiteral("line %1\n expected: %2\n actual:   %3").arg(i).arg(e, a).toStdString();
    }
    return std::string();
}

// A support record as a project file keeps it: kind, points, and links to other records.
struct FileRecord
{
    int type = 0;
    QVector3D start, end;
    float radius = 0.0f; // the part's start radius: a column keeps one radius for its parts
    int next = -1;
    QVector<int> pres;
    QVector<int> bodies;
    QString owner;
};

// A link to a record that none of the listed nodes stands for.
constexpr int kOutsideTheList = -2;

// Every record of the listed nodes, links as positions in the same vector (kOutsideTheList for a
// record the list does not hold, -1 for none). A base is left out: the reader builds it anew from
// the feet. Vectors of several lists may be joined: sameSupports resolves each record's links
// within the records of its own owner.
inline QVector<FileRecord> fileRecords(const QString& owner, const KivoSupportListPtr& list)
{
    QVector<FileRecord> out;
    QHash<const KivoSupportTreeData*, int> at;
    QVector<QSharedPointer<KivoSupportTreeData>> records;
    if (list) {
        for (const auto& node : *list) {
            const auto r = node->treeRelation();
            if (!r || r->type == KivoSupportTreeData::SUPPORT_DATA_BASE || at.contains(r.data()))
                continue;
            at.insert(r.data(), records.size());
            records.append(r);
        }
    }
    for (const auto& r : records) {
        FileRecord f;
        f.type = r->type;
        f.start = r->startPoint;
        f.end = r->endPoint;
        f.radius = r->startRadius;
        f.owner = owner;
        auto index = [&](const KivoSupportTreeData* target) { return target ? at.value(target, kOutsideTheList) : -1; };
        f.next = index(r->nextSupport().data());
        for (const auto& p : r->presSupports)
            f.pres << index(p.data());
        for (const auto* b : r->connectedSupports)
            f.bodies << index(b);
        out.append(f);
    }
    return out;
}

// The points of the parts whose points a project file stores (a ball's or joint's end point is
// not kept).
inline bool storesEnd(int type)
{
    switch (type) {
    case KivoSupportTreeData::SUPPORT_DATA_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_BODY:
    case KivoSupportTreeData::SUPPORT_DATA_FOOT:
    case KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD:
    case KivoSupportTreeData::SUPPORT_DATA_CONNECTION:
    case KivoSupportTreeData::SUPPORT_DATA_LITTLE:
        return true;
    default:
        return false;
    }
}

// Whether `read` describes the same supports as `written`, within the file's precision; the
// first difference goes to `why`. Records are matched by kind and points; links must then name
// matching records (upper records and a strut's bodies as sets, the first upper record alike).
inline bool sameSupports(const QVector<FileRecord>& written, const QVector<FileRecord>& read, QString* why,
                         float tolerance = 2e-3f)
{
    auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (written.size() != read.size())
        return fail(QStringLiteral("%1 records written, %2 read").arg(written.size()).arg(read.size()));
    QVector<int> match(written.size(), -1);
    QVector<bool> taken(read.size(), false);
    for (int i = 0; i < written.size(); ++i) {
        const FileRecord& w = written[i];
        for (int j = 0; j < read.size() && match[i] < 0; ++j) {
            const FileRecord& r = read[j];
            if (taken[j] || r.type != w.type || r.owner != w.owner || (r.start - w.start).length() > tolerance)
                continue;
            if (storesEnd(w.type) && (r.end - w.end).length() > tolerance)
                continue;
            match[i] = j;
            taken[j] = true;
        }
        if (match[i] < 0)
            return fail(QStringLiteral("no record of kind %1 at %2 read back").arg(w.type).arg(point(w.start)));
    }
    // Links count within their owner's records: the k-th record of that owner in the vector.
    auto positions = [](const QVector<FileRecord>& records) {
        QHash<QString, QVector<int>> out;
        for (int i = 0; i < records.size(); ++i)
            out[records[i].owner].append(i);
        return out;
    };
    const QHash<QString, QVector<int>> writtenAt = positions(written);
    const QHash<QString, QVector<int>> readAt = positions(read);
    auto resolve = [](const QHash<QString, QVector<int>>& at, const QString& owner, int link) {
        return link < 0 ? link : at.value(owner).value(link, kOutsideTheList);
    };
    // Written links in read positions, so both sides compare alike.
    auto mapped = [&](const QString& owner, int link) {
        const int i = resolve(writtenAt, owner, link);
        return i < 0 ? i : match[i];
    };
    auto asSet = [](QVector<int> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    auto mappedAll = [&](const QString& owner, const QVector<int>& links) {
        QVector<int> out;
        for (int link : links)
            out << mapped(owner, link);
        return out;
    };
    auto readAll = [&](const QString& owner, const QVector<int>& links) {
        QVector<int> out;
        for (int link : links)
            out << resolve(readAt, owner, link);
        return out;
    };
    for (int i = 0; i < written.size(); ++i) {
        const FileRecord& w = written[i];
        const FileRecord& r = read[match[i]];
        const QString where = QStringLiteral("kind %1 at %2").arg(w.type).arg(point(w.start));
        if (mapped(w.owner, w.next) != resolve(readAt, r.owner, r.next))
            return fail(where + ": its lower record differs");
        const QVector<int> writtenPres = mappedAll(w.owner, w.pres);
        const QVector<int> readPres = readAll(r.owner, r.pres);
        if (asSet(writtenPres) != asSet(readPres))
            return fail(where + ": its upper records differ");
        if (writtenPres.value(0, -3) != readPres.value(0, -3))
            return fail(where + ": its first upper record differs");
        if (asSet(mappedAll(w.owner, w.bodies)) != asSet(readAll(r.owner, r.bodies)))
            return fail(where + ": the bodies of the strut differ");
        const bool sized = w.type == KivoSupportTreeData::SUPPORT_DATA_BODY
            || w.type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION
            || w.type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
        if (sized && std::fabs(w.radius - r.radius) > tolerance)
            return fail(where + QStringLiteral(": radius %1 read as %2").arg(w.radius).arg(r.radius));
    }
    return true;
}

// The sizes a generation gave one model, as its records carry them: the number of touch points on
// the model (the spacing's trace), and the distinct touch radii and head lengths, as number() text.
struct GeneratedSizes
{
    int touchPoints = 0;
    QSet<QString> touchRadii;
    QSet<QString> headLengths;

    // A set as sorted text, for expectations that print.
    static std::string text(const QSet<QString>& values)
    {
        QStringList list = values.values();
        list.sort();
        return list.join(QLatin1Char(' ')).toStdString();
    }
};

inline GeneratedSizes generatedSizes(const KivoSupportListPtr& supports)
{
    GeneratedSizes sizes;
    if (!supports)
        return sizes;
    for (const QSharedPointer<KivoSupportInstance>& node : *supports) {
        const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
        if (!record)
            continue;
        if (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT) {
            ++sizes.touchPoints;
            sizes.touchRadii << number(record->startRadius);
        } else if (record->type == KivoSupportTreeData::SUPPORT_DATA_HEAD) {
            sizes.headLengths << number(record->length);
        }
    }
    return sizes;
}

} // namespace SupportSnapshot
