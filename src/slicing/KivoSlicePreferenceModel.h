#pragma once
#include "ResinPreferenceList.h"

#include <QMap>
#include <QObject>
#include <QString>

class QSettings;

// The user's named slice presets, per resin id, mirrored in the settings store under the group
// "PreferenceSetting". The store is read once, at construction; every change rewrites the whole
// group at once. The built-in presets of a resin are not here (see KivoSliceConfigureModel).
//
// Nothing is reported: missing keys read as zero values and a failed write of the store goes
// unnoticed. A stored preset whose values break KivoSliceSegmentRules::parameterError is left
// out when the store is read (logged). GUI thread only; the signals are emitted after the change in memory and before the
// store is rewritten.
class KivoSlicePreferenceModel : public QObject
{
    Q_OBJECT

public:
    explicit KivoSlicePreferenceModel(QObject* parent = nullptr);

    // The resin's record; an empty record (resin id 0, no presets) when it has none.
    ResinPreferenceList getPreferenceListById(int resinId) const;
    // Appends the preset (the name is not checked for duplicates), creating the resin's record.
    void addPreferenceById(int resinId, const SlicePreference& preference);
    // Removes the first preset of that exact name. The signal and the rewrite happen also when
    // no preset matched.
    void removePreferenceByid(int resinId, const QString& name);
    // Renames the first preset of that exact name, without checking the new one. The signal and
    // the rewrite happen also when no preset matched.
    void modifyPreferenceNameById(int resinId, const QString& oldName, const QString& newName);
    bool hasPreferenceName(int resinId, const QString& name) const;
    // The first preset of that name, or an empty preset (empty texts, every parameter zero).
    SlicePreference getPreferenceById(int resinId, const QString& name) const;
    // Removes the group "PreferenceSetting" and writes it anew from the model.
    void save();

signals:
    void preferenceAdded(const QString& name);
    void preferenceRemoved(const QString& name);
    void preferenceNameModified(const QString& oldName, const QString& newName);

private:
    void loadPreferenceSetting();
    void savePreferenceSetting();
    static void loadPreferenceList(QSettings& settings, QVector<SlicePreference>& preferences);
    static void savePreferenceList(QSettings& settings, const QVector<SlicePreference>& preferences);
    static void loadSliceParameter(QSettings& settings, SliceParameter& parameter);
    static void saveSliceParameter(QSettings& settings, const SliceParameter& parameter);

    QMap<int, ResinPreferenceList> m_preferences;
};
