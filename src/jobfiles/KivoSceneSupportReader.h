#pragma once
// Reads the support records of one object (or of the plate's own supports) from a project's
// Supports and Foundation elements, links the columns (Next) and the connections by their Index,
// and has KivoCreateSupportStrategy build the support nodes and the base from them. It walks the
// project reader's stream with the reader's own step to the next child element, which reports the
// read's progress. Throws KivoModelLoader::LoaderStatus as KivoSceneImporter does: Unreadable for
// a value that is not a finite number, two supports under one index, columns linked in a circle, a
// connection that joins itself or another connection, or supports that cannot be rebuilt;
// Cancelled when the cancel flag stops the rebuild.
#include "KivoModelInstanceWithSupports.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QMap>
#include <QMultiMap>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <array>
#include <functional>
#include <utility>

class QXmlStreamAttributes;
class QXmlStreamReader;

class KivoSceneSupportReader
{
public:
    typedef QList<QSharedPointer<KivoSupportTreeData>> RecordList;

    // `nextChild(name)` moves `reader` to the next child element of the open element `name`, false
    // at its end; `isCancelled` tells whether the read was cancelled.
    KivoSceneSupportReader(QXmlStreamReader& reader, std::function<bool(const QString&)> nextChild,
                           std::function<bool()> isCancelled);

    // Forgets the indices of the object before: each object numbers its supports on its own.
    void clear();
    // The reader stands on a Supports element: its Support records are appended.
    void parseSupports(RecordList& records);
    // The reader stands on a Foundation element: the base record is appended when it has points.
    void parseBase(RecordList& records);
    // Joins the records read since clear() along their Next and Connections indices.
    void link();
    // Builds the nodes of `records` for the record's instance (none for no records).
    void rebuild(KivoDB::KivoModelInstanceWithSupports& record, const RecordList& records);

private:
    typedef QSharedPointer<KivoSupportTreeData> Record;

    void parseSupport(RecordList& records);
    int parseIntText();
    QVector3D point();
    std::pair<double, double> parseAttr2d();
    std::array<double, 3> parseRadius();
    std::array<QString, 3> parseAttachShape();
    QVector<int> parseConnection();
    static Record makeRecord(KivoSupportTreeData::SupportDataType type);
    static void link(const Record& upper, const Record& lower);
    static int intAttr(const QXmlStreamAttributes& attributes, const QString& name);
    static double doubleAttr(const QXmlStreamAttributes& attributes, const QString& name);
    static float floatAttr(const QXmlStreamAttributes& attributes, const QString& name);
    [[noreturn]] static void fail();
    [[noreturn]] static void cancelled();

    QXmlStreamReader& m_reader;
    std::function<bool(const QString&)> m_nextChild;
    std::function<bool()> m_isCancelled;
    QMap<int, Record> supportByIndex;
    QMap<int, int> nextIndexByIndex;
    QMultiMap<int, int> connectionIndices;
    int missingIndexCounter = 9999999;
};
