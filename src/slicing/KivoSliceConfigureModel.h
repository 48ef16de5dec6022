#pragma once
#include "ResinSetting.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class QDomDocument;
class QDomElement;

// The catalogue of resin types and the print-time table.
//
// Built-in resins come from ":/configure/SliceConfig.xml", user-defined ones from the user resin
// file "kivo_user_resin.xml" in the settings folder; both are read by the constructor, built-in
// first. A resin's index (its place in the table) is the number of entries when it was inserted;
// indexes are never renumbered, so a deletion leaves a gap. The id is the resin's identity:
// every query and edit takes it, and lookups by id are linear scans in index order that take the
// first match.
//
// Nothing here reports a bad table: a missing or malformed file loads nothing, unknown elements
// are skipped and malformed numbers read as 0. Only a failed write of the user resin file is
// reported (saveUserDefineResin's result and userResinFileWriteFailed).
//
// Threads: the object lives on the GUI thread, which alone edits the resin table; the runs do
// not query it (their requests carry what they read, gathered on the GUI thread). Every query
// still works on a snapshot of the table taken under a short lock, so a reader on any thread sees
// a resin either wholly before or wholly after an edit. The print-time table never changes after construction and needs no lock.
class KivoSliceConfigureModel : public QObject
{
    Q_OBJECT

public:
    // thickness (mm) -> speed code -> lift height (mm) -> motion time of one layer (ms)
    using PrintTimeSettingMap = QMap<double, QMap<int, QMap<int, int>>>;

    explicit KivoSliceConfigureModel(QObject* parent = nullptr);

    // (name, id) of every resin, in index order.
    QVector<QPair<QString, int>> getResinNamePairList() const;
    // The same for the user-defined resins.
    QVector<QPair<QString, int>> getUserDefineResinNamePairList() const;
    // The first resin with that id; for an id no resin has, the resin at the lowest index; for an
    // empty table an empty record.
    ResinSetting getResinSetting(int id) const;
    // The thickness texts of getResinSetting(id), in row order.
    QStringList getThicknessList(int id) const;
    // The thickness rows of getResinSetting(id).
    QVector<ThicknessItem> getRecommendExposureList(int id) const;
    // The RVM block of getResinSetting(id).
    RVMSetting getRVMSetting(int id) const;
    // The index of the first resin with that id, or -1.
    int getResinSettingIndex(int id) const;
    bool containsResinSetting(int id) const;

    // The motion time of one layer in seconds, or 0 when the table lacks the exact combination.
    // The series is chosen by the printer type ("1.0" first series, "C" MORVO C, "2.0" all
    // others); speed and height must already be resolved (the table has no key -1). Any thread.
    double searchPrintTime(QString printerType, double thickness, int speed, int height) const;
    // A copy of one series of the print-time table; empty for a series it lacks.
    PrintTimeSettingMap getPrintTimeSettingMap(const QString& seriesKey) const;
    // The series key of a printer type's rows: "1.0", "C" or "2.0".
    static QString printTimeSeries(const QString& printerType);
    // searchPrintTime over one series already taken (a slicing request's copy).
    static double printTimeOf(const PrintTimeSettingMap& series, double thickness, int speed, int height);

    // Reads the user resin file into the resin table after the resins already there. A file
    // that is missing, unreadable or malformed adds nothing.
    void initUserDefineResin();
    // Adds a copy of `setting` as a user resin with a fresh id (its own id and user flag are
    // replaced) after the last entry, emits resinSettingAdded, saves; returns the new id.
    int addResinSetting(const ResinSetting& setting);
    // The smallest id of 1000 or more that no resin uses; changes nothing.
    int allocateResinId() const;
    // Replaces the first resin with that id by `setting` whole (id and user flag included),
    // emits resinSettingModified, saves. Does nothing for an unknown id or a built-in resin.
    void modifyResinSetting(int id, const ResinSetting& setting);
    // Emits resinSettingRemoved while the resin is still in the table, removes it, saves. Does
    // nothing for an unknown id or a built-in resin.
    void deleteResinSetting(int id);
    // Writes every user resin, in index order, to the user resin file. The file is replaced
    // atomically: a failed write leaves the previous file as it was, returns false and emits
    // userResinFileWriteFailed; the table keeps the change either way.
    bool saveUserDefineResin();

    // The user resin file's path: the settings folder plus "/kivo_user_resin.xml".
    static QString userResinFilePath();

signals:
    // Delivered directly, on the GUI thread, before the file is saved.
    void resinSettingAdded(int resinId);
    void resinSettingModified(int resinId);
    void resinSettingRemoved(int resinId);
    // The user resin file could not be written; `error` says why.
    void userResinFileWriteFailed(const QString& path, const QString& error);

private:
    friend class KivoSliceConfigureModelTest;

    using ResinTable = QMap<int, ResinSetting>;

    // A copy of the resin table that later edits do not touch (shares data until written).
    ResinTable snapshot() const;
    static ResinSetting findResin(const ResinTable& table, int id);
    static int freeResinId(const ResinTable& table);

    void init();
    void loadBuiltIn(const QString& path);
    void loadUserResins(const QString& path);
    static bool readDocument(const QString& path, QDomDocument& document);
    void insertResin(const ResinSetting& setting);
    bool writeUserResins(const QString& path);

    void parseResinTypes(const QDomElement& element);
    ResinSetting parseResinType(const QDomElement& element) const;
    void parseDevice(const QDomElement& element, ResinSetting& setting) const;
    ThicknessSetting parseThicknessSetting(const QDomElement& element) const;
    ThicknessItem parseItem(const QDomElement& element) const;
    void parsePreferences(const QDomElement& element, ResinSetting& setting) const;
    SlicePreference parsePreference(const QDomElement& element) const;
    SliceParameter parseParameter(const QDomElement& element) const;
    void parseRVMSetting(const QDomElement& element, RVMSetting& rvm) const;
    void parseDefaultParameter(const QDomElement& element, RVMSetting& rvm) const;

    void parseSelfdefineResinTypes(const QDomElement& element);
    ResinSetting parseSelfdefineResinType(const QDomElement& element) const;

    void parsePrintTimeSettings(const QDomElement& element);
    PrintTimeSettingMap parsePrintTimeSetting(const QDomElement& element) const;
    QMap<int, QMap<int, int>> parseThickness(const QDomElement& element) const;
    QMap<int, int> parseSpeed(const QDomElement& element) const;
    static int parseHeight(const QDomElement& element, int& time);

    void writeResinTypes(QDomDocument& document, QDomElement& root, const ResinTable& table) const;
    void writeResinType(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const;
    void writeDevice(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const;
    void writeThicknessSetting(QDomDocument& document, QDomElement& parent, const ThicknessSetting& setting) const;
    void writeItem(QDomDocument& document, QDomElement& parent, const ThicknessItem& item) const;
    void writePreferences(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const;
    void writePreference(QDomDocument& document, QDomElement& parent, const SlicePreference& preference) const;
    void writeParameter(QDomDocument& document, QDomElement& parent, const SliceParameter& parameter) const;

    mutable QMutex m_resinMutex;
    ResinTable m_resinTable;  // guarded by m_resinMutex
    QMap<QString, PrintTimeSettingMap> m_printTimeTable;  // written only during construction
};
